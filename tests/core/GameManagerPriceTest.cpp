// The four prices are exact single-precision results: a power computed in double instead would be
// off by one in places (income level 7 at three guests), and the guest price passes the 32-bit
// range at four guests.
#include <gtest/gtest.h>

#include <climits>

#include "core/GameManager.h"

namespace {
struct Track {
    const char* name;
    float base, scale;
    int oneGuest[10];
    int threeGuests[10];
};

const Track kTracks[] = {
    {"hair", 1.35f, 15.0f,
     {20, 27, 36, 49, 67, 90, 122, 165, 223, 301},
     {202500, 273375, 369056, 498225, 672605, 908016, 1225822, 1654860, 2234062, 3015984}},
    {"grow speed", 1.31f, 15.2f,
     {19, 26, 34, 44, 58, 76, 100, 131, 172, 226},
     {199119, 260847, 341709, 447639, 586408, 768194, 1006334, 1318298, 1726971, 2262332}},
    {"income", 1.33f, 15.0f,
     {19, 26, 35, 46, 62, 83, 110, 146, 195, 259},
     {199500, 265335, 352895, 469351, 624237, 830235, 1104213, 1468603, 1953242, 2597812}},
};

TEST(GameManagerPrice, TrackPricesAtOneAndThreeGuestsForLevelsOneToTen) {
    for (const Track& t : kTracks)
        for (int level = 1; level <= 10; ++level) {
            EXPECT_EQ(GameManager::TrackPrice(t.base, t.scale, level, 1), t.oneGuest[level - 1])
                << t.name << " level " << level;
            EXPECT_EQ(GameManager::TrackPrice(t.base, t.scale, level, 3), t.threeGuests[level - 1])
                << t.name << " level " << level << " at three guests";
        }
}

TEST(GameManagerPrice, ManagerRepricesEachTrackFromItsLevelAndTheGuestCount) {
    GameManager gm;
    gm.currentGuestCount = 2;
    gm.currentHairCount = 1;
    gm.currentGrowSpeedLevel = 1;
    gm.currentIncomeLevel = 1;
    EXPECT_EQ(gm.CalculateUpHairMoney(), 2025);
    EXPECT_EQ(gm.CalculateUpGrowSpeedMoney(), 1991);
    EXPECT_EQ(gm.CalculateUpIncomeMoney(), 1995);
    EXPECT_EQ(gm.CalculateUpGuestCountMoney(), 250000);
    EXPECT_EQ(gm.currentAddHairLevelMoney, 2025);
    EXPECT_EQ(gm.currentUpGrowLevelMoney, 1991);
    EXPECT_EQ(gm.currentUpIncomeLevelMoney, 1995);
    EXPECT_EQ(gm.currentAddGuestMoney, 250000);
}

TEST(GameManagerPrice, GuestPriceGrowsHundredfoldAndStopsAtTheIntegerBound) {
    const struct {
        int guests;
        int price;
    } cases[] = {{1, 2500}, {2, 250000}, {3, 25000000}, {4, INT_MAX}, {5, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::GuestPrice(c.guests), c.price) << c.guests << " guests";
}

TEST(GameManagerPrice, TruncationTowardZeroWithTheBoundsOfThirtyTwoBits) {
    const struct {
        float in;
        int out;
    } cases[] = {{19.99f, 19},         {-19.99f, -19},      {2147483520.0f, 2147483520}, {2147483648.0f, INT_MAX},
                 {1e20f, INT_MAX},     {-1e20f, INT_MIN},   {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::TruncateToInt(c.in), c.out) << c.in;
    // A track price past the range (hair level 10 at four guests is 301,598,400; level 10 with five
    // guests would be 30 billion) takes the bound too.
    EXPECT_EQ(GameManager::TrackPrice(1.35f, 15.0f, 10, 5), INT_MAX);
}
}  // namespace
