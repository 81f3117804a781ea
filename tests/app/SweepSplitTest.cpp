// A tuning sweep gives the same CSV, byte for byte, however it is split: one thread, several
// threads at once, or shards played apart and merged in order. scripts/tsan.sh runs this under
// ThreadSanitizer too: the threads' worlds may share nothing but the content read once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Sweep.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/ProjectSettings.h"

namespace {
// Five variants, a tapping and an idle player, seven game minutes each: the first guests and a
// track's maximum are reached, and the variants differ.
constexpr const char* kGrid = R"({"seed": 3, "samples": 5, "maxSeconds": 420,
    "strategies": ["income", "income-idle"],
    "fields": {"incomeInterval": {"from": 2, "to": 6}, "initGrowTime": {"values": [4, 5, 6]},
               "hairMaxCount": {"from": 8, "to": 10}}})";

std::string Played(const SweepGrid& grid, size_t begin, size_t end, unsigned threads) {
    SweepPlayer player;
    std::string why;
    EXPECT_TRUE(player.Prepare(grid, why)) << why;
    std::vector<SweepRow> rows;
    EXPECT_TRUE(player.Play(begin, end, threads, rows, why)) << why;
    return SweepCsv(grid, rows, begin == 0);
}
}  // namespace

TEST(SweepSplit, ThreadsAndShardsGiveTheSameCsv) {
    App::SetDebugBuild(false);
    App::SetAssetFolder(SALON_ASSET_DIR);
    Log::SetConsole(false);
    Log::SetCapture(false);  // the threads would fill one capture
    ASSERT_TRUE(ProjectSettings::LoadDefault());
    SweepGrid grid;
    std::string why;
    ASSERT_TRUE(ParseSweepGrid(kGrid, grid, why)) << why;
    const size_t n = grid.VariantCount();
    const std::string alone = Played(grid, 0, n, 1);
    EXPECT_EQ(Played(grid, 0, n, 4), alone);
    std::string shards;
    for (size_t k = 1; k <= 3; ++k) {
        size_t begin, end;
        ShardRange(n, k, 3, begin, end);
        shards += Played(grid, begin, end, 2);
    }
    EXPECT_EQ(shards, alone);
    // the rows say something: a second guest in every variant, and not all variants alike. Three
    // of the five hold fewer strands than the screen's maximum of 10 (hairMaxCount 9): the bot
    // stops buying strands at the manager's maximum, as the purchase does, instead of waiting on
    // a button that refuses
    std::vector<SweepRow> rows;
    ASSERT_TRUE(ReadSweepCsv(alone, grid, rows, why)) << why;
    ASSERT_EQ(rows.size(), n);
    for (const SweepRow& r : rows) EXPECT_GT(r.plays[0].milestones.guestAt[2], 0) << "variant " << r.variant;
    EXPECT_NE(rows[0].plays[0].milestones.guestAt[2], rows[1].plays[0].milestones.guestAt[2]);
    EXPECT_EQ(SweepCsv(grid, rows), alone);  // the CSV reads back as written
}
