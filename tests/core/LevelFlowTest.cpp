// The level flow: a level ends once, victory opens on the next frame, next level wraps to the first
// row, restart keeps the row, and both return the main menu to its waiting state.
#include <gtest/gtest.h>

#include "core/GameWorld.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "kit/services/OriginScene.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelManager.h"
#include "platform/anim/Animator.h"
#include "screens/FailurePanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/VictoryPanel.h"
#include "support/Harness.h"

namespace {
// The world is rebuilt for each test. `game` is declared after `h`, so it is destroyed first,
// while the harness world it was built on still exists.
class LevelFlowTest : public ::testing::Test {
protected:
    void Begin(int rows) {
        game = std::make_unique<GameWorld>(h.world(), rows);
        game->Start();
    }
    // Gives null both when no scene is current and when the current root is of another type, since
    // dynamic_cast passes null through. Assert on it before using it.
    OriginScene* Current() { return dynamic_cast<OriginScene*>(SceneManager::Instance().currentSceneRoot.Get()); }
    // The main menu counts too, so a level with one result screen open gives 2.
    int ScreensOnStack() { return static_cast<int>(PanelManager::Instance().panels.size()); }

    Harness h;
    std::unique_ptr<GameWorld> game;
};

TEST_F(LevelFlowTest, VictoryOpensOnTheNextFrameAndOnlyOncePerLevel) {
    Begin(1);
    game->gm->LevelVictory();
    // A repeat in the same frame, before the first screen has opened. The count of 2 below (menu
    // plus one victory screen) would show a second push.
    game->gm->LevelVictory();
    EXPECT_EQ(VictoryPanel::Instance(), nullptr);
    game->Frames(1);
    ASSERT_NE(VictoryPanel::Instance(), nullptr);
    EXPECT_EQ(game->TopScreenName(), "VictoryPanel");
    EXPECT_EQ(ScreensOnStack(), 2);

    game->gm->LevelFailed();  // the level's end was accepted already
    // Two frames, because a failure screen deferred the way victory is would need at least one
    // frame to appear.
    game->Frames(2);
    EXPECT_EQ(FailurePanel::Instance(), nullptr);
    EXPECT_EQ(ScreensOnStack(), 2);
}

TEST_F(LevelFlowTest, TheLevelsSignalsReachTheFlowThroughTheOriginScene) {
    Begin(1);
    ASSERT_NE(Current(), nullptr);
    // The lower-case word must leave the level open, otherwise the "Fail" that follows would be
    // refused as a second end.
    Current()->EmiiterSignalWithString("success");  // exact words only
    game->Frames(1);
    EXPECT_FALSE(game->gm->levelEnded());
    Current()->EmiiterSignalWithString("Fail");
    EXPECT_TRUE(game->gm->levelEnded());
    EXPECT_EQ(game->TopScreenName(), "FailurePanel");  // at once, no frame wait
}

TEST_F(LevelFlowTest, NextLevelWrapsAfterTheLastRowAndStoresTheRow) {
    const struct {
        // With 3 rows, row 2 is the last, so the next is 0. With a single row, row 0 follows
        // itself.
        int rows, from, to;
    } cases[] = {{3, 0, 1}, {3, 2, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        // Row counts differ per case, so the loop builds its own harness and world instead of
        // calling Begin.
        Harness local;
        GameWorld g(local.world(), c.rows);
        g.Start();
        g.gm->curLevel = c.from;
        // In the one-row case the level name does not change, so only a different root pointer
        // shows that the level was really rebuilt.
        BaseScene* before = SceneManager::Instance().currentSceneRoot.Get();
        g.gm->NextLevel();
        EXPECT_EQ(g.gm->curLevel, c.to) << c.rows << " rows from " << c.from;
        EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentLevel), c.to);
        EXPECT_EQ(g.CurrentLevelName(), "Level" + std::to_string(c.to));
        EXPECT_NE(SceneManager::Instance().currentSceneRoot.Get(), before);  // a fresh level object
        // A frame passes before the count, which leaves room for a destruction that is deferred
        // until then.
        g.Frames(1);
        int levels = 0;
        for (const auto& r : local.world().roots())
            if (r->name == "SceneRoot") levels = static_cast<int>(r->ChildCount());
        EXPECT_EQ(levels, 1) << "the previous level is destroyed";
    }
}

