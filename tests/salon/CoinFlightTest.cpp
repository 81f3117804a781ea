// The coins a reward sends to the gold counter land in the frame the reward's gold is credited,
// and the counter punches from then on; the purse changes when and as it did without them.
#include <gtest/gtest.h>

#include "platform/object/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "salon/CoinFlight.h"
#include "salon/GoldHUD.h"
#include "salon/SalonGame.h"
#include "screens/MainMenuPanel.h"

TEST(CoinFlight, CoinsLandWithTheCreditAndTheCounterPunches) {
    SalonGame g;
    SalonGame::Saved(1, 1, 1, 1, 100);
    ASSERT_TRUE(g.Launch());
    MainMenuPanel::Instance()->OnTapToStartPressed();
    g.h.Frames(30);
    CoinFlight* flight = CoinFlight::Of(g.h.world());
    ASSERT_NE(flight, nullptr);
    GoldHUD* hud = g.guest(1)._goldHUD.Get();
    ASSERT_NE(hud, nullptr);
    Transform* counter = flight->punch.Get();
    ASSERT_NE(counter, nullptr);
    const int before = g.gm().gold;
    hud->ShowGold(2.5f);
    int frames = 0;
    bool inFlight = false;
    while (g.gm().gold == before && frames < 120) {
        g.h.Frames(1);
        ++frames;
        for (const auto& c : flight->coins)
            if (c && c->color.a > 0) inFlight = true;
        if (g.gm().gold == before) {
            EXPECT_FLOAT_EQ(counter->localScale().x, 1.f) << "no punch before the credit";
        }
    }
    ASSERT_EQ(g.gm().gold, before + 3) << "the reward's credit: the income rounded up";
    EXPECT_NEAR(frames, 30, 1) << "half a second after the reward shows, as without coins";
    EXPECT_TRUE(inFlight) << "coins were on their way";
    for (const auto& c : flight->coins) EXPECT_EQ(c->color.a, 0.f) << "every coin has landed";
    g.h.Frames(4);
    EXPECT_GT(counter->localScale().x, 1.02f) << "the counter punches on landing";
    g.h.Seconds(1);
    EXPECT_FLOAT_EQ(counter->localScale().x, 1.f) << "and settles back";
}

// The coins' flights read the paths the component keeps: removing the component mid-flight ends
// them with it, and the coins stay where they were.
TEST(CoinFlight, FlightsEndWithTheComponent) {
    SalonGame g;
    SalonGame::Saved(1, 1, 1, 1, 100);
    ASSERT_TRUE(g.Launch());
    MainMenuPanel::Instance()->OnTapToStartPressed();
    g.h.Frames(30);
    CoinFlight* flight = CoinFlight::Of(g.h.world());
    ASSERT_NE(flight, nullptr);
    std::vector<Ref<Image>> coins = flight->coins;
    g.guest(1)._goldHUD->ShowGold(2.5f);
    g.h.Frames(10);
    Destroy(flight);
    g.h.Frames(30);  // would have moved the coins through the gone component's paths
    for (const auto& c : coins) EXPECT_NE(c.Get(), nullptr) << "the coins themselves stay";
}
