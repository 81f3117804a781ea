// The program's options: values that cannot run are refused in one line before anything starts,
// and the scenes --scene can start are listed with the salon's first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameRun.h"
#include "platform/base/App.h"

// Each row changes one option from its default, so a refusal can only come from that option. The
// limits are tried from both sides: 0 seconds is allowed and -1 is not, and a step of 5 fails the
// upper bound although it is above 0.
TEST(RunOptions, ValuesThatCannotRunAreRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(RunOptions&);
        const char* says;  // "" when the options run
    };
    const Case cases[] = {
        {"defaults", [](RunOptions&) {}, ""},
        {"step 0", [](RunOptions& o) { o.step = 0; }, "--step must be a number of seconds above 0"},
        {"step -0.1", [](RunOptions& o) { o.step = -0.1f; }, "--step must be a number of seconds above 0"},
        {"step nan", [](RunOptions& o) { o.step = std::nanf(""); }, "--step must be"},
        {"step 5", [](RunOptions& o) { o.step = 5; }, "--step must be at most 1 second"},
        {"seconds -5", [](RunOptions& o) { o.seconds = -5; }, "--seconds must be a number of game seconds, 0 or more"},
        {"seconds -1", [](RunOptions& o) { o.seconds = -1; }, "--seconds must be"},
        {"seconds 0", [](RunOptions& o) { o.seconds = 0; }, ""},
        {"seconds inf", [](RunOptions& o) { o.seconds = INFINITY; }, "--seconds must be"},
        {"width 0", [](RunOptions& o) { o.width = 0; }, "--width must be a number of pixels from 1"},
        {"width -3", [](RunOptions& o) { o.width = -3; }, "--width must be"},
        {"height 0", [](RunOptions& o) { o.height = 0; }, "--height must be a number of pixels from 1"},
        {"height 100000", [](RunOptions& o) { o.height = 100000; }, "--height must be"},
        {"scene path", [](RunOptions& o) { o.scene = "../Main"; }, "--scene takes a scene's name"},
        {"scene empty", [](RunOptions& o) { o.scene = ""; }, "--scene takes a scene's name"},
        {"scene sample", [](RunOptions& o) { o.scene = "Kit_Gallery-2"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh options for every row keep one row's change from reaching the next.
        RunOptions o;
        c.set(o);
        std::string wrong = CheckOptions(o);
        // An allowed row needs an exact comparison: searching for an empty text succeeds in any
        // message, so the find below would let a wrong refusal through.
        if (*c.says == 0)
            EXPECT_EQ(wrong, "");
        else
            EXPECT_NE(wrong.find(c.says), std::string::npos) << wrong;
    }
}

TEST(RunOptions, ScenesAreListedWithTheSalonFirst) {
    App::SetAssetFolder(SALON_ASSET_DIR);
    std::vector<std::string> scenes = ListScenes();
    // This must stop the test on failure, since scenes[0] and begin() + 1 need at least one
    // element. The salon's scene is left out of the sort check because it comes first whatever its
    // name.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0], kSalonScene);
    EXPECT_TRUE(std::is_sorted(scenes.begin() + 1, scenes.end()));
}