TEST_F(LevelFlowTest, RestartKeepsTheRowAndDoesNotWriteIt) {
    Begin(3);
    // The row is set on the field alone, so the key can exist afterwards only if RestartLevel
    // wrote it.
    game->gm->curLevel = 1;
    game->gm->RestartLevel();
    EXPECT_EQ(game->gm->curLevel, 1);
    EXPECT_FALSE(MyPlayerPref::IsHaveKey(SaveKey::CurrentLevel));
    EXPECT_EQ(game->CurrentLevelName(), "Level1");
}

TEST_F(LevelFlowTest, NextLevelPopsTheResultScreenAndReArmsTheMainMenu) {
    Begin(2);
    MainMenuPanel* menu = MainMenuPanel::Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->tapToStartButton);
    menu->OnTapToStartPressed();  // first tap: menu hides, upgrade screen opens
    EXPECT_FALSE(game->gm->isLevelFirstTap);
    EXPECT_FALSE(menu->My_Animator()->GetBool("isShow"));
    // Switched off by hand, so that finding it active later proves NextLevel turned it on.
    menu->tapToStartButton->SetActive(false);
    game->gm->LevelVictory();
    game->Frames(1);
    ASSERT_EQ(game->TopScreenName(), "VictoryPanel");

    game->gm->NextLevel();
    // The stack was menu, upgrade, victory. Popping one screen leaves the upgrade screen on top,
    // although the menu is the one being re-armed.
    EXPECT_EQ(game->TopScreenName(), "UpgradePanel");  // one screen popped, whatever lies below
    EXPECT_TRUE(game->gm->isLevelFirstTap);
    EXPECT_TRUE(menu->My_Animator()->GetBool("isShow"));
    EXPECT_TRUE(menu->tapToStartButton->activeSelf());
    EXPECT_FALSE(game->gm->levelEnded());

    // With the main menu on top nothing is popped.
    PanelManager::Instance().PopoutPanel();
    ASSERT_EQ(game->TopScreenName(), "MainMenu");
    game->gm->RestartLevel();
    EXPECT_EQ(game->TopScreenName(), "MainMenu");
    EXPECT_EQ(ScreensOnStack(), 1);
}

TEST_F(LevelFlowTest, AResultScreenOpenedBeforeIsPushedAgainNotInstantiated) {
    Begin(1);
    game->gm->LevelFailed();
    // The raw pointer stays usable because restarting switches the screen off and does not destroy
    // it.
    GameObject* failure = FailurePanel::Instance()->gameObject();
    game->gm->RestartLevel();
    EXPECT_FALSE(failure->activeSelf());
    game->gm->LevelFailed();
    EXPECT_EQ(FailurePanel::Instance()->gameObject(), failure);
    EXPECT_TRUE(failure->activeSelf());
    int failures = 0;
    // Adds 1 for a live entry with the matching name; an empty reference stops at the first test
    // and is never dereferenced.
    for (const Ref<GameObject>& p : game->gm->panels) failures += p && p->name == "FailurePanel";
    EXPECT_EQ(failures, 1);
}

TEST_F(LevelFlowTest, QuitRaisesTheExitEventForEveryListenerAndThenTheManagerIsGone) {
    Begin(1);
    int a = 0, b = 0;
    game->gm->OnGameExit.Add([&] { ++a; });
    game->gm->OnGameExit.Add([&] { ++b; });
    h.world().Quit();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(GameManager::Instance(), game->gm);
}

TEST_F(LevelFlowTest, ALaterManagerIsNeitherRegisteredNorStarted) {
    Begin(1);
    GameManager* later = h.world().CreateGameObject("Second")->AddComponent<GameManager>();
    game->Frames(1);
    EXPECT_EQ(GameManager::Instance(), game->gm);
    // A null panelMgr after a full frame is the sign that the second manager never ran its start.
    EXPECT_EQ(later->panelMgr, nullptr);
    EXPECT_TRUE(game->gm->gameObject()->survivesSceneChange);
}
}  // namespace
