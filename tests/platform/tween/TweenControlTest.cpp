// Loops, controls, callbacks and the life of tweens, played frame by frame at an exact step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"
#include "support/Harness.h"

namespace {
// Plays tweens at a fixed 0.125 s per frame and checks the value they wrote, the callbacks they
// fired and whether they are still active. A Probe supplies the float that its tweens read and
// write, and a log to which callbacks append one word each; Join turns that log into a line to
// compare. Time moves on through the Harness, so the expected numbers follow from frame counts
// times the step. The loop and control tests run tables of cases, with a new Harness and Probe for
// each row.
constexpr float kStep = 0.125f;  // exact in binary

struct Probe {
    float value = 0;
    std::vector<std::string> log;
    // The getter and setter hold this, so the Probe must stay at the same address while its tween
    // is played. Linear easing makes the value follow the share of time played: from 0 towards 1,
    // one frame of a 0.5 s tween gives 0.25.
    Tween Make(float end, float duration) {
        return Tween::To(nullptr, [this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    Tween Logged(Tween t) {
        return t.OnStart([this] { log.push_back("start"); })
            .OnPlay([this] { log.push_back("play"); })
            .OnStepComplete([this] { log.push_back("step"); })
            .OnComplete([this] { log.push_back("complete"); })
            .OnRewind([this] { log.push_back("rewind"); })
            .OnKill([this] { log.push_back("kill"); });
    }
};

// The space goes in once something has been written, so the line has no leading blank, and an
// empty log gives an empty string.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}
}  // namespace

TEST(TweenLoops, RestartAndYoyoPlayTheTotalNumberOfPlays) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> valuesEachHalfSecond;  // a 0 → 1 tween of 1 s
        int steps;                                // step-complete callbacks in all
        bool completes;
    };
    // Repeated values at the end of a row check that the tween stays put after completing. Three
    // yoyo plays last 3 s, which is six readings, and the seventh must still be 1.
    const Case cases[] = {
        {"one play", 1, LoopType::Restart, {0.5f, 1, 1, 1}, 1, true},
        // A restart play that ends in a frame hands over to the next play's start at once.
        {"two restart plays", 2, LoopType::Restart, {0.5f, 0, 0.5f, 1, 1}, 2, true},
        {"two yoyo plays come back", 2, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0}, 2, true},
        {"three yoyo plays end forward", 3, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1, 1}, 3, true},
        {"forever yoyo", -1, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.step = kStep;
        Probe p;
        int steps = 0;
        bool completed = false;
        Tween t = p.Make(1, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            completed = true;
        });
        for (size_t i = 0; i < c.valuesEachHalfSecond.size(); ++i) {
            h.Frames(4);
            EXPECT_FLOAT_EQ(p.value, c.valuesEachHalfSecond[i]) << "at " << (i + 1) * 0.5 << " s";
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completed, c.completes);
        EXPECT_EQ(t.IsActive(), !c.completes) << "auto-kill after completion";
    }
}

TEST(TweenCallbacks, RunInTheDocumentedOrder) {
    Harness h;
    h.step = kStep;
    Probe p;
    // A play lasts four frames, so both are over after eight; the ninth frame is past the end and
    // must add nothing more to the log.
    Tween t = p.Logged(p.Make(1, 0.5f).SetLoops(2));
    h.Frames(1);
    EXPECT_EQ(Join(p.log), "play start");
    h.Frames(8);
    EXPECT_EQ(Join(p.log), "play start step step complete kill");
    EXPECT_FALSE(t.IsActive());
}

TEST(TweenCallbacks, PlayingBackwardsToTheStartRewindsOnceAndKeepsTheTween) {
    Harness h;
    h.step = kStep;
    Probe p;
    // Without this the tween would be killed on completing and could not be played backwards
    // afterwards.
    Tween t = p.Logged(p.Make(1, 0.5f).SetAutoKill(false));
    h.Frames(5);
    EXPECT_EQ(Join(p.log), "play start step complete");
    EXPECT_FLOAT_EQ(p.value, 1);
    p.log.clear();
    t.PlayBackwards();
    h.Frames(2);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
    // Two of these six frames bring 0.5 down to 0; the other four stand at the start.
    h.Frames(6);
    EXPECT_FLOAT_EQ(p.value, 0);
    EXPECT_EQ(Join(p.log), "play step rewind") << "one rewind however many frames stand at the start";
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
}

