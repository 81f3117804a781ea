// Frame statistics: percentiles by nearest rank to within the histogram's 1 %, the extremes kept
// exactly, and the ring of recent frames in order from the oldest.
#include <gtest/gtest.h>

#include "runner/FrameStats.h"

TEST(FrameStats, PercentilesByNearestRankWithinOnePercent) {
    FrameStats s;
    EXPECT_EQ(s.PercentileMs(0.5), 0) << "no frames yet";
    // 1 ms to 100 ms, shuffled by a stride so that the order of arrival cannot matter
    for (int i = 0; i < 100; ++i) s.Add(((i * 37) % 100 + 1) / 1000.0, i % 7);
    struct Case {
        double fraction, ms;
    };
    for (Case c : {Case{0.5, 50}, Case{0.9, 90}, Case{0.99, 99}, Case{1.0, 100}, Case{0.0, 1}}) {
        EXPECT_GE(s.PercentileMs(c.fraction), c.ms * 0.999) << c.fraction;
        EXPECT_LE(s.PercentileMs(c.fraction), c.ms * 1.011) << c.fraction;
    }
    EXPECT_DOUBLE_EQ(s.MaxMs(), 100);
    EXPECT_NEAR(s.MeanMs(), 50.5, 1e-9);
    EXPECT_EQ(s.maxDrawCalls(), 6);
    EXPECT_EQ(s.frames(), 100);

    // a stall beyond the histogram still counts, and the percentile never exceeds the maximum
    s.Add(30.0, 0);
    EXPECT_DOUBLE_EQ(s.MaxMs(), 30000);
    EXPECT_LE(s.PercentileMs(1.0), 30000);
    EXPECT_GT(s.PercentileMs(1.0), 9000);
}

TEST(FrameStats, RecentFramesRunFromTheOldest) {
    FrameStats s;
    for (int i = 0; i < FrameStats::kRecent + 5; ++i) s.Add(i / 1000.0, i);
    const int at = s.recentOffset();
    EXPECT_FLOAT_EQ(s.recentDrawCalls()[at], 5) << "the oldest kept is the sixth frame";
    EXPECT_FLOAT_EQ(s.recentDrawCalls()[(at + FrameStats::kRecent - 1) % FrameStats::kRecent], FrameStats::kRecent + 4);
    EXPECT_NEAR(s.recentMs()[at], 5, 1e-4);
}
