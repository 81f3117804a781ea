// An hour of headless play with the real game: a player who buys whatever the purse allows every
// few seconds. Running tweens stay bounded and gold only grows between purchases.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tween/TweenEngine.h"
#include "salon/SalonGame.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

namespace {

TEST(SalonLongRun, AnHourOfPlayKeepsTweensBoundedAndGoldGrowingBetweenPurchases) {
    SalonGame g;
    g.h.step = 1.f / 30.f;
    ASSERT_TRUE(g.Launch());
    MainMenuPanel::Instance()->OnTapToStartPressed();
    GameManager& gm = g.gm();
    UpgradePanel* panel = UpgradePanel::Instance();
    ASSERT_NE(panel, nullptr);
    TweenEngine& tweens = TweenEngine::Of(g.h.world());

    const int framesPerSecond = 30;
    const int total = 3600 * framesPerSecond;
    const int quarter = total / 4;
    int peak[4] = {0, 0, 0, 0};
    int purchases = 0, drops = 0, firstDrop = -1;
    for (int f = 0; f < total; ++f) {
        if (f % (5 * framesPerSecond) == 0) {
            const int before = gm.gold;
            if (gm.currentHairCount < gm.hairMaxCount && gm.gold >= gm.currentAddHairLevelMoney) panel->AddHair();
            else if (gm.currentGrowSpeedLevel < gm.maxGrowSpeedLevel && gm.gold >= gm.currentUpGrowLevelMoney) panel->AddGrowSpeed();
            else if (gm.currentIncomeLevel < gm.maxIncomeLevel && gm.gold >= gm.currentUpIncomeLevelMoney) panel->AddIncome();
            else if (gm.currentGuestCount < 4 && gm.currentHairCount == gm.hairMaxCount &&
                     gm.currentGrowSpeedLevel == gm.maxGrowSpeedLevel && gm.currentIncomeLevel == gm.maxIncomeLevel &&
                     gm.gold >= gm.currentAddGuestMoney)
                panel->AddNewGuest();
            if (gm.gold != before) ++purchases;
        }
        const int before = gm.gold;
        g.h.Frames(1);
        if (gm.gold < before && drops++ == 0) firstDrop = f;
        peak[f / quarter] = std::max(peak[f / quarter], tweens.AliveCount());
    }
    EXPECT_EQ(drops, 0) << "gold fell in frame " << firstDrop;
    EXPECT_GT(purchases, 30);
    EXPECT_GE(gm.currentGuestCount, 2);
    EXPECT_GT(gm.gold, 0);
    // Once the salon has filled, the live tweens of the last quarter hour stay within what the
    // guests' cycles need; nothing piles up.
    EXPECT_LE(peak[3], 200);
    EXPECT_LE(peak[3], peak[1] + 100) << peak[0] << " " << peak[1] << " " << peak[2] << " " << peak[3];
    RecordProperty("guests", gm.currentGuestCount);
    RecordProperty("peakTweens", peak[3]);
}

}  // namespace
