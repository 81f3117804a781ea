// The program's console against the real game: commands act as a player's finger would, and a
// wrong line is reported by the program itself and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/Console.h"
#include "app/GameProbe.h"
#include "app/HeadlessDriver.h"
#include "salon/SalonGame.h"
#include "screens/UpgradePanel.h"

namespace {
struct ConsoleGame : SalonGame {
    HeadlessDriver driver{h.world(), 1.f / 60.f};
    Console console{driver};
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

    EXPECT_TRUE(g.console.Run("gold 20"));
    EXPECT_EQ(g.gm().gold, 20);
    EXPECT_TRUE(g.console.Run("buy hair"));
    EXPECT_EQ(g.gm().gold, 0);
    EXPECT_EQ(g.gm().currentHairCount, 2);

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
    EXPECT_FALSE(g.console.Run("bogus; gold 7"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.gm().gold, 7);
}
