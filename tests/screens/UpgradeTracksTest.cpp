// The upgrade screen's tracks through their one path: the display's maximum is the constant 10,
// buying stops at the manager's own maximum setting, and every track answers the same way.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/object/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"
#include "support/Harness.h"

namespace {
struct TrackCase {
    const char* name;
    int GameManager::*level;
    int GameManager::*maxLevel;
    Ref<Button> UpgradePanel::*button;
    Ref<TextLabel> UpgradePanel::*maxText;
    void (UpgradePanel::*buy)();
};

const TrackCase kCases[] = {
    {"hair", &GameManager::currentHairCount, &GameManager::hairMaxCount, &UpgradePanel::addhair_btn,
     &UpgradePanel::addhairMaxText, &UpgradePanel::AddHair},
    {"grow speed", &GameManager::currentGrowSpeedLevel, &GameManager::maxGrowSpeedLevel, &UpgradePanel::growSpeed_btn,
     &UpgradePanel::growSpeedMaxText, &UpgradePanel::AddGrowSpeed},
    {"income", &GameManager::currentIncomeLevel, &GameManager::maxIncomeLevel, &UpgradePanel::income_btn,
     &UpgradePanel::incomeMaxText, &UpgradePanel::AddIncome},
};
}  // namespace

TEST(UpgradeTracks, TheDisplayStopsAtTenAndBuyingAtTheManagersMaximum) {
    for (const TrackCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
        h.Frames(2);
        GameObject* start = MainMenuPanel::Instance()->tapToStartButton.Get();
        Rect r = static_cast<RectTransform*>(start->transform())->ScreenRect();
        h.Click({r.x + r.width / 2, r.y + r.height / 2});
        UpgradePanel* up = UpgradePanel::Instance();
        ASSERT_NE(up, nullptr);
        GameManager* gm = GameManager::Instance();
        gm->gold = 1000000000;

        // A manager whose maximum is 4: the button still looks buyable at 4, buying refuses.
        gm->*c.maxLevel = 4;
        gm->*c.level = 4;
        up->RefreshAllBtnActiveWithMoney();
        EXPECT_TRUE((up->*c.button)->interactable);
        EXPECT_FALSE((up->*c.maxText)->gameObject()->activeSelf());
        Log::ClearCapture();
        (up->*c.buy)();
        EXPECT_EQ(gm->*c.level, 4);
        EXPECT_EQ(gm->gold, 1000000000);
        EXPECT_TRUE(h.Logged("金币不足"));

        // A maximum of 12: at 10 the display shows its max label, while buying goes on to 12.
        gm->*c.maxLevel = 12;
        gm->*c.level = 10;
        up->RefreshAllBtnActiveWithMoney();
        EXPECT_FALSE((up->*c.button)->interactable);
        EXPECT_TRUE((up->*c.maxText)->gameObject()->activeSelf());
        (up->*c.buy)();
        (up->*c.buy)();
        (up->*c.buy)();
        EXPECT_EQ(gm->*c.level, 12);
        EXPECT_LT(gm->gold, 1000000000);
    }
}
