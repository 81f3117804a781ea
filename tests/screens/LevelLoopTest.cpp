// The level flow as a player goes round it with the real content and real clicks: start, the
// level's pass (or fail) signal, the result screen, next level (or retry), the start tap again,
// and the salon is alive: guests shown and growing, haptics on the cut, the upgrade screen usable.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "kit/services/OriginScene.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelManager.h"
#include "platform/base/Haptics.h"
#include "platform/object/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"
#include "salon/VibratorManager.h"
#include "screens/FailurePanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"
#include "screens/VictoryPanel.h"
#include "support/Harness.h"

namespace {
struct CountingHaptics : Haptics {
    int pulses = 0;
    void PlayLightImpact() override { ++pulses; }
};

// The one button under a screen's object.
GameObject* ButtonOf(Component* screen) {
    if (!screen) return nullptr;
    auto buttons = screen->gameObject()->GetComponentsInChildren<Button>();
    return buttons.size() == 1 ? buttons[0]->gameObject() : nullptr;
}

struct Ending {
    const char* name;
    const char* signal;  // what the level's content emits
    GameObject* (*resultButton)();
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class LevelLoopTest : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override {
        Haptics::SetCurrent(&haptics);
        ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
        h.Frames(2);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override { Haptics::SetCurrent(nullptr); }

    void ClickOn(GameObject* widget) {
        ASSERT_NE(widget, nullptr);
        auto* rt = dynamic_cast<RectTransform*>(widget->transform());
        ASSERT_NE(rt, nullptr);
        Rect r = rt->ScreenRect();
        h.Click({r.x + r.width / 2, r.y + r.height / 2});
    }
    std::string Stack() {
        std::string s;
        for (const auto& p : PanelManager::Instance().panels) s += (s.empty() ? "" : " ") + (p ? p->name : "null");
        return s;
    }
    void Signal(const char* word) {
        auto* level = dynamic_cast<OriginScene*>(SceneManager::Instance().currentSceneRoot.Get());
        ASSERT_NE(level, nullptr);
        level->EmiiterSignalWithString(word);
    }
    // The salon after a start tap: the current guest is shown and its strands grow; a cut pulses.
    void ExpectAliveSalon(const std::string& when) {
        SCOPED_TRACE(when);
        CustomerManager* roster = CustomerManager::Instance();
        ASSERT_NE(roster, nullptr);
        Customer* guest = roster->currentCustomer.Get();
        ASSERT_NE(guest, nullptr);
        EXPECT_TRUE(guest->gameObject()->activeInHierarchy());
        EXPECT_TRUE(guest->IsGrowing());
        ASSERT_NE(VibratorManager::Instance(), nullptr);
        UpgradePanel* up = UpgradePanel::Instance();
        ASSERT_NE(up, nullptr);
        auto* group = up->GetComponent<CanvasGroup>();
        EXPECT_EQ(PanelManager::Instance().CurrentPanel(), up->gameObject()) << Stack();
        EXPECT_EQ(group->alpha, 1.f) << Stack();
        EXPECT_TRUE(group->interactable);
        const int gold = gm->gold, pulses = haptics.pulses;
        h.Seconds(9);  // one growth cycle (5.9 s at the first level), the cut and the payment
        EXPECT_GT(gm->gold, gold) << "no guest was cut and paid";
        EXPECT_GT(haptics.pulses, pulses);
    }

    Harness h;
    CountingHaptics haptics;
    GameManager* gm = nullptr;
};

TEST_P(LevelLoopTest, TheSalonLivesAgainAfterTheResultScreen) {
    const Ending& e = GetParam();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(std::string(e.name) + ", round " + std::to_string(round));
        ClickOn(MainMenuPanel::Instance()->tapToStartButton.Get());
        ExpectAliveSalon("after the start tap");

        Signal(e.signal);
        h.Frames(2);  // the victory screen opens on the frame after the signal
        GameObject* button = e.resultButton();
        ASSERT_NE(button, nullptr) << "no result screen with one button: " << Stack();
        ClickOn(button);
        h.Frames(1);
        EXPECT_TRUE(gm->isLevelFirstTap);
        EXPECT_TRUE(MainMenuPanel::Instance()->tapToStartButton->activeInHierarchy());
    }
    ClickOn(MainMenuPanel::Instance()->tapToStartButton.Get());
    ExpectAliveSalon("after the last start tap");
}

const Ending kEndings[] = {
    {"victory", "Success", [] { return ButtonOf(VictoryPanel::Instance()); }},
    {"failure", "Fail", [] { return ButtonOf(FailurePanel::Instance()); }},
};
INSTANTIATE_TEST_SUITE_P(Endings, LevelLoopTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
