// When tweens first move, how frame time, time scales and delays drive them, and when they end.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/object/Component.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenShortcuts.h"
#include "support/Harness.h"

namespace {
// A float written by a linear tween, with the frame of its completion.
struct Meter {
    float value = 0;
    int completedAt = -1;
    int completions = 0;
    Tween Run(World& w, float end, float duration) {
        return Tween::To(nullptr, [this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this, &w] {
                completedAt = w.frameCount;
                ++completions;
            });
    }
};

// Calls `fn` from a component's per-frame step in frame `frame`.
class TweenTimingHook : public Component {
    SALON_TYPE(TweenTimingHook)
public:
    int frame = 0;
    std::function<void()> fn;
    void Update() override {
        if (world()->frameCount == frame && fn) fn();
    }
};
}  // namespace

SALON_REGISTER(TweenTimingHook, Component) {}

TEST(TweenTiming, FirstAdvanceIsTheNextFrameByItsFullTime) {
    struct Case {
        const char* name;
        bool createInFrame;  // from a per-frame step of frame 3, otherwise between frames 3 and 4
    };
    for (Case c : {Case{"between frames", false}, Case{"inside a frame", true}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.step = 0.25f;
        Meter p;
        if (c.createInFrame) {
            auto* hook = h.world().CreateGameObject("Hook")->AddComponent<TweenTimingHook>();
            hook->frame = 3;
            hook->fn = [&] { p.Run(h.world(), 1.f, 1.f); };
            h.Frames(3);
        } else {
            h.Frames(3);
            p.Run(h.world(), 1.f, 1.f);
        }
        EXPECT_EQ(p.value, 0.f);
        h.Frames(1);  // frame 4: the whole 0.25 s
        EXPECT_FLOAT_EQ(p.value, 0.25f);
        h.Frames(3);
        EXPECT_EQ(p.value, 1.f);
        EXPECT_EQ(p.completedAt, 7);
    }
}

TEST(TweenTiming, ZeroDurationAndEmptySequenceLandInTheNextUpdate) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Mover");
    h.Frames(2);
    int seqDoneAt = -1;
    Sequence::Create().OnComplete([&] { seqDoneAt = h.world().frameCount; });
    int moveDoneAt = -1;
    TweenMove(go->transform(), {1, 2, 3}, 0.f).OnComplete([&] { moveDoneAt = h.world().frameCount; });
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0));
    EXPECT_EQ(seqDoneAt, -1);
    h.Frames(1);
    EXPECT_EQ(seqDoneAt, 3);
    EXPECT_EQ(moveDoneAt, 3);
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 0);
}

TEST(TweenTiming, SixtyStepsOfASixtiethReachOneSecond) {
    Harness h;
    Meter p;
    p.Run(h.world(), 5.f, 1.f);
    h.Frames(59);
    EXPECT_EQ(p.completedAt, -1);
    h.Frames(1);
    EXPECT_EQ(p.completedAt, 60);
    EXPECT_EQ(p.value, 5.f);
}

TEST(TweenTiming, TimeScaleSwitchedHalfWayChangesTheRemainingTimeExactly) {
    // A 2 s sequence switched to scale 2 after 1 s has 1 s of timeline left, played in 0.5 s.
    Harness h;
    Meter p;
    Sequence s = Sequence::Create();
    s.Append(p.Run(h.world(), 1.f, 2.f));
    int doneAt = -1;
    s.OnComplete([&] { doneAt = h.world().frameCount; });
    h.Seconds(1.0);
    EXPECT_EQ(h.world().frameCount, 60);
    EXPECT_NEAR(p.value, 0.5f, 1e-5f);
    s.SetTimeScale(2.f);
    h.Frames(29);
    EXPECT_EQ(doneAt, -1);
    h.Frames(1);
    EXPECT_EQ(doneAt, 90);  // 1.5 s
    EXPECT_EQ(p.value, 1.f);
}

TEST(TweenTiming, GlobalScaleOwnScaleAndUnscaledTime) {
    struct Case {
        const char* name;
        float globalScale, ownScale;
        bool unscaled;
        int framesToComplete;  // a 1 s tween at 1/60 s frames
    };
    const Case cases[] = {
        {"plain", 1, 1, false, 60},
        {"global half speed", 0.5f, 1, false, 120},
        {"own double speed", 1, 2, false, 30},
        {"both", 0.5f, 4, false, 30},
        {"unscaled ignores the global scale", 0.25f, 1, true, 60},
        {"paused world", 0, 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.world().timeScale = c.globalScale;
        Meter p;
        p.Run(h.world(), 1.f, 1.f).SetTimeScale(c.ownScale).SetUnscaledTime(c.unscaled);
        h.Frames(200);
        EXPECT_EQ(p.completedAt, c.framesToComplete);
    }
}

TEST(TweenTiming, DelayWaitsBeforeTheStartValueIsRead) {
    Harness h;
    h.step = 0.25f;
    float v = 10;
    int startedAt = -1;
    Tween::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 20.f, 1.f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { startedAt = h.world().frameCount; });
    h.Frames(1);
    v = 12;  // changed during the delay: the tween starts from here
    h.Frames(1);
    EXPECT_EQ(startedAt, 2);
    EXPECT_EQ(v, 12.f);  // the delay ended exactly at the end of frame 2: nothing left to play
    h.Frames(2);
    EXPECT_FLOAT_EQ(v, 16.f);
    h.Frames(2);
    EXPECT_EQ(v, 20.f);
}
