// The guests' growth cycle with the real salon content: face changes and cuts to the frame, the
// strands' reset, income and its credit, the hair heap, the tap speed-up and the one-cycle rule.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "salon/GoldHUD.h"
#include "salon/Hair.h"
#include "salon/HairHeap.h"
#include "salon/InputMask.h"
#include "salon/SalonGame.h"
#include "salon/Scissor.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

namespace {

// Frames of the harness step after which a timeline position is reached.
int FramesTo(double position, float step) { return static_cast<int>(std::ceil((position - 1e-9) / step - 1e-6)); }

// The stage (0 to 4) of the face a guest shows, from the list its texture belongs to; -1 if none.
int FaceStage(Customer& c) {
    // The face is read from the second material. Textures are compared by identity, and a texture
    // found in two lists counts for the earlier stage.
    Renderer* r = c.face->GetComponent<Renderer>();
    Texture2D* shown = r->materials()[1]->mainTexture();
    const std::vector<Ref<Texture2D>>* lists[] = {&c.growFaceStageOneTextures, &c.growFaceStageTwoTextures,
                                                  &c.growFaceStageThreeTextures, &c.growFaceStageFourTextures,
                                                  &c.haircutFaceTextures};
    for (int s = 0; s < 5; ++s)
        for (const auto& t : *lists[s])
            if (t.Get() == shown) return s;
    return -1;
}

// A strand's length is the y scale of its model, so growth and reset both show in this one number.
float StrandLength(Hair& h) { return h._hairModel->transform()->localScale().y; }

// Seconds into the "CutHair" state at which the content's animation calls the named operation.
float CutEventTime(Customer& c, const std::string& op) {
    const AnimatorController* ctl = c._scissor->_anim->runtimeAnimatorController.Get();
    // Searches all layers and returns the first matching event, or -1 when the content has no such
    // event.
    for (const auto& layer : ctl->layers)
        for (const auto& st : layer.states)
            if (st.name == "CutHair")
                for (const auto& e : st.clip.events)
                    if (e.functionName == op) return e.time;
    return -1;
}

class CustomerCycle : public ::testing::Test {
protected:
    // Built before the test body runs. Each test then writes its save with Saved and calls Launch
    // after it, so that the game starts from those values.
    SalonGame g;
    float dt() const { return g.h.step; }

    void StartTap() { MainMenuPanel::Instance()->OnTapToStartPressed(); }

    // Runs frames until the guest's cut; returns the frames run (the cut's frame included).
    int RunToCut(Customer& c, int limit = 2000) {
        // Refers to the strand itself, not to its place in the list, so it stays valid when the
        // list gets more strands at a cut.
        Hair& first = *c.growHairs.front().Get();
        const float init = first._initHairLength;
        // The default limit of 2000 frames is over 33 s, well past the longest cycle here of 10 s
        // plus the cut. Running out gives -1, which callers reject with ASSERT_GT.
        for (int i = 1; i <= limit; ++i) {
            float was = StrandLength(first);
            g.h.Frames(1);
            // A cut is the step from another length back to the initial one. Testing the old
            // length as well keeps the still ungrown strands at the start of a cycle from passing
            // for a cut. Exact comparison works because the reset puts the initial value back
            // unchanged.
            if (was != init && StrandLength(first) == init) return i;
        }
        return -1;
    }
};

// Positions are seconds from the start of a cycle. A guest whose seat is below the saved guest
// count is an earlier guest, and its times are the same at grow levels 1 and 10.
struct TimelineCase {
    const char* name;
    int guests;     // saved guest count
    int seat;       // the guest observed
    int growLevel;  // saved grow-speed level
    float faces[3];  // positions of face stages 1 to 3
    // For the newest guest this is 1 s plus the growth time: 1 + 5.9 = 6.9 at level 1 and 1 + 5.0
    // = 6.0 at level 10.
    float end;       // the sequence's end: strands at full length, cut animation starts
};

class CustomerTimeline : public CustomerCycle, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(CustomerTimeline, FacesAndCutLandInTheirFrames) {
    const TimelineCase& tc = GetParam();
    SalonGame::Saved(tc.guests, 3, tc.growLevel);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(tc.seat);
    ASSERT_EQ(c.IsEarlierGuest(), tc.seat < tc.guests);
    StartTap();
    // The first cut ends a cycle started between frames; the second cycle starts in the cut's frame.
    ASSERT_GT(RunToCut(c), 0);
    // Right after the cut the guest must already be growing again, since the frame counts below
    // start from this frame.
    ASSERT_TRUE(c.IsGrowing());
    EXPECT_EQ(FaceStage(c), 4) << "the haircut face is shown during the cut";
    for (const auto& r : c.growHairs) EXPECT_EQ(StrandLength(*r.Get()), r->_initHairLength) << "reset in the cut's frame";

