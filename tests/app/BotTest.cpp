// The bot's strategies by key, and milestone times as the autoplay summary and the report print
// them: rounded to the nearest second, minutes from one minute on.
#include <gtest/gtest.h>

#include "app/Bot.h"

TEST(Bot, MilestoneTimesAreRoundedToTheNearestSecond) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{-1, "-"}, {0, "0 s"}, {0.49, "0 s"}, {44.5, "45 s"}, {59.4, "59 s"}, {59.5, "1m00s"},
                 {211.4, "3m31s"}, {211.6, "3m32s"}, {3599.7, "60m00s"}};
    for (const auto& c : cases) EXPECT_EQ(MilestoneTime(c.seconds), c.text) << c.seconds;
}

TEST(Bot, AutoplaysDefaultIsTheCheapestAffordableWithAQuarterSecondTapAndTheReportHasTheOthers) {
    const Strategy& first = Strategies().front();
    EXPECT_EQ(first.key, "affordable");
    EXPECT_EQ(first.buying, Strategy::Buying::CheapestAffordable);
    EXPECT_EQ(first.tapEvery, 0.25);
    for (const Strategy& s : Strategies()) EXPECT_EQ(FindStrategy(s.key), &s);
    EXPECT_EQ(FindStrategy("fastest"), nullptr);
    std::vector<Strategy> report = ReportStrategies();
    ASSERT_EQ(report.size(), Strategies().size() - 1);
    for (const Strategy& s : report) EXPECT_NE(s.key, first.key);
}
