// The result screens: the victory screen pays its reward each time it is shown, its own counter keeps
// the purse from before the reward; the failure screen's retry keeps the row and the purse.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "kit/ui/PanelManager.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/TextLabel.h"
#include "screens/FailurePanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"
#include "screens/VictoryPanel.h"
#include "support/Harness.h"

namespace {
class ResultScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
        h.Frames(2);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        MainMenuPanel::Instance()->OnTapToStartPressed();  // the upgrade screen with its counter
        ASSERT_NE(UpgradePanel::Instance(), nullptr);
    }
    void Win() {
        gm->LevelVictory();
        h.Frames(1);
    }
    static std::string Counter(GoldPanel* p) { return p->bindTMP->text; }

    Harness h;
    GameManager* gm = nullptr;
};

TEST_F(ResultScreensTest, VictoryPaysTheRewardAndItsCounterShowsThePurseBeforeIt) {
    gm->gold = 500;
    Log::ClearCapture();
    Win();
    VictoryPanel* victory = VictoryPanel::Instance();
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(gm->gold, 600);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), 600);
    EXPECT_EQ(Counter(victory->goldText.Get()), "500");
    EXPECT_EQ(Counter(UpgradePanel::Instance()->goldText.Get()), "600");
    EXPECT_TRUE(h.Logged("RecordGold ==>500"));
}

TEST_F(ResultScreensTest, EachVictoryPaysOnceAndNextLevelLeadsOn) {
    gm->gold = 0;
    Win();
    gm->LevelVictory();  // the level's end was accepted already
    h.Frames(2);
    EXPECT_EQ(gm->gold, 100);
    VictoryPanel::Instance()->OnNextLevelClicked();
    EXPECT_EQ(PanelManager::Instance().CurrentPanel(), UpgradePanel::Instance()->gameObject());
    EXPECT_TRUE(gm->isLevelFirstTap);
    Win();  // shown again after the pop: paid again
    EXPECT_EQ(gm->gold, 200);
    EXPECT_EQ(PanelManager::Instance().CurrentPanel(), VictoryPanel::Instance()->gameObject());
}

TEST_F(ResultScreensTest, AZeroRewardStillRefreshesAndStoresThePurse) {
    gm->gold = 321;
    Win();
    VictoryPanel::Instance()->accountGold = 0;
    VictoryPanel::Instance()->OnNextLevelClicked();
    PlayerPrefs::DeleteAll();
    Win();
    EXPECT_EQ(gm->gold, 421);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), 421);
}

TEST_F(ResultScreensTest, RetryKeepsTheRowAndThePurse) {
    gm->gold = 250;
    gm->LevelFailed();
    ASSERT_NE(FailurePanel::Instance(), nullptr);
    EXPECT_EQ(gm->gold, 250);  // the failure screen changes nothing
    FailurePanel::Instance()->OnRetryClicked();
    EXPECT_EQ(gm->gold, 250);
    EXPECT_EQ(gm->curLevel, 0);
    EXPECT_FALSE(MyPlayerPref::IsHaveKey(SaveKey::CurrentLevel));
    EXPECT_FALSE(FailurePanel::Instance()->gameObject()->activeSelf());
}
}  // namespace
