// The gameplay screen: press, release and long hold (0.5 s of game time, once per press), the five
// rules that hide its guide hints, and the level endings it asks for, delayed and at once.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "kit/ui/PanelManager.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/FailurePanel.h"
#include "screens/GamePanel.h"
#include "screens/VictoryPanel.h"
#include "support/Harness.h"

namespace {
constexpr Vector2 kCentre{540, 960};

// A full-screen gameplay screen on its own canvas with one guide hint; its events counted.
class GamePanelTest : public ::testing::Test {
protected:
    void Build(GuideUIType rule) {
        GameObject* canvas = h.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        screen = canvas->CreateChild("GamePanel", true);
        screen->SetActive(false);
        auto* rt = dynamic_cast<RectTransform*>(screen->transform());
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        screen->AddComponent<Image>();
        hint = screen->CreateChild("Hint", true);
        panel = screen->AddComponent<GamePanel>();
        panel->guideType = rule;
        panel->guideUI = {Ref<GameObject>(hint)};
        panel->OnGamePanelPress.Add([this](const PointerEventData&) { ++presses; });
        panel->OnGamePanelRelease.Add([this](const PointerEventData&) { ++releases; });
        panel->OnGamePanelLongHold.Add([this] { ++longHolds; });
        screen->SetActive(true);  // shown
    }
    void Show() {
        screen->SetActive(false);
        screen->SetActive(true);
    }
    // Presses in the next frame and keeps the pointer down for `frames` frames (the press frame
    // included), then releases in the frame after.
    void Hold(int frames) {
        h.Press(kCentre);
        h.Frames(frames);
        h.Release(kCentre);
        h.Frames(1);
    }

    Harness h;
    GameObject* screen = nullptr;
    GameObject* hint = nullptr;
    GamePanel* panel = nullptr;
    int presses = 0, releases = 0, longHolds = 0;
};

TEST_F(GamePanelTest, ALongHoldIsRaisedOnceAtTheFirstFrameWithHalfASecond) {
    Build(GuideUIType::None);
    struct Case {
        int frames;  // at 1/60 s, the press frame included
        int beforeLast;  // long holds one frame earlier
        int longHolds;
    };
    // the 30th frame is the first whose summed single-precision steps reach 0.5
    const Case cases[] = {{18, 0, 0}, {29, 0, 0}, {30, 0, 1}, {120, 1, 1}};
    for (const Case& c : cases) {
        presses = releases = longHolds = 0;
        h.Press(kCentre);
        h.Frames(c.frames - 1);
        EXPECT_EQ(longHolds, c.beforeLast) << c.frames << " frames, one frame earlier";
        h.Frames(1);
        EXPECT_EQ(longHolds, c.longHolds) << c.frames << " frames";
        EXPECT_TRUE(panel->pressed());
        h.Release(kCentre);
        h.Frames(30);
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(longHolds, c.longHolds) << "nothing more after the release";
        EXPECT_FALSE(panel->pressed());
    }
}

TEST_F(GamePanelTest, TwoShortPressesInARowRaiseNoLongHold) {
    Build(GuideUIType::None);
    Hold(24);
    Hold(24);  // 0.4 s each: the stopwatch restarts at 0 on each press
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(longHolds, 0);
}

TEST_F(GamePanelTest, APausedGameNeverReachesALongHold) {
    Build(GuideUIType::None);
    h.world().timeScale = 0;
    h.Press(kCentre);
    h.Frames(120);
    EXPECT_EQ(longHolds, 0);
}

TEST_F(GamePanelTest, GuideHintsHideByTheirRule) {
    // Shown at 0, first press at 1 s, a second press at 2 s; whether the hint shows at each time.
    struct Case {
        GuideUIType rule;
        bool before;    // just before the first press (0.9 s)
        bool after;     // just after it (1.1 s)
        bool at3_9;     // 3.9 s
        bool at4_1;     // 4.1 s
    };
    const Case cases[] = {
        {GuideUIType::CountTime, true, true, false, false},               // 3 s after the show
        {GuideUIType::CountTimeAfterFirstTap, true, true, true, false},   // 3 s after the first press only
        {GuideUIType::CountTimeInterruptByTap, true, false, false, false},
        {GuideUIType::FirstTapHide, true, false, false, false},
        {GuideUIType::None, true, true, true, true},
    };
    for (const Case& c : cases) {
        Harness fresh;  // one screen class instance per run
        GameObject* canvas = fresh.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* s = canvas->CreateChild("GamePanel", true);
        s->SetActive(false);
        auto* rt = dynamic_cast<RectTransform*>(s->transform());
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        s->AddComponent<Image>();
        GameObject* hintObj = s->CreateChild("Hint", true);
        auto* p = s->AddComponent<GamePanel>();
        p->guideType = c.rule;
        p->guideUI = {Ref<GameObject>(hintObj)};
        s->SetActive(true);
        const int rule = static_cast<int>(c.rule);
        EXPECT_EQ(p->IsInvoking("GuideUICloseDelegate"), c.rule == GuideUIType::CountTime) << rule;
        fresh.Seconds(0.9);
        EXPECT_EQ(hintObj->activeSelf(), c.before) << rule;
        fresh.Press(kCentre);
        fresh.Frames(1);
        fresh.Release(kCentre);
        fresh.Frames(1);
        fresh.Seconds(0.1);
        EXPECT_EQ(hintObj->activeSelf(), c.after) << rule;
        fresh.Seconds(0.8);
        fresh.Press(kCentre);  // later presses restart nothing
        fresh.Frames(1);
        fresh.Release(kCentre);
        fresh.Frames(1);
        fresh.Seconds(1.9 - 2.0 / 60);
        EXPECT_EQ(hintObj->activeSelf(), c.at3_9) << rule;
        fresh.Seconds(0.2);
        EXPECT_EQ(hintObj->activeSelf(), c.at4_1) << rule;
    }
}

TEST_F(GamePanelTest, ShowingAgainBringsTheHintsBackAndRestartsTheCount) {
    Build(GuideUIType::FirstTapHide);
    Hold(2);
    EXPECT_FALSE(hint->activeSelf());
    Show();
    EXPECT_TRUE(hint->activeSelf());
    Hold(2);
    EXPECT_FALSE(hint->activeSelf()) << "the first press after each show counts as the first tap";

    panel->guideType = GuideUIType::CountTime;
    Show();
    h.Seconds(2);
    Show();  // within the 3 s: the count starts over
    h.Seconds(2);
    EXPECT_TRUE(hint->activeSelf());
    h.Seconds(1.1);
    EXPECT_FALSE(hint->activeSelf());
}

// The level endings need the game: its manager, screen sheet and result screens.
class GamePanelLevelEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
        h.Frames(2);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->GameManagerLoadPanel(GamePanel::panelName);
        panel = GamePanel::Instance();
        ASSERT_NE(panel, nullptr) << "the screen sheet opens the gameplay screen as Game";
        ASSERT_EQ(PanelManager::Instance().CurrentPanel(), panel->gameObject());
    }
    bool On(GameObject* go) const { return go && PanelManager::Instance().CurrentPanel() == go; }
    bool VictoryShown() const { return VictoryPanel::Instance() && On(VictoryPanel::Instance()->gameObject()); }
    bool FailureShown() const { return FailurePanel::Instance() && On(FailurePanel::Instance()->gameObject()); }

    Harness h;
    GameManager* gm = nullptr;
    GamePanel* panel = nullptr;
};

