// The floating reward, the strands' cut effects and the guests' content, with the real salon
// content.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/anim/Animator.h"
#include "platform/object/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "salon/GoldHUD.h"
#include "salon/Hair.h"
#include "salon/SalonGame.h"
#include "salon/Scissor.h"
#include "screens/MainMenuPanel.h"

namespace {

// Counts the whole frames after which `position` seconds have passed: at a step of 0.25, 0.5 gives
// 2 and 0.6 gives 3. The two small subtractions keep a quotient that rounding leaves just above a
// whole number from costing an extra frame.
int FramesTo(double position, float step) { return static_cast<int>(std::ceil((position - 1e-9) / step - 1e-6)); }

class SalonParts : public ::testing::Test {
protected:
    SalonGame g;
    void SetUp() override {
        // The save has to be written before Launch, which starts from it. The last argument is the
        // purse: the gold expected in the tests below counts up from these 10.
        SalonGame::Saved(1, 1, 1, 1, 10);
        ASSERT_TRUE(g.Launch());
        MainMenuPanel::Instance()->OnTapToStartPressed();
        g.h.Frames(1);
    }
};

TEST_F(SalonParts, RewardRisesCreditsHalfWayFadesAndComesToRest) {
    GoldHUD& hud = *g.guest(1)._goldHUD.Get();
    EXPECT_EQ(hud.goldText->color.a, 0.f);
    EXPECT_EQ(hud.goldImage->color.a, 0.f);
    EXPECT_FLOAT_EQ(hud.transform()->localPosition().y, GoldHUD::kRestHeight);
    hud.ShowGold(0.5f);
    EXPECT_EQ(hud.goldText->text, "+ " + GameManager::FormatMoneyValue(0.5f, false));
    const float dt = g.h.step;
    g.h.Frames(FramesTo(0.5, dt));
    EXPECT_EQ(g.gm().gold, 11) << "0.5 is credited as 1";
    EXPECT_FLOAT_EQ(hud.transform()->localPosition().y, 1.f);
    EXPECT_FLOAT_EQ(hud.goldText->color.a, 1.f);
    // Both counts run from the moment of ShowGold, so their difference lands on the right frame.
    // Rounding the 1.0 in between by itself could overshoot: at a step of 0.4 the marks are frames
    // 2 and 4, but FramesTo(1.0) is 3.
    g.h.Frames(FramesTo(1.5, dt) - FramesTo(0.5, dt));
    EXPECT_EQ(hud.goldText->color.a, 0.f);
    EXPECT_EQ(hud.goldImage->color.a, 0.f);
    EXPECT_NEAR(hud.transform()->localPosition().y, 1.f, 1e-4) << "the drop only starts now";
    g.h.Frames(FramesTo(1.8, dt) - FramesTo(1.5, dt));
    EXPECT_FLOAT_EQ(hud.transform()->localPosition().y, GoldHUD::kRestHeight);
    // Still 10 + 1: the credit falls once, half way, and neither the fade nor the drop adds to it.
    EXPECT_EQ(g.gm().gold, 11);
}

TEST_F(SalonParts, TwoRewardsInOneFrameCreditTwice) {
    GoldHUD& a = *g.guest(1)._goldHUD.Get();
    a.ShowGold(2.5f);
    // Shown before a frame has run, so the second reward must not replace the first one's pending
    // credit. Each amount is rounded up by itself: 3 + 251 makes 264 with the starting 10, where
    // rounding the sum 252.7 would give 263.
    a.ShowGold(250.2f);
    g.h.Seconds(0.6);
    EXPECT_EQ(g.gm().gold, 10 + 3 + 251);
}

TEST_F(SalonParts, CreditsBeyondTheIntRangeFillThePurseToItsBoundAndNoFurther) {
    // a tuning with a large income: the fourth guest's credit is 2.5e9, then one of infinity
    GoldHUD& a = *g.guest(1)._goldHUD.Get();
    // Two steps could overflow here: turning 2.5e9 into an int, whose top is 2147483647, and
    // adding the result to the 10 already in the purse.
    a.ShowGold(2.5e9f);
    g.h.Seconds(0.6);
    EXPECT_EQ(g.gm().gold, INT_MAX);
    a.ShowGold(std::numeric_limits<float>::infinity());
    // NaN compares false with every bound, so a plain clamp can let it through; the full purse
    // must neither shrink nor wrap to a negative amount.
    a.ShowGold(std::numeric_limits<float>::quiet_NaN());
    g.h.Seconds(0.6);
    EXPECT_EQ(g.gm().gold, INT_MAX);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), INT_MAX) << "and that is what is saved";
}

