// The program's console against the real game: commands act as a player's finger would, and a
// wrong line is reported by the program itself and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "app/SalonConsole.h"
#include "app/GameProbe.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "runner/HeadlessDriver.h"
#include "salon/SalonGame.h"
#include "screens/UpgradePanel.h"
#include "support/Harness.h"

namespace {
// Members initialise in declaration order after the SalonGame base, so the world in h exists
// before the driver is built on it, and the driver before the console that commands it. Reordering
// them would hand a constructor an unbuilt object.
struct ConsoleGame : SalonGame {
    HeadlessDriver driver{h.world(), 1.f / 60.f};
    SalonConsole console{driver};
};
}  // namespace

TEST(Console, TapStartGoldAndBuyActThroughTheScreens) {
    ConsoleGame g;
    ASSERT_TRUE(g.Launch());
    EXPECT_NE(GameProbe::StartButton(g.h.world()), nullptr);
    EXPECT_TRUE(g.console.Run("wait 1; tap start"));
    EXPECT_EQ(GameProbe::StartButton(g.h.world()), nullptr) << "the menu gave way to the upgrade screen";
    ASSERT_NE(UpgradePanel::Instance(), nullptr);
    EXPECT_TRUE(g.guest(1).IsGrowing());

    // The purse gets exactly the price of the second strand, so a correct purchase leaves 0 gold
    // and takes the hair count from 1 to 2.
    EXPECT_TRUE(g.console.Run("gold 20"));
    EXPECT_EQ(g.gm().gold, 20);
    EXPECT_TRUE(g.console.Run("buy hair"));
    EXPECT_EQ(g.gm().gold, 0);
    EXPECT_EQ(g.gm().currentHairCount, 2);

    // At the driver's step of 1/60 s, 2.5 s is 150 frames. The tolerance absorbs the rounding of
    // that step summed over them, and the extra spaces in the command check that the arguments are
    // split leniently.
    double before = g.h.world().unscaledTime;
    EXPECT_TRUE(g.console.Run("wait   2.5"));
    EXPECT_NEAR(g.h.world().unscaledTime - before, 2.5, 1e-6);
    EXPECT_EQ(g.console.failures(), 0);
}

TEST(Console, WrongLinesAreReportedAndChangeNothing) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is matched as a substring. "guest" is a known upgrade, but its button stays
    // hidden until the three tracks are full, hence a different message from "shoes". 99999999999
    // is a whole number yet exceeds a 32-bit int. The "wait needs a number" wording is also what
    // scripts/alloc-count-shim.c searches for to take its marks, so changing it means changing
    // both.
    const Case cases[] = {
        {"bogus", "salon: unknown command \"bogus\""},
        {"tap", "tap needs one place"},
        {"tap door", "tap: unknown place \"door\""},
        {"buy shoes", "buy: unknown upgrade \"shoes\""},
        {"buy guest", "the \"guest\" upgrade button is not on the screen now"},
        {"gold lots", "gold needs a whole number"},
        {"gold 99999999999", "outside the purse's range"},
        {"wait -1", "wait needs a number of seconds"},
        {"state now", "state takes no arguments"},
        {" ; ", "empty command line"},
    };
    // One game serves all the cases, so each pass compares with values read just before its own
    // line, and the failure count must rise by exactly one.
    ConsoleGame g;
    ASSERT_TRUE(g.Launch());
    g.console.Run("wait 1; tap start");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int gold = g.gm().gold, frame = g.h.world().frameCount, failures = g.console.failures();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(g.console.Run(c.line));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(g.console.failures(), failures + 1);
        EXPECT_EQ(g.gm().gold, gold);
        EXPECT_EQ(g.h.world().frameCount, frame) << "no frame ran";
    }
    // A good piece after a bad one in the same line still runs.
    testing::internal::CaptureStderr();
    // Run answers false if a piece of the line fails, even when a later piece succeeds: here the
    // purse still ends at 7.
    EXPECT_FALSE(g.console.Run("bogus; gold 7"));
    // The text isn't needed, but this call ends the capture and gives standard error back.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.gm().gold, 7);
}