    struct Mark {
        double at;
        int stage;
    };
    // In time order, because the loop runs forward from one mark to the next. The haircut face
    // stays for the first second, then stage 0 takes over.
    std::vector<Mark> marks = {{1.0, 0}, {tc.faces[0], 1}, {tc.faces[1], 2}, {tc.faces[2], 3}};
    int frame = 0;
    for (const Mark& m : marks) {
        const int due = FramesTo(m.at, dt());
        // Stops one frame short of the mark. With 60 frames a second, the mark at 1.0 s is due at
        // frame 60, so 59 frames run, then one more. The mark at 2.5 s is due at 150, so 150 - 1 -
        // 60 = 89 run.
        g.h.Frames(due - 1 - frame);
        EXPECT_NE(FaceStage(c), m.stage) << "stage " << m.stage << " one frame before " << m.at << " s";
        g.h.Frames(1);
        frame = due;
        EXPECT_EQ(FaceStage(c), m.stage) << "stage " << m.stage << " at " << m.at << " s";
    }
    const int endFrame = FramesTo(tc.end, dt());
    g.h.Frames(endFrame - frame);
    Hair& h = *c.growHairs.front().Get();
    // The grown length is the result of an animation and gets float tolerance, while the reset
    // length is compared exactly.
    EXPECT_FLOAT_EQ(StrandLength(h), h._hairLength) << "full length when the sequence ends";
    EXPECT_TRUE(c._scissor->_anim->IsInState("CutHair"));

