// Where append, join, insert, prepend, intervals and callbacks put items on a sequence's
// timeline, checked by playing it frame by frame: every item is a linear 0 → 1 "lane", so its
// value at time t tells where it started; every callback records when it fired and where the
// lanes stood at that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"
#include "support/Harness.h"

namespace {
constexpr float kStep = 0.125f;  // exact in binary: frame k ends at k / 8 s

// The steps a case can ask for; the switch in the test below turns each into the sequence call of
// the same name. Only the first four make a lane, and only the two callback ones take a number in
// callback order.
enum class Op { Append, Join, Insert, Prepend, AppendInterval, PrependInterval, AppendCallback, InsertCallback };
// Cases fill this by position, duration before position, the reverse of the Insert call:
// {Op::Insert, 1, 0.5f} is a one-second lane placed at 0.5 s. A callback with a position therefore
// needs a 0 in the duration's place.
struct Step {
    Op op;
    float duration = 0;  // lanes and intervals
    float position = 0;  // Insert, InsertCallback
    float delay = 0;     // the lane's own delay
};

// Lane order is not play order: a lane of 1 s appended and then one of 0.5 s prepended give
// laneStarts {0.5, 0}, since the appended one was made first. A start includes the lane's own
// delay.
struct Placement {
    const char* name;
    std::vector<Step> steps;
    std::vector<double> laneStarts;  // in lane order (the order the lanes were made)
    std::vector<double> callbackAt;  // in callback order
    double length;
};

struct Lane {
    float value = 0;
    float duration = 0;
    double start = 0;
    // The value a linear lane should have at t: 0 before its start, 1 after its end. The 1e-9
    // forgives rounding right at the start. A zero-length lane jumps to 1 at its start, which also
    // avoids dividing by zero.
    double Expected(double t) const {
        if (t < start - 1e-9) return 0;
        return duration <= 0 ? 1 : std::clamp((t - start) / duration, 0.0, 1.0);
    }
};

// What one callback saw. The snapshot is appended to, so a callback that fires twice leaves twice
// as many values as there are lanes and fails the size check.
struct Fired {
    double time;
    std::vector<float> lanes;
};

// Frames play [0, k * step] of a sequence made before frame 1, so its time is the world's time.
double Now(Harness& h) { return h.world().frameCount * static_cast<double>(kStep); }
// Frame k ends at k / 8 s, so 1.8 s is 14.4 steps and is reached in frame 15. The 1e-9 keeps an
// exact 1.75 s at frame 14, and the lower bound of 1 puts position 0 in the first frame played.
int FirstFrameReaching(double t) { return std::max(1, static_cast<int>(std::ceil(t / kStep - 1e-9))); }
}  // namespace