// Runs the same purchase three ways, each in a fresh game with the same preparation, and compares
// the whole state reports. A click that bought the right thing but left any reported value
// different from "buy" would fail.
TEST(Console, ClickOnTheUpgradeButtonsBuysAsBuyDoes) {
    struct Case {
        const char* buy;
        const char* clickByName;
        const char* clickAt;  // the button's centre in click space, as --state lists it
    };
    const Case cases[] = {
        {"buy hair", "click Hair", "click 200 230"},
        {"buy speed", "click GrowSpeed", "click 540 230"},
        {"buy income", "click Income", "click 880 230"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buy);
        std::string states[3];
        const char* lines[] = {c.buy, c.clickByName, c.clickAt};
        for (int i = 0; i < 3; ++i) {
            ConsoleGame g;
            ASSERT_TRUE(g.Launch());
            ASSERT_TRUE(g.console.Run("wait 1; tap start; wait 1; gold 100"));
            ASSERT_TRUE(g.console.Run(lines[i]));
            EXPECT_EQ(g.console.failures(), 0);
            // Without this check, three commands that all did nothing would give equal states and
            // pass.
            EXPECT_LT(g.gm().gold, 100) << lines[i] << " bought nothing";
            states[i] = GameProbe::StateJson(g.h.world());
        }
        EXPECT_EQ(states[1], states[0]);
        EXPECT_EQ(states[2], states[0]);
    }
}

