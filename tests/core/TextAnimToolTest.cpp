// Count animations: a label runs from one amount to another over half a second, in money text or in
// whole numbers in the single-precision general format.
#include <gtest/gtest.h>

#include <cctype>

#include "core/GameManager.h"
#include "core/TextAnimTool.h"
#include "platform/object/GameObject.h"
#include "platform/ui/TextLabel.h"
#include "screens/UpgradePanel.h"
#include "support/Harness.h"

namespace {
// Every distinct text the label shows, frame by frame, until the count has ended.
std::vector<std::string> Texts(Harness& h, TextLabel* label) {
    std::vector<std::string> seen;
    // The 40 frames must outlast the half-second count, since callers take the last entry as the
    // final text.
    for (int i = 0; i < 40; ++i) {
        h.Frames(1);
        // Compares with the latest entry only, so a text that came back later would be listed
        // again.
        if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
    }
    return seen;
}
bool Whole(const std::string& s) {
    // The cast matters because isdigit is undefined for negative char values. A point, a minus
    // sign or a unit letter makes the text not whole.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

TEST(TextAnimTool, MoneyCountShowsWholeNumbersThenThousandsAndEndsOnTheAmount) {
    Harness h;
    TextLabel* label = h.world().CreateGameObject("Label", nullptr, true)->AddComponent<TextLabel>();
    TextAnimTool::UpdateText(label, 0, 5000, true, true);
    std::vector<std::string> seen = Texts(h, label);
    // At least three texts prove that the label counted and did not jump to the end.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(Whole(seen.front())) << seen.front();
    EXPECT_EQ(seen.back(), "5K");
    EXPECT_EQ(TextAnimTool::FormatMoneyValue(15250), GameManager::FormatMoneyValue(15250));
}

TEST(TextAnimTool, PlainCountEndsInExponentFormFromTenMillionOn) {
    Harness h;
    TextLabel* label = h.world().CreateGameObject("Label", nullptr, true)->AddComponent<TextLabel>();
    // The amount has eight digits, one more than the format shows plainly, hence the exponent.
    TextAnimTool::UpdateText(label, 0, 20000000, false);
    EXPECT_EQ(Texts(h, label).back(), "2E+07");
}

TEST(TextAnimTool, UpgradeCountIsWholeUpToOneThousandAndThousandsAbove) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Upgrade", nullptr, true);
    UpgradePanel* panel = go->AddComponent<UpgradePanel>();
    TextLabel* label = go->AddComponent<TextLabel>();
    // The range crosses 1000 halfway, so both forms must appear.
    panel->UpdateCountText(label, 950, 1050);
    std::vector<std::string> seen = Texts(h, label);
    EXPECT_EQ(seen.back(), "1.05K");
    bool thousands = false;
    for (const std::string& s : seen) {
        if (s.back() == 'K') thousands = true;
        else EXPECT_TRUE(Whole(s) && !thousands) << s;
    }
    EXPECT_TRUE(thousands);

    // The earlier count has ended, so the label can be reused; this one must keep its decimals.
    panel->UpdateMoneyText(label, 0, 20.25f);
    EXPECT_EQ(Texts(h, label).back(), "20.25");
}
}  // namespace