    // The cut follows at the content's event time; the next cycle starts in that same frame.
    const int cutAfter = FramesTo(CutEventTime(c, "CutHair"), dt()) - 1;
    // The frame that ended the sequence counts as the animation's first, hence one frame fewer
    // than the event time alone gives. Stopping one short again proves the strands are not reset
    // early.
    g.h.Frames(cutAfter - 1);
    EXPECT_NE(StrandLength(h), h._initHairLength);
    g.h.Frames(1);
    EXPECT_EQ(StrandLength(h), h._initHairLength);
}

INSTANTIATE_TEST_SUITE_P(
    Salon, CustomerTimeline,
    ::testing::Values(TimelineCase{"NewestLevel1", 1, 1, 1, {2.5f, 4.0f, 5.4f}, 6.9f},
                      TimelineCase{"NewestLevel10", 1, 1, 10, {2.2f, 3.5f, 4.8f}, 6.0f},
                      TimelineCase{"NewestOnSeat2Level10", 2, 2, 10, {2.2f, 3.5f, 4.8f}, 6.0f},
                      TimelineCase{"EarlierLevel1", 2, 1, 1, {3.5f, 6.0f, 8.5f}, 10.0f},
                      TimelineCase{"EarlierLevel10", 2, 1, 10, {3.5f, 6.0f, 8.5f}, 10.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The values agree with 1 + k * D / 4 to the nearest tenth, but ties go both ways: level 2 turns
// 2.45 into 2.5, while level 10 turns 2.25 into 2.2. The table therefore pins each result, and the
// comparison is exact.
TEST(CustomerFacePositions, NewestGuestStagesForEveryGrowLevel) {
    const float expected[10][3] = {{2.5f, 4.0f, 5.4f}, {2.5f, 3.9f, 5.4f}, {2.4f, 3.8f, 5.3f}, {2.4f, 3.8f, 5.2f},
                                   {2.4f, 3.8f, 5.1f}, {2.3f, 3.7f, 5.1f}, {2.3f, 3.7f, 5.0f}, {2.3f, 3.6f, 4.9f},
                                   {2.3f, 3.5f, 4.8f}, {2.2f, 3.5f, 4.8f}};
    for (int level = 1; level <= 10; ++level) {
        // Growth time in seconds, from 5.9 at level 1 down to 5.0 at level 10.
        const float D = 6.f - 0.1f * static_cast<float>(level);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(Customer::FaceStagePosition(D, k), expected[level - 1][k - 1]) << "level " << level << " stage " << k;
    }
}

// Strand count and income level are the saved ones, which belong to the newest guest. The rows for
// earlier seats show that these do not lower an earlier guest's income.
struct IncomeCase {
    const char* name;
    int guests, seat, hair, incomeLevel;
    float income;  // per cut
    int credited;  // rounded up
};
class CustomerIncome : public CustomerCycle, public ::testing::WithParamInterface<IncomeCase> {};

TEST_P(CustomerIncome, EachCutPaysItsSeatsIncomeRoundedUpHalfASecondLater) {
    const IncomeCase& tc = GetParam();
    SalonGame::Saved(tc.guests, tc.hair, 1, tc.incomeLevel, 100);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(tc.seat);
    EXPECT_FLOAT_EQ(c.CalculateHairIncome(), tc.income);
    StartTap();
    g.h.Frames(1);
    const int before = g.gm().gold;
    // Called directly instead of waiting for the animation. The guest has just started a cycle of
    // about seven seconds, so no cut of its own can pay within the half second measured.
    c.CuttingHair();
    // The label shows the exact income, 2.5 in the first case, although the purse gets 3.
    EXPECT_EQ(c._goldHUD->goldText->text, "+ " + GameManager::FormatMoneyValue(tc.income, false));
    const int due = FramesTo(0.5, dt());
    // Half a second is 30 frames, so after 29 the purse must be untouched and the next frame must
    // pay.
    g.h.Frames(due - 1);
    EXPECT_EQ(g.gm().gold, before) << "not yet credited";
    g.h.Frames(1);
    EXPECT_EQ(g.gm().gold, before + tc.credited);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), before + tc.credited) << "the purse is stored at once";
}

// The newest guest's rows fit a seat base of 2.5, 250 or 25000 times strands times income level:
// 2.5 * 3 * 2 = 15 and 25000 * 2 * 3 = 150000. Earlier guests fit the base times 100, as with ten
// strands at level 10: 2.5 * 100 = 250 on seat 1, and 250 * 100 = 25000 on seat 2 whatever the
// save says.
INSTANTIATE_TEST_SUITE_P(Salon, CustomerIncome,
                         ::testing::Values(IncomeCase{"NewestOneStrand", 1, 1, 1, 1, 2.5f, 3},
                                           IncomeCase{"NewestThreeStrandsLevel2", 1, 1, 3, 2, 15.f, 15},
                                           IncomeCase{"NewestOnSeat2", 2, 2, 1, 1, 250.f, 250},
                                           IncomeCase{"EarlierOnSeat1", 2, 1, 1, 1, 250.f, 250},
                                           IncomeCase{"EarlierOnSeat2", 3, 2, 4, 7, 25000.f, 25000},
                                           IncomeCase{"NewestOnSeat3", 3, 3, 2, 3, 150000.f, 150000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerCycle, HeapFirstGrowsOneCycleAfterTheTenthStrand) {
    SalonGame::Saved(1, 9, 10, 1, 1000);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(1);
    HairHeap& heap = *c.hairHeap.Get();
    Transform* part = heap.hairHeapList.front()->transform();
    // A copy, since the later checks measure growth against the scale at launch.
    const Vector3 s0 = part->localScale();
    StartTap();
    g.h.Frames(10);
    UpgradePanel::Instance()->AddHair();
    ASSERT_EQ(g.gm().currentHairCount, 10);
    EXPECT_TRUE(c._messyHair->gameObject()->activeSelf()) << "the messy strand shows with the tenth";
    // The running cycle keeps the nine strands it started with. The bought strand and the messy
    // one join at the next cycle, which makes eleven.
    EXPECT_EQ(c.growHairs.size(), 9u);

    ASSERT_GT(RunToCut(c), 0);  // nine strands: no heap
    EXPECT_EQ(c.growHairs.size(), 11u);
    // Longer than the heap's 1 s delay and 0.2 s growth together, so growth wrongly started by
    // this cut would be visible.
    g.h.Seconds(1.5);
    EXPECT_EQ(part->localScale().x, s0.x);

    ASSERT_GT(RunToCut(c), 0);  // eleven strands: the heap grows 1 s later, over 0.2 s
    // One frame before the delay is over, so the heap must still have its first size.
    g.h.Frames(FramesTo(1.0, dt()) - 1);
    EXPECT_EQ(part->localScale().x, s0.x);
    g.h.Seconds(0.3);
    EXPECT_NEAR(part->localScale().x, s0.x + 0.5f, 1e-5);
    EXPECT_NEAR(part->localScale().y, s0.y + 0.5f, 1e-5);

    ASSERT_GT(RunToCut(c), 0);
    // Covers the delay and the growth. The second full cut adds another 0.5 to the 0.5 of the
    // first.
    g.h.Seconds(1.3);
    EXPECT_NEAR(part->localScale().z, s0.z + 1.0f, 1e-5) << "two full cuts: +1 in every axis";
}

TEST_F(CustomerCycle, RepeatedStartTapsRunOneSequenceAndPayOncePerCycle) {
    SalonGame::Saved(1, 1, 10, 1, 0);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(1);
    StartTap();
    g.h.Frames(30);
    StartTap();  // a second start while the guest grows
    c.StartGrowAllActiveHair(1);
    EXPECT_FALSE(c.StartGrowAllActiveHair(1)) << "a running cycle is not doubled";
    // Two cycles of 6 s plus the cut: exactly two payments of 3.
    g.h.Seconds(13.5);
    // Each payment of 2.5 is rounded up on its own, so two give 3 + 3 = 6, where rounding the sum
    // would give 5. A doubled sequence would pay more, and a third cut is still seconds away.
    EXPECT_EQ(g.gm().gold, 6);
}

TEST_F(CustomerCycle, RosterHoldsEachGuestOnceAfterBuyingGuests) {
    SalonGame::Saved(1, 10, 10, 10, 2500);
    ASSERT_TRUE(g.Launch());
    StartTap();
    g.h.Frames(1);
    UpgradePanel::Instance()->AddNewGuest();
    ASSERT_EQ(g.gm().currentGuestCount, 2);
    EXPECT_EQ(g.roster().CuttingCustomers().size(), 2u);
    EXPECT_EQ(g.roster().currentCustomer.Get(), &g.guest(2));
    // Guest 2 joined the roster when it was bought. Showing it again must not enter it a second
    // time.
    g.roster().ShowCustomer(2);
    EXPECT_EQ(g.roster().CuttingCustomers().size(), 2u);
    // A later start tap, after the camera brought guest 2 in, starts nobody twice: both keep
    // their one running sequence.
    g.h.Seconds(1.5);
    // The guest starts growing once the camera's one-second glide has ended, so by now it has a
    // sequence whose id can be compared.
    ASSERT_TRUE(g.guest(2).IsGrowing());
    // A restarted cycle would be a new sequence with another id, so equal ids show that the start
    // tap left both guests alone.
    const TweenId first = g.guest(1).GrowHairSequence().Id();
    const TweenId second = g.guest(2).GrowHairSequence().Id();
    StartTap();
    EXPECT_EQ(g.guest(1).GrowHairSequence().Id(), first);
    EXPECT_EQ(g.guest(2).GrowHairSequence().Id(), second);
}

TEST_F(CustomerCycle, ShowingThreeSavedGuestsLogsEachAndMakesTheThirdCurrent) {
    SalonGame::Saved(3);
    ASSERT_TRUE(g.Launch());
    int lines = 0;
    for (const auto& l : Log::Captured())
        if (l.text == "显示顾客个数3") ++lines;
    // Each line carries the total, not the guest's own number, so three guests log the same text
    // three times.
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(g.roster().currentCustomer.Get(), &g.guest(3));
    EXPECT_FALSE(g.guest(4).gameObject()->activeSelf());
    EXPECT_EQ(g.guest(1).growHairs.size(), 11u) << "earlier guests grow every strand";
    EXPECT_EQ(g.guest(3).growHairs.size(), 1u);
}

// ---- Tap speed-up

class CustomerSpeedUp : public CustomerCycle {
protected:
    Vector2 salonPoint{540, 1700};  // above the upgrade screen's buttons
    // A click runs two frames, press and release. The frame counts in the tests below include
    // them.
    void Tap(Vector2 at) { g.h.Click(at); }
    // Middle of a UI object on the screen, where a tap should hit it. The object must have a
    // RectTransform.
    Vector2 CenterOf(GameObject* go) {
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        Rect r = rt->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(CustomerSpeedUp, EverySecondTapOpensHalfASecondOfDoubleSpeed) {
    SalonGame::Saved(1, 1, 1, 1, 0);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(1);
    StartTap();
    g.h.Frames(5);
    // Tap 1 only counts and tap 2 opens the window. Tap 3 counts towards the next pair while the
    // window is still open, and tap 4 completes that pair and starts the half second afresh.
    const bool expectedOpen[] = {false, true, true, true};  // the window stays open past tap 3
    for (int i = 0; i < 4; ++i) {
        Tap(salonPoint);
        EXPECT_EQ(c.upSpeed, expectedOpen[i]) << "after tap " << i + 1;
    }
    EXPECT_EQ(c.GrowHairSequence().TimeScale(), 2.f);
    // Tap 4 re-opened the window in its press frame, which already counted; the release frame ran
    // too. The window closes in the frame that brings it to 0.5 s.
    g.h.Frames(FramesTo(0.5, dt()) - 3);
    // Press and release took two frames and 27 more have run, so this is frame 29 of 30 and the
    // window is still open.
    EXPECT_TRUE(c.upSpeed);
    g.h.Frames(1);
    EXPECT_FALSE(c.upSpeed);
    EXPECT_EQ(c.GrowHairSequence().TimeScale(), 1.f);
}

TEST_F(CustomerSpeedUp, DoubleSpeedShortensTheCycleByTheWindow) {
    SalonGame::Saved(1, 1, 1, 1, 0);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(1);
    StartTap();
    g.h.Frames(60);
    // Read before the taps, so the difference below holds both the normal progress and the gain.
    const double before = c.GrowHairSequence().Elapsed();
    Tap(salonPoint);
    Tap(salonPoint);
    g.h.Frames(40);
    // 4 frames: tap 1 down/up, tap 2 down (opens), release; 30 frames at double speed.
    const double gained = c.GrowHairSequence().Elapsed() - before - 42 * dt();
    // A frame at double speed moves the sequence one extra step, so a window of 30 frames gains
    // about half a second. The tolerance allows for where the window's edges fall.
    EXPECT_NEAR(gained, 30 * dt(), 1.5 * dt());
}

TEST_F(CustomerSpeedUp, ATapSendsASpeedTrailUpPastTheGrowingHairThatLeavesNothingBehind) {
    SalonGame::Saved(2, 1, 1, 1, 0);
    ASSERT_TRUE(g.Launch());
    StartTap();
    g.h.Frames(5);
    GameObject* trail = g.guest(1).transform()->Find("Guest/Head/Trail")->gameObject();
    // Position while hidden, which the trail must have again whenever it has finished.
    const Vector3 rest = trail->transform()->localPosition();
    EXPECT_FALSE(trail->activeSelf()) << "hidden between taps";
    Tap(salonPoint);
    EXPECT_TRUE(trail->activeSelf()) << "shown on the tap";
    g.h.Frames(8);
    EXPECT_EQ(trail->transform()->localPosition(), rest) << "the steps keep only its clock";
    // The trail's movement is applied just before drawing and not in the steps, so without this
    // call the test would see it at rest.
    g.h.world().RunBeforeDraw();  // what a picture drawn now shows
    EXPECT_GT(trail->transform()->localPosition().y, rest.y) << "it rushes up";
    auto* streak = trail->GetComponentInChildren<LineRenderer>(true);
    ASSERT_NE(streak, nullptr);
    // Taken in the middle of the fade, so it is already below full colour. The later check that
    // the restored alpha is greater relies on that.
    const float startAlpha = streak->startColor.a;
    g.h.Frames(4);
    g.h.world().RunBeforeDraw();
    EXPECT_LT(streak->startColor.a, startAlpha) << "and fades";
    // With the frames already run this makes about 0.6 s, well past the third of a second the
    // trail lives.
    g.h.Seconds(0.4);
    EXPECT_FALSE(trail->activeSelf()) << "gone within the third of a second";
    EXPECT_EQ(trail->transform()->localPosition(), rest);
    EXPECT_GT(streak->startColor.a, startAlpha) << "its colours back as the content put them, for the next tap";

    // a tap while the trail still shows starts it again from where the content put it
    Tap(salonPoint);
    // Taken right after the tap, before a draw has moved the trail, as the start that the
    // interrupting tap must return to.
    const Vector3 started = trail->transform()->localPosition();
    const float startedAlpha = streak->startColor.a;
    g.h.Frames(8);
    g.h.world().RunBeforeDraw();
    // Makes sure the trail has really moved. Otherwise being back at the start would prove
    // nothing.
    ASSERT_GT(trail->transform()->localPosition().y, started.y);
    Tap(salonPoint);
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_EQ(trail->transform()->localPosition(), started) << "back at the start of its rise";
    EXPECT_EQ(streak->startColor.a, startedAlpha) << "at full colour again";
    g.h.Frames(8);
    g.h.world().RunBeforeDraw();
    EXPECT_GT(trail->transform()->localPosition().y, rest.y) << "and rushes up again";
    g.h.Seconds(0.4);
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_EQ(trail->transform()->localPosition(), rest);
}

TEST_F(CustomerSpeedUp, ATapSwellsTheGrowingStrandsOnlyInThePictureAndSettlesThemBack) {
    SalonGame::Saved(2, 1, 1, 1, 0);
    ASSERT_TRUE(g.Launch());
    StartTap();
    g.h.Frames(5);
    Customer& c = g.guest(1);
    ASSERT_FALSE(c.growHairs.empty());
    Hair* hair = c.growHairs.front().Get();
    ASSERT_TRUE(hair && !hair->HairModelChildeList.empty());
    // One of the strand's child models, not the model whose y scale StrandLength reads, so a
    // change seen here comes from the tap and not from growth.
    Transform* strand = hair->HairModelChildeList.front()->transform();
    const Vector3 rest = strand->localScale();
    Tap(salonPoint);
    g.h.Frames(5);
    EXPECT_EQ(strand->localScale(), rest) << "a step alone (a headless run) leaves the strands as they are";
    g.h.world().RunBeforeDraw();
    // Absolute values, so that a model mirrored by a negative scale also counts as thicker when it
    // swells.
    EXPECT_GT(std::fabs(strand->localScale().x), std::fabs(rest.x)) << "the picture shows them thicker";
    EXPECT_EQ(strand->localScale().y, rest.y) << "never longer: the growth is the guest's own";
    g.h.Seconds(0.3);
    EXPECT_EQ(strand->localScale(), rest) << "back as thick as before the tap";
    // A draw after the burst must not apply the swelling again or leave a rest of it in the scale.
    g.h.world().RunBeforeDraw();
    EXPECT_EQ(strand->localScale(), rest) << "and a picture after the burst leaves them so";
}

TEST_F(CustomerSpeedUp, TapsBeforeTheStartTapOrOnMaskedButtonsDoNotCountButKeyWDoes) {
    SalonGame::Saved(1, 1, 1, 1, 0);
    ASSERT_TRUE(g.Launch());
    Customer& c = g.guest(1);
    Tap(salonPoint);
    Tap(salonPoint);
    EXPECT_EQ(c.ClickCount(), 0);
    EXPECT_FALSE(c.upSpeed) << "pointer taps before the start tap";
    // The start tap has not happened yet, so W is shown to count where the two pointer taps above
    // did not.
    g.h.Key(KeyCode::W);
    g.h.Frames(1);
    EXPECT_EQ(c.ClickCount(), 1);
    g.h.Key(KeyCode::W);
    g.h.Frames(1);
    EXPECT_TRUE(c.upSpeed) << "key W counts always";
    // Lets the half-second window opened by W run out, so the check after the masked taps starts
    // with upSpeed off.
    g.h.Seconds(1);

    StartTap();
    g.h.Frames(1);
    UpgradePanel* panel = UpgradePanel::Instance();
    GameObject* masked = panel->addhair_btn->gameObject();
    ASSERT_NE(masked->GetComponent<InputMask>(), nullptr) << "the upgrade buttons carry the input mask";
    Tap(CenterOf(masked));
    Tap(CenterOf(masked));
    // Also shows that W's two presses left no count behind, so the next tap counts as the first of
    // a new pair.
    EXPECT_EQ(c.ClickCount(), 0);
    EXPECT_FALSE(c.upSpeed) << "taps on masked buttons";
    Tap(salonPoint);
    // The same kind of tap counts outside the buttons, so the zero above is due to the mask and
    // not to taps being ignored altogether.
    EXPECT_EQ(c.ClickCount(), 1);
}

}  // namespace