TEST(Console, RefusedPurchasesSayWhyAndWhatTheyCost) {
    struct Case {
        int hair, gold;
        const char* line;
        const char* says;
    };
    // The third case holds a million gold at level 10, so only the level limit can explain the
    // refusal. Its expected text stops before the price, which leaves that number untested.
    const Case cases[] = {
        {1, 5, "buy hair", "salon: buy hair refused: not enough gold (it costs 20 gold, the purse holds 5)"},
        {1, 5, "click Hair", "salon: click Hair refused: not enough gold (it costs 20 gold, the purse holds 5)"},
        {10, 1000000, "buy hair", "salon: buy hair refused: already at the maximum, level 10 of 10 (it costs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ConsoleGame g;
        // The save is written before Launch so that the game starts with this hair level and
        // purse.
        SalonGame::Saved(1, c.hair, 1, 1, c.gold);
        ASSERT_TRUE(g.Launch());
        ASSERT_TRUE(g.console.Run("wait 1; tap start; wait 1"));
        int gold = g.gm().gold, hair = g.gm().currentHairCount;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(g.console.Run(c.line)) << "a refusal is the game's answer, not a wrong line";
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Exactly one newline means the refusal is reported once, with no second message from the
        // click path or from the game.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(g.gm().gold, gold);
        EXPECT_EQ(g.gm().currentHairCount, hair);
        EXPECT_EQ(g.console.failures(), 0);
    }
}

namespace {
// A scene of the kit without the salon's game: one canvas with a button that counts its clicks.
struct PlainScene {
    Harness h;
    HeadlessDriver driver{h.world(), 1.f / 60.f};
    SalonConsole console{driver};
    int clicks = 0;
    GameObject* button = nullptr;

    PlainScene() {
        GameObject* canvas = h.world().CreateGameObject("Gallery", nullptr, true);
        canvas->AddComponent<Canvas>();
        button = canvas->CreateChild("Next", true);
        auto* rt = dynamic_cast<RectTransform*>(button->transform());
        rt->sizeDelta = {200, 100};
        // The offset is from the centre of a 1080 by 1920 reference, with y upwards: 540 - 340 =
        // 200 and 960 + 660 = 1620. With a size of 200 by 100 the button spans x 100 to 300 and y
        // 1570 to 1670.
        rt->SetAnchoredPosition({-340, 660});  // centre (200, 1620) in click space
        button->AddComponent<Image>();
        // The listener keeps a pointer to this scene, so a PlainScene must not be copied or moved
        // while its button lives.
        button->AddComponent<Button>()->onClick.listeners.Add([this] { ++clicks; });
        h.Frames(1);
    }
};
}  // namespace

TEST(Console, InputCommandsDriveASceneWithoutTheGame) {
    PlainScene s;
    EXPECT_TRUE(s.console.Run("click Next"));
    EXPECT_EQ(s.clicks, 1);
    // The first point is the button's centre and the second lies outside it, so the count rises by
    // one, from 1 to 2.
    EXPECT_TRUE(s.console.Run("click 200 1620; click 10 10"));
    EXPECT_EQ(s.clicks, 2) << "a click off the button misses it";
    EXPECT_TRUE(s.console.Run("press 200 1620"));
    EXPECT_TRUE(s.h.world().input().pointerHeld());
    EXPECT_EQ(s.clicks, 2) << "a press alone is no click";
    EXPECT_TRUE(s.console.Run("release 200 1620"));
    EXPECT_EQ(s.clicks, 3);

    InputState& in = s.h.world().input();
    EXPECT_TRUE(s.console.Run("key a"));
    EXPECT_TRUE(in.KeyDown(KeyCode::A));
    EXPECT_FALSE(in.KeyHeld(KeyCode::A)) << "pressed and released in the same frame";
    // Unlike "key", "keydown" leaves the key held across later frames until a matching "keyup".
    EXPECT_TRUE(s.console.Run("keydown left; wait-frames 3"));
    EXPECT_TRUE(in.KeyHeld(KeyCode::LeftArrow));
    EXPECT_TRUE(s.console.Run("keyup left"));
    EXPECT_FALSE(in.KeyHeld(KeyCode::LeftArrow));

    int frame = s.h.world().frameCount;
    EXPECT_TRUE(s.console.Run("wait-frames 5"));
    EXPECT_EQ(s.h.world().frameCount, frame + 5);
    EXPECT_EQ(s.console.failures(), 0);

    // The salon's own commands answer with a message, the state report has no game but the buttons.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.console.Run("gold 5"));
    EXPECT_FALSE(s.console.Run("buy hair"));
    EXPECT_FALSE(s.console.Run("tap start"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gold: there is no game manager"), std::string::npos) << err;
    auto state = nlohmann::json::parse(GameProbe::StateJson(s.h.world()));
    EXPECT_TRUE(state["gameManager"].is_null());
    // This must stop the test on a wrong size, because the lines below index the first button.
    ASSERT_EQ(state["buttons"].size(), 1u);
    EXPECT_EQ(state["buttons"][0]["name"], "Next");
    EXPECT_EQ(state["buttons"][0]["screen"], "Gallery");
    EXPECT_EQ(state["buttons"][0]["centre"], nlohmann::json::parse("[200.0, 1620.0]"));
}

TEST(Console, ClickSpaceIsTheReferenceOnAnyScreenSize) {
    PlainScene s;
    // Half the reference size in both directions. The reported centre and the click point must
    // stay at 200, 1620, so scripts of clicks work unchanged at another resolution.
    s.h.world().input().screenSize = {540, 960};
    s.h.Frames(1);
    auto state = nlohmann::json::parse(GameProbe::StateJson(s.h.world()));
    EXPECT_EQ(state["buttons"][0]["centre"], nlohmann::json::parse("[200.0, 1620.0]"));
    EXPECT_TRUE(s.console.Run("click 200 1620"));
    EXPECT_EQ(s.clicks, 1);
}

TEST(Console, WrongInputLinesAreReported) {
    // A single argument to "click" is taken as a button name, so "5" gets the list of shown
    // buttons, while three arguments fit neither form. "nan" is refused although common number
    // parsers accept it, and 2000 lies beyond the reference width of 1080.
    const char* cases[][2] = {
        {"click", "click needs a point or a button name"},
        {"click 5", "no shown button is named \"5\" (shown: Next)"},
        {"click 1 2 3", "click needs a point or a button name"},
        {"click 2000 5", "is off the screen"},
        {"click nan 5", "click needs a point"},
        {"press x y", "press needs a point"},
        {"release 1", "release needs a point"},
        {"key", "key needs one key"},
        {"key f13", "key needs one key"},
        {"keydown", "keydown needs one key"},
        {"keyup ctrl", "keyup needs one key"},
        {"wait-frames -1", "wait-frames needs a whole number"},
        {"wait-frames 1.5", "wait-frames needs a whole number"},
        {"wait-frames 99999999999", "wait-frames needs a whole number"},
    };
    PlainScene s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        int frame = s.h.world().frameCount;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(s.console.Run(c[0]));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c[1]), std::string::npos) << err;
        EXPECT_EQ(s.h.world().frameCount, frame) << "no frame ran";
    }
    // Checked once after all the cases: no refused line, "press" and "release" included, may have
    // reached the button.
    EXPECT_EQ(s.clicks, 0);
}
