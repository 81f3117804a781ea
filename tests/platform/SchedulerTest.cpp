// Timed invocations by name and timed routines against the frame clock.
#include <gtest/gtest.h>

#include "platform/object/Component.h"
#include "platform/object/Reflect.h"
#include "platform/object/Routine.h"
#include "support/Harness.h"

namespace {
// Checks the world's scheduler by the frame in which things happen. A Timer component records the
// frame number of each Ping call and each routine step, the Harness advances frames of 1/60 s, and
// the tests compare the recorded frames with those worked out from the delay and the time scale.
// Invocations go by method name and routines by coroutine, so the two can be seen to differ when
// an object is deactivated.
class Timer : public Component {
    SALON_TYPE(Timer)
public:
    std::vector<int> pings;      // frame of each Ping
    std::vector<int> routineAt;  // frame of each routine step
    void Ping() { pings.push_back(Time::frameCount()); }
    // Each pass waits anew from the frame in which it resumed, so the recorded frames show every
    // completed wait.
    Routine Wait(float s, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForSeconds{s};
            routineAt.push_back(Time::frameCount());
        }
    }
    Routine Outer() {
        co_await Wait(0.5f, 1);
        // Stored negated, so that the outer routine's step can be told from the inner one even in
        // the same frame.
        routineAt.push_back(-Time::frameCount());
    }
};
}  // namespace

// Invoke finds the method by this string. A name without an entry is logged as an error, as the
// last check of the repeating test shows.
SALON_REGISTER(Timer, Component) { t.Method("Ping", &Timer::Ping); }

namespace {
Timer* MakeTimer(Harness& h) {
    GameObject* go = h.world().CreateGameObject("T");
    return go->AddComponent<Timer>();
}
}  // namespace

TEST(Scheduler, InvocationAndRoutineFireInTheRightFrameAtHalfTimeScale) {
    Harness h;
    h.world().timeScale = 0.5f;
    Timer* t = MakeTimer(h);
    t->Invoke("Ping", 1.0f);
    t->StartCoroutine(t->Wait(1.0f, 1));
    // 1 s of scaled time at half speed is 120 frames of 1/60 s
    h.Frames(119);
    EXPECT_TRUE(t->pings.empty());
    EXPECT_TRUE(t->routineAt.empty());
    h.Frames(1);
    EXPECT_EQ(t->pings, std::vector<int>{120});
    EXPECT_EQ(t->routineAt, std::vector<int>{120});
}

// Sixtieths have no exact binary form, so their sum can fall just short of 1. The call must still
// come in frame 60, not 61.
TEST(Scheduler, SixtyStepsOfASixtiethReachOneSecond) {
    Harness h;
    Timer* t = MakeTimer(h);
    t->Invoke("Ping", 1.0f);
    h.Frames(60);
    EXPECT_EQ(t->pings, std::vector<int>{60});
}

TEST(Scheduler, CancelledInvocationNeverFires) {
    Harness h;
    Timer* t = MakeTimer(h);
    t->Invoke("Ping", 0.5f);
    t->Invoke("Ping", 0.7f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    // One cancel drops both pending calls, the one at 0.5 s and the one at 0.7 s.
    t->CancelInvoke("Ping");
    EXPECT_FALSE(t->IsInvoking("Ping"));
    h.Seconds(2);
    EXPECT_TRUE(t->pings.empty());
}

TEST(Scheduler, DeactivationStopsRoutineButNotInvocation) {
    Harness h;
    Timer* t = MakeTimer(h);
    t->Invoke("Ping", 0.5f);
    t->StartCoroutine(t->Wait(0.5f, 3));
    // Ten frames are about 0.17 s, so both the call and the first wait are still pending when the
    // object goes inactive.
    h.Frames(10);
    t->gameObject()->SetActive(false);
    EXPECT_EQ(h.world().RoutineCount(), 0u);
    h.Seconds(3);
    EXPECT_EQ(t->pings.size(), 1u);
    EXPECT_TRUE(t->routineAt.empty());
    t->gameObject()->SetActive(true);
    h.Seconds(3);
    EXPECT_TRUE(t->routineAt.empty()) << "a stopped routine stays stopped";
}

TEST(Scheduler, DestroyedObjectDropsInvocationsAndRoutines) {
    Harness h;
    Timer* t = MakeTimer(h);
    t->Invoke("Ping", 0.5f);
    t->StartCoroutine(t->Wait(0.5f, 1));
    Destroy(t->gameObject());
    h.Seconds(1);
    // Asks the world and not t, whose object has been destroyed by now.
    EXPECT_EQ(h.world().RoutineCount(), 0u);
}

TEST(Scheduler, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    Harness h;
    Timer* t = MakeTimer(h);
    t->StartCoroutine(t->Outer());
    h.Frames(30);
    EXPECT_EQ(t->routineAt, (std::vector<int>{30, -30}));
}

TEST(Scheduler, RepeatingInvocationAndUnknownOperation) {
    Harness h;
    Timer* t = MakeTimer(h);
    t->InvokeRepeating("Ping", 0.5f, 0.5f);
    h.Frames(90);
    // The first call comes after the initial 0.5 s, which is 30 frames, and the later ones at
    // intervals of 30.
    EXPECT_EQ(t->pings, (std::vector<int>{30, 60, 90}));
    t->Invoke("NoSuchThing", 0.1f);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "has no operation \"NoSuchThing\""));
}

TEST(Scheduler, AsyncDelayRunsOnTheUnscaledClock) {
    Harness h;
    h.world().timeScale = 0;  // paused game: the delay still runs
    int resumedAt = -1;
    // The lambda needs a name that outlives the frames below: a coroutine reaches its captures
    // through the closure object, and an unnamed one would be gone before the delay ends.
    auto task = [&]() -> Routine {
        co_await DelayMs{1000};
        resumedAt = Time::frameCount();
    };
    StartTask(task());
    h.Frames(60);
    EXPECT_EQ(resumedAt, 60);
}