TEST(TweenControls, CompleteAndKill) {
    struct Case {
        const char* name;
        int loops;
        int control;  // 0 Complete, 1 Complete with callbacks, 2 Kill, 3 Kill completing
        float value;
        const char* log;
        bool alive;
    };
    const Case cases[] = {
        {"complete goes to the end", 1, 0, 1, "play start complete kill", false},
        {"kill stays where it is", 1, 2, 0.25f, "play start kill", false},
        {"kill completing goes to the end first", 1, 3, 1, "play start complete kill", false},
        {"a tween looping forever is not completed", -1, 0, 0.25f, "play start", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.step = kStep;
        Probe p;
        Tween t = p.Logged(p.Make(1, 0.5f).SetLoops(c.loops));
        h.Frames(1);
        switch (c.control) {
            case 0: t.Complete(); break;
            case 1: t.Complete(true); break;
            case 2: t.Kill(); break;
            case 3: t.Kill(true); break;
        }
        h.Frames(1);
        if (c.alive) h.world().timeScale = 0;  // hold it for the reading
        // The first frame leaves 0.25. A tween that survives the control also plays the second
        // frame, which takes it to 0.5.
        EXPECT_FLOAT_EQ(p.value, c.alive ? 0.5f : c.value);
        EXPECT_EQ(Join(p.log), c.log);
        EXPECT_EQ(t.IsActive(), c.alive);
    }
}

TEST(TweenLife, ADestroyedTargetKillsSilentlyAndHandlesNeverReachAReusedSlot) {
    Harness h;
    h.step = kStep;
    GameObject* go = h.world().CreateGameObject("Target");
    float v = 0;
    bool anyCallback = false;
    Tween t = Tween::To(go, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f)
                  .OnComplete([&] { anyCallback = true; })
                  .OnKill([&] { anyCallback = true; });
    h.Frames(2);
    float before = v;
    Destroy(go);
    // The tween needs eight frames and has played two, so ten more would complete it if it were
    // still alive.
    h.Frames(10);
    EXPECT_EQ(v, before);
    EXPECT_FALSE(anyCallback);
    EXPECT_FALSE(t.IsActive());

    // The freed slot serves the next tween; the old handle stays inert.
    Probe p;
    Tween fresh = p.Make(1, 1);
    // If either call reached the new tween, it would not be playing and at 0.5 after four frames
    // of its 1 s.
    t.Kill();
    t.Pause();
    h.Frames(4);
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FLOAT_EQ(p.value, 0.5f);
    EXPECT_FALSE(t == fresh);
}

TEST(TweenLife, ATweenMadeInsideACallbackStartsInTheNextFrame) {
    Harness h;
    h.step = kStep;
    Probe a, b;
    int madeAt = -1;
    a.Make(1, 0.25f).OnComplete([&] {
        madeAt = h.world().frameCount;
        b.Make(1, 0.25f);
    });
    h.Frames(2);
    EXPECT_EQ(madeAt, 2);
    EXPECT_FLOAT_EQ(b.value, 0) << "not advanced in the frame that made it";
    h.Frames(1);
    EXPECT_FLOAT_EQ(b.value, 0.5f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(b.value, 1);
}

TEST(TweenLife, AnOwnerDestroyedMidSequenceKillsTheSequenceAndItsItemsSilently) {
    Harness h;
    h.step = kStep;
    GameObject* owner = h.world().CreateGameObject("Owner");
    Probe p;
    bool called = false;
    Sequence s = Sequence::Create(owner);
    s.Append(p.Make(1, 0.5f)).AppendCallback([&] { called = true; }).Append(p.Make(0, 0.5f));
    // This plays 0.25 s of the first 0.5 s item, so the callback between the items is still ahead
    // when the owner goes.
    h.Frames(2);
    Destroy(owner);
    h.Frames(10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 0);
}
