// A sweep's grid: what a file may say (each wrong one refused with a line naming what is wrong),
// the variants it stands for (the same for a seed and an index, whatever else is asked), the
// tunings the game cannot play, and the target curve's terms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/SweepGrid.h"
#include "app/SweepMap.h"
#include "platform/base/Json.h"

namespace {
// One refused text and a part of the message it must give. The target test at the end uses it too,
// with a target in the grid member.
struct Bad {
    const char* grid;
    const char* says;
};
}  // namespace

TEST(SweepGrid, AWrongGridIsRefusedWithWhatIsWrong) {
    // Each row is meant to fail on one fault, named by a part of the message. In the second row a
    // closing brace is missing. A step of 1e-6 from 1 to 3 makes about 2,000,000 steps, over the
    // 1,000,000 allowed for a field. In the last row no field is too long by itself, but 1000 ×
    // 1000 × 100 gives 100,000,000 combinations against a limit of 10,000,000; its hairMaxCount
    // needs no step because it is a whole-number field.
    const Bad cases[] = {
        {"[1, 2]", "must be a JSON object"},
        {"{\"fields\": {\"incomeInterval\": {\"values\": [1]}}", "not JSON"},
        {"{}", "\"fields\" must be an object naming at least one tuning field"},
        {"{\"fields\": {\"goldRate\": {\"values\": [1]}}}", "\"goldRate\" is not a tuning field of the game manager"},
        {"{\"fields\": {\"incomeInterval\": {\"values\": []}}}", "values must be a list of at least one number"},
        {"{\"fields\": {\"hairMaxCount\": {\"values\": [2.5]}}}", "must be a whole number (hairMaxCount is an int field)"},
        {"{\"fields\": {\"incomeInterval\": {\"from\": 3, \"to\": 1, \"step\": 1}}}", "from (3) is above to (1)"},
        {"{\"fields\": {\"incomeInterval\": {\"from\": 1, \"to\": 3}}}", "a grid needs a \"step\""},
        {"{\"fields\": {\"incomeInterval\": {\"from\": 1, \"to\": 3, \"step\": 0}}}", "step must be above 0"},
        {"{\"fields\": {\"incomeInterval\": {\"from\": 1, \"to\": 3, \"step\": 1e-6}}}", "steps; at most 1000000"},
        {"{\"fields\": {\"incomeInterval\": {\"values\": [1e12]}}}", "magnitude up to 1e9"},
        {"{\"fields\": {\"incomeInterval\": {\"values\": [1], \"from\": 1, \"to\": 2}}}", "both a list"},
        {"{\"fields\": {\"incomeInterval\": {\"value\": [1]}}}", "unknown member \"value\""},
        {"{\"field\": {}}", "unknown member \"field\""},
        {"{\"seed\": -1, \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "seed must be a whole number"},
        {"{\"samples\": 2.5, \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "samples must be a whole number"},
        {"{\"maxSeconds\": 0, \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "maxSeconds must be game seconds above 0"},
        {"{\"strategies\": [\"fastest\"], \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "\"fastest\" is not a strategy"},
        {"{\"strategies\": [\"income\", \"income\"], \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "listed twice"},
        {"{\"map\": {\"x\": \"initGrowTime\"}, \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "map.x: \"initGrowTime\" is not one of the grid's fields"},
        {"{\"map\": {\"measure\": \"gold\"}, \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "\"gold\" is not a measure"},
        {"{\"map\": {\"strategy\": \"cheapest\"}, \"strategies\": [\"income\"], \"fields\": {\"incomeInterval\": {\"values\": [1]}}}", "not one of the sweep's strategies"},
        {"{\"fields\": {\"initGrowTime\": {\"from\": 1, \"to\": 1000, \"step\": 1}, \"incomeInterval\": {\"from\": 1, \"to\": 1000, \"step\": 1}, \"hairMaxCount\": {\"from\": 1, \"to\": 100}}}", "at most 10000000"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.grid);
        SweepGrid grid;
        // The grid and the message are new for each row, so nothing parsed earlier can affect the
        // result.
        std::string why;
        EXPECT_FALSE(ParseSweepGrid(c.grid, grid, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(SweepGrid, VariantIDependsOnlyOnTheSeedAndI) {
    // An empty JSON value names no tuning field, so the base holds the default tuning, with an
    // initGrowTime of 6.
    const Tuning base = SceneTuning(JsonValue{});
    SweepGrid grid;
    std::string why;
    // a full grid: the combinations in order, the last field fastest, the rest as the scene has them
    ASSERT_TRUE(ParseSweepGrid(R"({"fields": {"hairMaxCount": {"from": 8, "to": 10}, "incomeInterval": {"from": 1, "to": 2, "step": 0.5}}})",
                               grid, why)) << why;
    // Three strand counts (8, 9, 10) times three intervals (1, 1.5, 2) give nine variants.
    ASSERT_EQ(grid.VariantCount(), 9u);
    // A Tuning is indexed by field: 0 is hairMaxCount, 1 initHairCount, 5 initGrowTime and 7
    // incomeInterval. With the last field fastest, variant i takes strand count number i / 3 and
    // interval number i % 3, so variant 1 is 8 and 1.5, variant 3 is 9 and 1, and variant 8 is 10
    // and 2.
    EXPECT_EQ(grid.Variant(0, base)[0], 8);
    EXPECT_EQ(grid.Variant(1, base)[7], 1.5);
    EXPECT_EQ(grid.Variant(3, base)[0], 9);
    EXPECT_EQ(grid.Variant(8, base)[7], 2);
    EXPECT_EQ(grid.Variant(8, base)[5], 6);  // initGrowTime untouched
    // random draws: the same for a seed and an index, whatever the sample count; other seeds differ
    SweepGrid a, b, c;
    // Giving "samples" turns the grid into random draws, and a from-to range then needs no step
    // even for a field that is not whole. The %d is filled in twice, so a and b differ in nothing
    // but their sample count.
    const char* draws = R"({"seed": 7, "samples": %d, "fields": {"incomeInterval": {"from": 1, "to": 4}, "initHairCount": {"from": 1, "to": 3},
                           "initGrowTime": {"values": [4, 6]}}})";
    char text[512];
    std::snprintf(text, sizeof text, draws, 1000);
    ASSERT_TRUE(ParseSweepGrid(text, a, why)) << why;
    std::snprintf(text, sizeof text, draws, 20);
    ASSERT_TRUE(ParseSweepGrid(text, b, why)) << why;
    // The first "7" in the text is the seed's, so this changes the seed to 8 and leaves the rest
    // alone. It starts from the 20-sample text, which makes c comparable with b.
    ASSERT_TRUE(ParseSweepGrid(std::string(text).replace(std::string(text).find("7"), 1, "8"), c, why)) << why;
    // The whole values drawn are 1 to 3, so they index seenWhole directly and element 0 stays
    // unused.
    int differ = 0, seenWhole[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 1000; ++i) {
        const Tuning t = a.Variant(i, base);
        // Grids b and c have only 20 samples, so the comparisons stop there while the range checks
        // go on through all 1000 of a's.
        if (i < 20) {
            EXPECT_EQ(t, b.Variant(i, base)) << i;
            differ += t != c.Variant(i, base);
        }
        EXPECT_GE(t[7], 1);
        EXPECT_LE(t[7], 4);
        EXPECT_EQ(t[7], static_cast<double>(static_cast<float>(t[7])));  // as the float field holds it
        // ASSERT rather than EXPECT, because the value is used as an index on the next line and
        // one outside 1 to 3 could write past the array.
        ASSERT_TRUE(t[1] == 1 || t[1] == 2 || t[1] == 3) << t[1];
        ++seenWhole[static_cast<int>(t[1])];
        EXPECT_TRUE(t[5] == 4 || t[5] == 6);
    }
    // A few of the 20 could agree by chance, so not all are required to differ. Likewise an even
    // draw gives each whole value about 333 of 1000, and 250 leaves room for the spread; with a
    // fixed seed the counts are the same on every run.
    EXPECT_GT(differ, 15);
    for (int v = 1; v <= 3; ++v) EXPECT_GT(seenWhole[v], 250) << v;  // every whole value drawn, evenly
}

TEST(SweepGrid, TuningsTheGameCannotPlayAreNamed) {
    const Tuning base = SceneTuning(JsonValue{});
    const SweepLimits limits{4, 12};  // more strands than the screen's maximum: the screen's rule decides
    // The unchanged base has to pass first, otherwise the refusals below could come from the base
    // and not from the altered field.
    EXPECT_EQ(CheckTuning(base, limits), "");
    struct Case {
        const char* field;
        double value;
        const char* says;
    };
    // The limits are 4 guests and 12 strands, and the strand limit is tested before the screen's
    // rule: 13 strands break the first, while 11 pass it and are stopped by the level limit of 10.
    // Several rows break a rule between fields and not a range of their own, such as
    // growSpeedInterval, which is judged by the grow time left at the top level.
    const Case cases[] = {
        {"hairMaxCount", 13, "hairMaxCount 13: a guest has 1 to 12 strands"},
        {"hairMaxCount", 11, "hairMaxCount 11: the upgrade screen stops a track at level 10"},
        {"hairMaxCount", 0, "hairMaxCount 0"},
        {"maxIncomeLevel", 12, "maxIncomeLevel 12: the upgrade screen stops a track at level 10"},
        {"initHairCount", 0, "initHairCount 0: a guest starts with 1 strand"},
        {"initGrowSpeedLevel", 11, "initGrowSpeedLevel 11"},
        {"growSpeedInterval", 0.6, "the grow time at the top level would be"},
        {"initGrowTime", 0, "initGrowTime 0: the grow time must be above 0 s"},
        {"initIncomeLevel", -1, "initIncomeLevel -1"},
        {"incomeInterval", 0, "with no income per strand"},
        {"initGuestCount", 5, "the salon seats 1 to 4 guests"},
    };
    for (const Case& c : cases) {
        // Every row alters its own copy of the base, so exactly one field is out of place.
        Tuning t = base;
        t[static_cast<size_t>(TuningFieldIndex(c.field))] = c.value;
        EXPECT_NE(CheckTuning(t, limits).find(c.says), std::string::npos) << c.field << ": " << CheckTuning(t, limits);
    }
}

TEST(SweepGrid, TargetTermsReadTimesPercentagesAndCounts) {
    std::vector<TargetTerm> terms;
    std::string why;
    ASSERT_TRUE(ParseTarget("guest4=20m, cap=1h, hair=1m30s, taps=15%, purchases=100, guest2=90", terms, why)) << why;
    ASSERT_EQ(terms.size(), 6u);
    // Times become seconds: 20m is 1200, 1h is 3600 and 1m30s is 90, and a bare 90 is already
    // seconds. A percentage keeps its number, so 15% is 15 and not 0.15. The terms stay in the
    // order they were written.
    const double want[] = {1200, 3600, 90, 15, 100, 90};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(terms[i].value, want[i]) << i;
    // "1m30" is refused because the 30 has no unit, though a number standing alone is accepted. A
    // key may appear once even if its values differ, and a doubled comma is an empty term, not
    // something to skip.
    const Bad cases[] = {
        {"guest5=20m", "KEY one of guest2"}, {"guest4", "the form is KEY=VALUE"}, {"guest4=20x", "a game time such as"},
        {"guest4=1m30", "a game time such as"}, {"taps=lots", "a percentage"}, {"guest4=1m,guest4=2m", "named twice"},
        {"guest4=1m,,cap=2m", "an empty term"}, {"purchases=-3", "a count"},
    };
    for (const Bad& c : cases) {
        // The terms and the message are reused from row to row, so only the return value and the
        // new message say anything about a refused target.
        EXPECT_FALSE(ParseTarget(c.grid, terms, why)) << c.grid;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.grid << ": " << why;
    }
}