TEST(SequencePlacement, ItemsAndCallbacksLandWhereTheyWerePlaced) {
    // Starts, callback times and lengths are worked out by hand. With a delay, for example: the
    // second lane is appended at 0.5 s, waits 0.5 s and runs 1 s, so it starts at 1 and ends at 2;
    // the third then starts at 2 and the length is 2.25.
    const Placement cases[] = {
        {"appends follow each other",
         {{Op::Append, 1}, {Op::Append, 0.5f}}, {0, 1}, {}, 1.5},
        {"join starts with the item appended last",
         {{Op::Append, 1}, {Op::Append, 0.5f}, {Op::Join, 1}}, {0, 1, 1}, {}, 2},
        {"join starts with the item inserted last, append goes after the end",
         {{Op::Insert, 1, 0.5f}, {Op::Join, 0.25f}, {Op::Append, 0.5f}}, {0.5, 0.5, 1.5}, {}, 2},
        {"join after an inserted callback starts at the callback",
         {{Op::InsertCallback, 0, 1}, {Op::Join, 2}, {Op::Join, 2}, {Op::InsertCallback, 0, 2.5f}},
         {1, 1}, {1, 2.5}, 3},
        {"intervals push later items; a callback appended at the end",
         {{Op::AppendInterval, 0.5f}, {Op::Append, 1}, {Op::AppendInterval, 0.25f}, {Op::AppendCallback}},
         {0.5}, {1.75}, 1.75},
        {"join after an interval starts at the interval",
         {{Op::Append, 1}, {Op::AppendInterval, 0.5f}, {Op::Join, 0.25f}}, {0, 1}, {}, 1.5},
        {"a prepended interval shifts items and callbacks",
         {{Op::Append, 1}, {Op::InsertCallback, 0, 0.5f}, {Op::PrependInterval, 0.5f}}, {0.5}, {1}, 1.5},
        {"a prepended tween goes first and shifts the rest",
         {{Op::Append, 1}, {Op::Prepend, 0.5f}}, {0.5, 0}, {}, 1.5},
        {"a callback beyond the end lengthens the sequence",
         {{Op::Append, 0.5f}, {Op::InsertCallback, 0, 1}}, {0}, {1}, 1},
        {"a lane's own delay shifts it within its place",
         {{Op::Append, 0.5f}, {Op::Append, 1, 0, 0.5f}, {Op::Append, 0.25f}}, {0, 1, 2}, {}, 2.25},
        {"a delayed lane placed first starts after one placed later, which plays meanwhile",
         {{Op::Insert, 1, 0, 1}, {Op::Insert, 0.5f, 0.5f}}, {1, 0.5}, {}, 2},
        {"callbacks at 0 and at the end of a zero-length lane",
         {{Op::AppendCallback}, {Op::Append, 0}, {Op::AppendCallback}, {Op::Append, 0.5f}}, {0, 0}, {0, 0}, 0.5},
        {"fades, a credit at the half second, a hold, fades out, a drop",
         {{Op::Append, 0.5f}, {Op::Join, 0.5f}, {Op::Join, 0.5f}, {Op::AppendCallback}, {Op::AppendInterval, 0.5f},
          {Op::Append, 0.5f}, {Op::Join, 0.5f}, {Op::Append, 0.3f}},
         {0, 0, 0, 1, 1, 1.5}, {0.5}, 1.8},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.step = kStep;
        std::deque<Lane> lanes;  // stable addresses for the setters
        // Sized up front, one entry per expected callback; a time still at -1 means the callback
        // never fired.
        std::vector<Fired> fired(c.callbackAt.size(), Fired{-1, {}});
        Sequence s = Sequence::Create();
        int callbacks = 0;
        auto lane = [&](const Step& st) {
            Lane& l = lanes.emplace_back();
            l.duration = st.duration;
            return Tween::To(nullptr, [&l] { return l.value; }, [&l](float v) { l.value = v; }, 1.f, st.duration)
                .SetEase(Ease::Linear)
                .SetDelay(st.delay);
        };
        // The index is taken when the callback is made and captured by value, so results are filed
        // in placement order whatever order they fire in. The lanes are read at firing time, so
        // those added after the callback are in the snapshot too.
        auto callback = [&] {
            int i = callbacks++;
            return [&, i] {
                fired[i].time = Now(h);
                for (const Lane& l : lanes) fired[i].lanes.push_back(l.value);
            };
        };
        // The whole timeline is built before the first frame, because a sequence that has started
        // refuses changes.
        for (const Step& st : c.steps) {
            switch (st.op) {
                case Op::Append: s.Append(lane(st)); break;
                case Op::Join: s.Join(lane(st)); break;
                case Op::Insert: s.Insert(st.position, lane(st)); break;
                case Op::Prepend: s.Prepend(lane(st)); break;
                case Op::AppendInterval: s.AppendInterval(st.duration); break;
                case Op::PrependInterval: s.PrependInterval(st.duration); break;
                case Op::AppendCallback: s.AppendCallback(callback()); break;
                case Op::InsertCallback: s.InsertCallback(st.position, callback()); break;
            }
        }
        ASSERT_EQ(lanes.size(), c.laneStarts.size());
        ASSERT_EQ(static_cast<size_t>(callbacks), c.callbackAt.size());
        // Filled in only now, as the expected starts are listed in the order the lanes were made;
        // the size checks above keep the indexing in range.
        for (size_t i = 0; i < lanes.size(); ++i) lanes[i].start = c.laneStarts[i];
        EXPECT_NEAR(s.Duration(), c.length, 1e-6);  // lengths add up in single precision
        int completedAt = -1;
        s.OnComplete([&] { completedAt = h.world().frameCount; });

        // Two frames past the end show that the lanes hold their final values, and a second
        // completion would overwrite completedAt with a later frame.
        const int frames = FirstFrameReaching(c.length) + 2;
        for (int f = 1; f <= frames; ++f) {
            h.Frames(1);
            // The last frame may overrun the end: a length of 1.8 s is reached at 1.875 s, where
            // the timeline stands at 1.8.
            double t = std::min(Now(h), c.length);
            for (size_t i = 0; i < lanes.size(); ++i)
                EXPECT_NEAR(lanes[i].value, lanes[i].Expected(t), 1e-5) << "lane " << i << " at " << t;
        }
        EXPECT_EQ(completedAt, FirstFrameReaching(c.length));
        for (size_t i = 0; i < fired.size(); ++i) {
            SCOPED_TRACE("callback " + std::to_string(i));
            // A callback runs during the frame that reaches it, so the clock shows that frame's
            // end: one at position 0 is recorded at 0.125 s.
            EXPECT_DOUBLE_EQ(fired[i].time, FirstFrameReaching(c.callbackAt[i]) * static_cast<double>(kStep));
            // While a callback runs, every lane stands where the timeline is at the callback's position.
            ASSERT_EQ(fired[i].lanes.size(), lanes.size());
            // Compared at the callback's position, not the frame's end: for a callback at 0, a
            // half-second lane starting there must still read 0, though the frame ends with it at
            // 0.25.
            for (size_t l = 0; l < lanes.size(); ++l)
                EXPECT_NEAR(fired[i].lanes[l], lanes[l].Expected(c.callbackAt[i]), 1e-5) << "lane " << l;
        }
    }
}