TEST_F(GamePanelLevelEndTest, DelayedEndsWaitTheirTime) {
    struct Case {
        bool flag;
        float animDelay;
        double before, after;  // seconds
    };
    // failure waits animDelay + 1 s; victory 1 s whatever the delay, plus the frame the victory screen waits
    const Case cases[] = {{false, 2, 2.95, 3.05}, {true, 2, 0.95, 1.05}};
    for (const Case& c : cases) {
        Harness fresh;
        ASSERT_TRUE(SceneLoader::LoadScene(fresh.world(), "Scenes/Main"));
        fresh.Frames(2);
        GameManager::Instance()->GameManagerLoadPanel(GamePanel::panelName);
        GamePanel::Instance()->ShowAccountPanel(c.flag, c.animDelay);
        fresh.Seconds(c.before);
        EXPECT_FALSE(VictoryShown() || FailureShown()) << c.flag;
        fresh.Seconds(c.after - c.before);
        EXPECT_EQ(c.flag ? VictoryShown() : FailureShown(), true) << c.flag;
    }
}

TEST_F(GamePanelLevelEndTest, ShowingTheScreenAgainCancelsAPendingEnd) {
    panel->ShowAccountPanel(false, 0);
    h.Seconds(0.5);
    panel->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(true);
    h.Seconds(2);
    EXPECT_FALSE(FailureShown());
    EXPECT_TRUE(On(panel->gameObject()));
}

TEST_F(GamePanelLevelEndTest, TheButtonsEndTheLevelAtOnce) {
    panel->OnBtnFailureClicked();
    EXPECT_TRUE(FailureShown());
    panel->OnBtnVictoryClicked();  // the level's end was accepted already
    h.Frames(2);
    EXPECT_TRUE(FailureShown());
}
}  // namespace
