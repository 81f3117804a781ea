// What a sweep's rows are read as: the plays closest to a target (nearest first, a play that misses
// a named milestone left out) and the heat map (a cell per value pair, grey where the measure was
// not reached, the closest plays of the map's strategy ringed).
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "app/SweepMap.h"
#include "platform/base/Json.h"

namespace {
// Three variants of incomeInterval x initGrowTime, played by a tapping and an idle player.
struct Fixture {
    SweepGrid grid;
    std::vector<SweepRow> rows;
    Fixture() {
        std::string why;
        EXPECT_TRUE(ParseSweepGrid(R"({"strategies": ["income", "income-idle"],
            "fields": {"incomeInterval": {"values": [2, 3, 4]}, "initGrowTime": {"values": [6]}}})", grid, why)) << why;
        const Tuning base = SceneTuning(JsonValue{});
        // guest 4 at 20, 25 and (never) minutes for the tapping player; the idle one 25 % slower
        const double guest4[] = {1200, 1500, -1};
        for (size_t i = 0; i < 3; ++i) {
            SweepRow r;
            r.variant = i;
            r.tuning = grid.Variant(i, base);
            for (double slower : {1.0, 1.25}) {
                SweepPlay p;
                p.milestones.guestAt[4] = guest4[i] < 0 ? -1 : guest4[i] * slower;
                p.milestones.capAt = guest4[i] < 0 ? -1 : 1.5 * guest4[i] * slower;
                p.purchases = 100;
                r.plays.push_back(p);
            }
            rows.push_back(r);
        }
    }
};
}  // namespace

TEST(SweepMap, ClosestPlaysComeNearestFirstAndMissesAreLeftOut) {
    Fixture f;
    std::vector<TargetTerm> target;
    std::string why;
    ASSERT_TRUE(ParseTarget("guest4=25m", target, why)) << why;
    const std::vector<Closest> closest = ClosestPlays(f.grid, f.rows, target, 10);
    ASSERT_EQ(closest.size(), 4u);  // variant 2 never seats a fourth guest
    // two plays at 25m exactly, ties by variant: variant 0's idle player, then variant 1's tapping one
    EXPECT_EQ(closest[0].row, 0u);
    EXPECT_EQ(closest[0].strategy, 1u);
    EXPECT_EQ(closest[1].row, 1u);
    EXPECT_EQ(closest[1].strategy, 0u);
    EXPECT_DOUBLE_EQ(closest[1].distance, 0);
    EXPECT_NEAR(closest[2].distance, 0.2, 1e-12);  // variant 0 tapping, 20m: a fifth short
    EXPECT_EQ(ClosestPlays(f.grid, f.rows, target, 2).size(), 2u);
    // the taps' worth: the tapping player saves a fifth of the idle one's time to the full purse
    EXPECT_NEAR(MeasureOf(f.grid, f.rows[0], 0, Measure::TapsWorth), 20, 1e-9);
    EXPECT_TRUE(std::isnan(MeasureOf(f.grid, f.rows[0], 1, Measure::TapsWorth)));  // idle: none
    ASSERT_TRUE(ParseTarget("taps=20%", target, why)) << why;
    EXPECT_EQ(ClosestPlays(f.grid, f.rows, target, 10).size(), 2u);
    const std::string text = ClosestText(f.grid, f.rows, target, ClosestPlays(f.grid, f.rows, target, 1));
    EXPECT_EQ(text, "variant 0 (income): incomeInterval 2 initGrowTime 6 -> taps 20% (distance 0.000)\n");
}

TEST(SweepMap, TheMapHasACellPerValueGreyForMissesAndRingsTheClosest) {
    Fixture f;
    std::vector<TargetTerm> target;
    std::string why;
    ASSERT_TRUE(ParseTarget("guest4=20m", target, why)) << why;
    const std::vector<Closest> closest = ClosestPlays(f.grid, f.rows, target, 1);
    const std::string svg = SweepSvg(f.grid, f.rows, target, closest, "test");
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_EQ(count("class=\"miss\""), 1u);  // variant 2's cell
    EXPECT_EQ(count("class=\"ring\""), 1u);  // variant 0, of the map's strategy
    EXPECT_NE(svg.find("time to guest 4 by incomeInterval and initGrowTime"), std::string::npos);
    EXPECT_NE(svg.find("variant 0 (income): incomeInterval 2 initGrowTime 6 -&gt; guest4 20m00s"), std::string::npos);
}