TEST(SequencePlacement, NestedSequencePlaysInsideItsPlace) {
    Harness h;
    h.step = kStep;
    float a = 0, b = 0, c = 0;
    auto lane = [](float& v, float d) {
        return Tween::To(nullptr, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, d).SetEase(Ease::Linear);
    };
    std::vector<double> innerCalls;
    Sequence inner = Sequence::Create();
    // Inside the inner sequence b runs from 0 to 0.5 s, the callback sits at 0.5 and c runs to 1
    // s. Placed after a, all of it shifts by 0.25 s, which gives the outer length of 1.25 s.
    inner.Append(lane(b, 0.5f)).AppendCallback([&] { innerCalls.push_back(Now(h)); }).Append(lane(c, 0.5f));
    Sequence outer = Sequence::Create();
    outer.Append(lane(a, 0.25f)).Append(inner);
    EXPECT_DOUBLE_EQ(outer.Duration(), 1.25);
    h.Frames(2);  // 0.25
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 0.f);
    h.Frames(2);  // 0.5
    EXPECT_FLOAT_EQ(b, 0.5f);
    h.Frames(2);  // 0.75: the inner callback at 0.25 + 0.5
    EXPECT_EQ(b, 1.f);
    EXPECT_EQ(c, 0.f);
    EXPECT_EQ(innerCalls, std::vector<double>{0.75});
    // Frame 10 ends at 1.25 s, exactly the outer end, so both sequences finish here and the engine
    // has nothing left alive.
    h.Frames(4);
    EXPECT_EQ(c, 1.f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 0);
}

TEST(SequencePlacement, ASequenceIsFixedOnceItPlays) {
    Harness h;
    float v = 0;
    Sequence s = Sequence::Create();
    s.AppendInterval(1);
    h.Frames(1);
    // Made after the frame, so this tween has not played yet and the refusal can only come from
    // the sequence having started.
    Tween late = Tween::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    s.Append(late);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "cannot change once it has started"));
    EXPECT_DOUBLE_EQ(s.Duration(), 1.0);
    // Refused, the tween plays on its own.
    h.Frames(1);
    EXPECT_GT(v, 0.f);

    // The opposite case: the tween has played for a frame while the sequence it is offered to is
    // new. A refused item must add nothing, so the length stays 0.
    Tween played = Tween::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    h.Frames(1);
    Sequence fresh = Sequence::Create();
    fresh.Append(played);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "already started playing cannot join"));
    EXPECT_DOUBLE_EQ(fresh.Duration(), 0.0);

    Sequence self = Sequence::Create();
    self.Append(self);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "cannot contain itself"));
}
