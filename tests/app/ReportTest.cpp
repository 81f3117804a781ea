// The economy report on the game's own scene and configuration: the table's shape, the order of its
// milestones, and the gold every strategy must pay to reach the second guest, worked out by hand.
#include <gtest/gtest.h>

#include "app/Report.h"
#include "platform/base/App.h"
#include "platform/object/ProjectSettings.h"

namespace {
struct ReportRun : testing::Test {
    void SetUp() override {
        App::SetAssetFolder(SALON_ASSET_DIR);
        ASSERT_TRUE(ProjectSettings::LoadDefault());
    }
};
}  // namespace

TEST_F(ReportRun, MilestonesComeInOrderAndTappingComesFirst) {
    ReportOptions opt;
    opt.maxSeconds = 3 * 3600;
    std::vector<StrategyResult> results;
    for (const Strategy& s : ReportStrategies()) {
        StrategyResult r;
        std::string why;
        ASSERT_TRUE(PlayStrategy(s, opt, r, why)) << why;
        results.push_back(std::move(r));
    }
    ASSERT_EQ(results.size(), 4u);
    for (const StrategyResult& r : results) {
        SCOPED_TRACE(r.strategy.name);
        const BotMilestones& m = r.milestones;
        EXPECT_LT(m.guestAt[1], 0.1) << "the first guest sits there from the first frame";
        EXPECT_LT(m.guestAt[1], m.guestAt[2]);
        EXPECT_LT(m.guestAt[2], m.guestAt[3]);
        EXPECT_LT(m.guestAt[3], m.guestAt[4]);
        EXPECT_LT(m.guestAt[4], m.capAt) << "the purse fills only once every seat is taken";
        // a track shows its maximum before the second guest can be bought: that needs all three at maximum
        for (double at : m.trackMaxAt) {
            EXPECT_GT(at, 0);
            EXPECT_LT(at, m.guestAt[2]);
        }
        // Each guest needs the three tracks from level 1 to 10 (27 purchases) and then the guest.
        EXPECT_EQ(m.purchasesToGuest[2], 28);
        EXPECT_EQ(m.purchasesToGuest[3], 56);
        EXPECT_EQ(m.purchasesToGuest[4], 84);
        // By hand: trunc((base^L × scale) × 100^0) for L = 1..9 on each track, single precision —
        // hair 1.35 × 15: 20+27+36+49+67+90+122+165+223 = 799; speed 1.31 × 15.2:
        // 19+26+34+44+58+76+100+131+172 = 660; income 1.33 × 15: 19+26+35+46+62+83+110+146+195 = 722;
        // then the second guest, 100^0 × 2500. 799 + 660 + 722 + 2500 = 4681.
        EXPECT_EQ(m.spentToGuest[2], 4681);
        // the samples: time moves on, purchases only grow, the table's row matches the samples' end
        ASSERT_FALSE(r.samples.empty());
        for (size_t i = 1; i < r.samples.size(); ++i) {
            EXPECT_GT(r.samples[i].time, r.samples[i - 1].time);
            EXPECT_GE(r.samples[i].purchases, r.samples[i - 1].purchases);
            EXPECT_GE(r.samples[i].earned, r.samples[i - 1].earned);
        }
        EXPECT_FALSE(r.config.empty());
    }
    // Tapping speeds the guests up: with the same buying rule, the tapping player is ahead.
    for (int rule = 0; rule < 2; ++rule) {
        const BotMilestones& taps = results[static_cast<size_t>(rule)].milestones;
        const BotMilestones& idle = results[static_cast<size_t>(rule) + 2].milestones;
        EXPECT_LT(taps.guestAt[4], idle.guestAt[4]) << results[static_cast<size_t>(rule)].strategy.name;
        EXPECT_LT(taps.capAt, idle.capAt);
    }

    const std::string table = ReportTable(results);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5) << "a heading and a row a strategy:\n" << table;
    EXPECT_NE(table.find("4681"), std::string::npos) << table;
    EXPECT_NE(table.find("time to guest 1's hair max"), std::string::npos) << table;
    const std::string svg = ReportSvg(results, "test", ReportFooter(opt));
    EXPECT_NE(svg.find("Tap model: "), std::string::npos);
    EXPECT_NE(svg.find("Seed 1,"), std::string::npos);
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos) << "the lines differ by more than colour";
    // One CSV row per strategy and sample, after a heading.
    const std::string csv = ReportCsv(results);
    size_t samples = 0;
    for (const StrategyResult& r : results) samples += r.samples.size();
    EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), samples + 1);
    EXPECT_EQ(csv.rfind("strategy,game_seconds,gold_in_purse,", 0), 0u);
    EXPECT_EQ(ReportCsvPath("out/r.svg"), "out/r.csv");
    EXPECT_EQ(ReportCsvPath("report"), "report.csv");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 10, true);
    EXPECT_EQ(svg.find("polyline") != std::string::npos, true);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}
