// The console's level commands reach the result screens the way a level's content does, and the
// result screens' buttons lead back into a living salon.
#include <gtest/gtest.h>

#include "app/SalonConsole.h"
#include "kit/ui/PanelManager.h"
#include "runner/HeadlessDriver.h"
#include "salon/SalonGame.h"
#include "screens/FailurePanel.h"
#include "screens/VictoryPanel.h"

namespace {
// The members are built in this order after the SalonGame base: the driver needs the base's world
// and the console needs the driver, so the two cannot swap places.
struct ConsoleGame : SalonGame {
    HeadlessDriver driver{h.world(), 1.f / 60.f};
    SalonConsole console{driver};
};

// Instance() can be null, as the tests below expect of a screen that never opened, so null is
// checked before gameObject() is called.
bool OnTop(Component* screen) {
    return screen && PanelManager::Instance().CurrentPanel() == screen->gameObject();
}
}  // namespace

TEST(LevelCommand, WinAndFailOpenTheResultScreensOncePerLevel) {
    ConsoleGame g;
    ASSERT_TRUE(g.Launch());
    ASSERT_TRUE(g.console.Run("tap start; level win; wait 0.1"));
    EXPECT_TRUE(OnTop(VictoryPanel::Instance()));
    EXPECT_EQ(g.gm().gold, 100) << "the victory reward";
    // The second ending is still a valid command, so Run returns true and failures() stays 0, but
    // no screen opens for it.
    EXPECT_TRUE(g.console.Run("level fail"));
    EXPECT_EQ(FailurePanel::Instance(), nullptr) << "a level ends once";

    // The new level can end again, once a frame has passed and start has been tapped.
    g.gm().NextLevel();
    g.h.Frames(1);
    ASSERT_TRUE(g.console.Run("tap start; level fail"));
    EXPECT_TRUE(OnTop(FailurePanel::Instance()));
    EXPECT_EQ(g.console.failures(), 0);
}

TEST(LevelCommand, AWrongWordIsRefusedAndChangesNothing) {
    ConsoleGame g;
    ASSERT_TRUE(g.Launch());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g.console.Run("level pass"));
    EXPECT_FALSE(g.console.Run("level"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("level needs win or fail"), std::string::npos) << err;
    // Each refused line adds one to the count.
    EXPECT_EQ(g.console.failures(), 2);
    EXPECT_EQ(VictoryPanel::Instance(), nullptr);
    EXPECT_EQ(FailurePanel::Instance(), nullptr);
}