TEST(Mathf, WholeNumberConversionsSaturateInsteadOfOverflowing) {
    // 2147483520 is the largest float below 2^31, so it must come through unclamped, while -2^31
    // is exactly INT_MIN. NaN becomes 0. Both halves round to 0, which rules out rounding halves
    // away from zero.
    struct Case {
        float v;
        int ceil, floor, round;
    } cases[] = {{2.5e9f, INT_MAX, INT_MAX, INT_MAX},     {-2.5e9f, INT_MIN, INT_MIN, INT_MIN},
                 {3e38f, INT_MAX, INT_MAX, INT_MAX},      {-std::numeric_limits<float>::infinity(), INT_MIN, INT_MIN, INT_MIN},
                 {std::nanf(""), 0, 0, 0},                {2147483520.f, 2147483520, 2147483520, 2147483520},
                 {-2147483648.f, INT_MIN, INT_MIN, INT_MIN}, {0.5f, 1, 0, 0},
                 {-0.5f, 0, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
    }
}

TEST_F(SalonParts, CutEffectsTakeTheirStrandsColourAndPlayAtTheCut) {
    Customer& c = g.guest(1);
    Hair& h = *c.growHairs.front().Get();
    ParticleSystem* effect = h._CutEffectList.front().Get();
    Material* m = effect->GetComponent<Renderer>()->material();
    // Read before any cut: the tint must already be in place when the effect first plays. Only
    // red, green and blue are compared, so the effect's alpha may differ from the strand's.
    const Color tint = m->GetColor("_TintColor");
    EXPECT_EQ(tint.r, h.hairColor.r);
    EXPECT_EQ(tint.g, h.hairColor.g);
    EXPECT_EQ(tint.b, h.hairColor.b);
    EXPECT_FALSE(effect->isPlaying());
    c.CuttingHair();
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_TRUE(h.OwnMaterial() != nullptr);
    EXPECT_EQ(h.OwnMaterial()->color().r, h.hairColor.r);
}

TEST(SalonPartsColour, StrandsOfOtherColoursKeepTheirOwnEffectColour) {
    // A plain TEST with its own game, because the fixture would already have launched from a
    // different save.
    SalonGame g;
    SalonGame::Saved(2);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(1);
    Hair& a = *c.inactiveHairs[0].Get();
    Hair& b = *c.inactiveHairs[1].Get();
    // Guards the two checks below, which compare red alone: with equal reds, one tint shared by
    // both strands would pass them.
    ASSERT_NE(a.hairColor.r, b.hairColor.r) << "the content gives neighbouring strands two colours";
    auto tintOf = [](Hair& h) { return h._CutEffectList.front()->GetComponent<Renderer>()->material()->GetColor("_TintColor"); };
    EXPECT_EQ(tintOf(a).r, a.hairColor.r);
    EXPECT_EQ(tintOf(b).r, b.hairColor.r);
}

TEST_F(SalonParts, ContentGivesEverySeatItsGuestAndParts) {
    ASSERT_EQ(g.roster().allCustomers.size(), 4u);
    for (int seat = 1; seat <= 4; ++seat) {
        Customer& c = g.guest(seat);
        SCOPED_TRACE(seat);
        EXPECT_EQ(c._customerID, seat);
        ASSERT_EQ(c.inactiveHairs.size(), 10u);
        // The messy strand is held apart from these ten, so none of them may carry its flag.
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(c.inactiveHairs[i]->_isMessyHair);
        ASSERT_NE(c._messyHair.Get(), nullptr);
        EXPECT_TRUE(c._messyHair->_isMessyHair);
        EXPECT_GE(c.growFaceStageOneTextures.size(), 2u);
        EXPECT_GE(c.growFaceStageTwoTextures.size(), 2u);
        EXPECT_FALSE(c.growFaceStageThreeTextures.empty());
        EXPECT_FALSE(c.growFaceStageFourTextures.empty());
        EXPECT_FALSE(c.haircutFaceTextures.empty());
        // The face picture is drawn by the second material, the one the glasses test reads as
        // materials()[1].
        EXPECT_GE(c.face->GetComponent<Renderer>()->materialCount(), 2u);
        ASSERT_NE(c._glasses.Get(), nullptr);
        ASSERT_NE(c._scissor.Get(), nullptr);
        Animator* anim = c._scissor->_anim.Get();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->HasState(0, "CutHair"));
        ASSERT_NE(c.hairHeap.Get(), nullptr);
        ASSERT_NE(c._goldHUD.Get(), nullptr);
        // The link back must reach this very guest, not the one at another seat.
        EXPECT_EQ(c._scissor->_customer.Get(), &c);
    }
    // Checked once all seats are done: a single captured warning or error fails the test, even if
    // every part was found.
    for (const auto& l : Log::Captured()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
}

TEST_F(SalonParts, GlassesComeWithTheFirstPictureOfStagesOneAndTwoOnly) {
    Customer& c = g.guest(1);
    int withGlasses = 0, shown = 0;
    // Stages 0 to 4 take turns, 40 calls each, so `shown` ends at 80.
    for (int i = 0; i < 200; ++i) {
        const int stage = i % 5;
        c.ChangeFace(stage);
        Texture2D* tex = c.face->GetComponent<Renderer>()->materials()[1]->mainTexture();
        const bool on = c._glasses->activeSelf();
        // ChangeFace counts stages from 0, so stage 1 shows the stage-two pictures and stage 2 the
        // stage-three ones. For other stages the list goes unused.
        const auto& list = stage == 1 ? c.growFaceStageTwoTextures : c.growFaceStageThreeTextures;
        if (stage == 1 || stage == 2) {
            ++shown;
            EXPECT_EQ(on, tex == list[0].Get());
            withGlasses += on;
        } else {
            EXPECT_FALSE(on) << "stage " << stage;
        }
    }
    // Both outcomes must occur among the 80 calls; otherwise the comparison above would have been
    // tried in one direction only.
    EXPECT_GT(withGlasses, 0);
    EXPECT_LT(withGlasses, shown);
}

}  // namespace
