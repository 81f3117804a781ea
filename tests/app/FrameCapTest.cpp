// Stretches of game time that could never finish are refused with a message before a frame runs;
// the longest runs anyone makes (a week of game time) still pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/SalonConsole.h"
#include "app/GameRun.h"
#include "runner/FrameDriver.h"
#include "runner/HeadlessDriver.h"
#include "support/Harness.h"

// Each row goes straight to CanAdvance, so no world or driver is needed. A week at 60 steps a
// second is 36,288,000 frames and at 120 it is 72,576,000, both under the limit of 100,000,000,
// while 1e9 s at 1/60 would be 6e10.
TEST(FrameCap, WhatCannotFinishIsRefusedAndAWeekPasses) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds, step;
        const char* why;  // empty: allowed
    };
    const Case cases[] = {
        {7 * 24 * 3600.0, 1 / 60.0, ""},
        {7 * 24 * 3600.0, 1 / 120.0, ""},
        {0, 1 / 60.0, ""},
        {1e9, 1 / 60.0, "more than 100000000 frames"},
        {1e300, 1 / 60.0, "more than 100000000 frames"},
        {inf, 1 / 60.0, "inf is not a finite number of seconds"},
        {std::nan(""), 1 / 60.0, "nan is not a finite number of seconds"},
        {-1, 1 / 60.0, "-1 is not a finite number of seconds"},
        {1, 1e-30, "1 s at a step of 1e-30 s is more than 100000000 frames"},
        {1, 0, "would not finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.step));
        std::string why;
        // An empty why in the row makes the expected answer true. For such a row the search below
        // finds the empty text at position 0, so the message is really compared only for refusals.
        EXPECT_EQ(FrameDriver::CanAdvance(c.seconds, c.step, why), !*c.why);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(FrameCap, ConsoleWaitAndRunOptionsRefuseBeforeAnyFrame) {
    Harness h;
    HeadlessDriver driver(h.world(), 1.f / 60.f);
    SalonConsole console(driver);
    for (const char* line : {"wait 1e9", "wait 1e300"}) {
        // Every capture is closed by GetCapturedStderr before the next one starts, because gtest
        // holds one stderr capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(console.Run(line));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("would not finish"), std::string::npos) << err;
    }
    // The world's own counter shows that both refusals came before the first frame, not part of
    // the way through the wait.
    EXPECT_EQ(h.world().frameCount, 0);

    RunOptions opt;
    opt.headless = true;
    for (double seconds : {std::numeric_limits<double>::infinity(), 1e300}) {
        opt.seconds = seconds;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunGame(opt), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("salon: --seconds"), std::string::npos);
    }
    // A plain minute leaves the step as the only fault: 1e-30 is above 0 but asks for about 6e31
    // frames.
    opt.seconds = 60;
    opt.step = 1e-30f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(opt), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("would not finish"), std::string::npos);
}
