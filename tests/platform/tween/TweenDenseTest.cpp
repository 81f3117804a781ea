// The per-frame fields of a tween live in a dense array beside its slot: a float written in place
// and the same tween through a getter and a setter must agree frame by frame, and killing and
// reusing slots must leave nothing of the old tween in the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"
#include "support/Harness.h"

namespace {
constexpr float kStep = 0.125f;  // exact in binary

Tween Through(float& v, float end, float duration) {
    return Tween::To(nullptr, [&v] { return v; }, [&v](float x) { v = x; }, end, duration);
}
}  // namespace

TEST(TweenDense, InPlaceFloatsMatchSetterTweensThroughLoopsKillsAndReusedSlots) {
    Harness h;
    h.step = kStep;
    struct Pair {
        float field = 0, setter = 0;
        Tween a, b;
    };
    // Default easing, a yoyo, a delay and a time scale: the fast and the full walk both run.
    std::vector<Pair> pairs(6);
    auto make = [&](Pair& p, int i) {
        p.field = p.setter = static_cast<float>(i);
        p.a = Tween::To(nullptr, &p.field, 10.f + i, 1.f + 0.25f * i);
        p.b = Through(p.setter, 10.f + i, 1.f + 0.25f * i);
        if (i % 3 == 1) {
            p.a.SetLoops(3, LoopType::Yoyo);
            p.b.SetLoops(3, LoopType::Yoyo);
        }
        if (i % 3 == 2) {
            p.a.SetDelay(0.25f).SetTimeScale(1.5f);
            p.b.SetDelay(0.25f).SetTimeScale(1.5f);
        }
    };
    for (int i = 0; i < 6; ++i) make(pairs[i], i);
    for (int f = 0; f < 12; ++f) {
        h.Frames(1);
        for (const Pair& p : pairs) ASSERT_EQ(p.field, p.setter) << "frame " << f;
    }
    // Kill every other pair mid-play; their values stay where they are and the slots are reused.
    std::vector<Tween> killed;
    std::vector<float> frozen;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        killed.push_back(pairs[i].a);
        frozen.push_back(pairs[i].field);
        pairs[i].a.Kill();
        pairs[i].b.Kill();
    }
    std::vector<Pair> fresh(3);
    for (int i = 0; i < 3; ++i) make(fresh[i], 20 + i);
    for (int f = 0; f < 40; ++f) {
        h.Frames(1);
        for (const Pair& p : fresh) ASSERT_EQ(p.field, p.setter) << "frame " << f;
        for (size_t i = 1; i < pairs.size(); i += 2) ASSERT_EQ(pairs[i].field, pairs[i].setter) << "frame " << f;
    }
    for (size_t k = 0; k < killed.size(); ++k) {
        EXPECT_FALSE(killed[k].IsActive());
        EXPECT_EQ(pairs[k * 2].field, frozen[k]);
    }
    h.Seconds(30);
    for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i].field, 30.f + i);  // ended on the end value
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 0);
}

TEST(TweenDense, SequencesOfInPlaceFloatsMatchSetterItemsAndAKilledSequenceFreesItsItems) {
    Harness h;
    h.step = kStep;
    float f[4] = {}, s[4] = {};
    int updates[2] = {};
    auto build = [&](bool field) {
        float* v = field ? f : s;
        auto item = [&](int i, float end, float d) {
            return field ? Tween::To(nullptr, &v[i], end, d) : Through(v[i], end, d);
        };
        Sequence q = Sequence::Create();
        q.Append(item(0, 4, 1)).Join(item(1, -2, 0.5f)).Insert(0.25f, item(2, 8, 1)).Append(item(3, 1, 0.75f));
        q.SetLoops(2, LoopType::Yoyo).OnUpdate([&updates, field] { ++updates[field ? 1 : 0]; });
        return q;
    };
    Sequence a = build(true), b = build(false);
    for (int frame = 0; frame < 36; ++frame) {
        h.Frames(1);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(f[i], s[i]) << "item " << i << " frame " << frame;
    }
    EXPECT_EQ(updates[0], updates[1]);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    // A sequence killed while its items run: its items go with it and their slots serve anew.
    Sequence c = build(true);
    h.Frames(3);
    float at = f[0];
    c.Kill();
    h.Frames(3);
    EXPECT_EQ(f[0], at);
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 0);
    float x = 0;
    Tween t = Tween::To(nullptr, &x, 2.f, 0.25f).SetEase(Ease::Linear);
    h.Frames(1);
    EXPECT_EQ(x, 1.f);
    EXPECT_TRUE(t.IsActive());
}

// A sequence at the top moves along its play without the full walk while no callback lies ahead
// within the frame; inside another sequence it always takes the full walk. Both must fire the
// same callbacks in the same frames with the items in the same places, through loops, eased
// timelines (an overshoot runs the timeline back), time scale changes, jumps back over a callback
// already fired, restarts and a killed sequence whose slot serves anew.
TEST(TweenDense, SequenceCallbacksFireInTheSameFramesAtTheTopAsInsideAnotherSequence) {
    enum class Act { None, Goto, Restart, TimeScale, KillAndRemake };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        int actAt;  // frame after which the control runs
        Act act;
        float value;  // the Goto position or the time scale
    };
    const Case cases[] = {
        {"one play", 1, LoopType::Restart, Ease::Linear, 0, Act::None, 0},
        {"restart loops fire the callback at 0 again", 3, LoopType::Restart, Ease::Linear, 0, Act::None, 0},
        {"yoyo plays fire backwards in the mirrored play", 3, LoopType::Yoyo, Ease::Linear, 0, Act::None, 0},
        {"an overshooting ease runs back over a callback", 2, LoopType::Restart, Ease::OutBack, 0, Act::None, 0},
        {"a jump back before a fired callback", 1, LoopType::Restart, Ease::Linear, 7, Act::Goto, 0.25f},
        {"a jump forward past callbacks fires none", 2, LoopType::Yoyo, Ease::Linear, 2, Act::Goto, 1.75f},
        {"a restart mid-play", 2, LoopType::Restart, Ease::InOutQuad, 9, Act::Restart, 0},
        {"time scale changed mid-play", 2, LoopType::Yoyo, Ease::Linear, 3, Act::TimeScale, 2.5f},
        {"killed and made again on the reused slot", 2, LoopType::Restart, Ease::Linear, 5, Act::KillAndRemake, 0},
    };
    const float at[] = {0.f, 0.375f, 0.5f, 1.f, 1.25f};  // callbacks; the lanes span 1.25 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.step = kStep;
        struct Side {
            float lane[2] = {};
            std::vector<std::pair<int, int>> fired;  // (frame, callback)
            std::vector<float> seen;                 // the lanes while each callback ran
            Sequence top;                            // what the controls drive
        } sides[2];
        auto build = [&](Side& side, bool nested) {
            side.lane[0] = side.lane[1] = 0;
            Sequence q = Sequence::Create();
            q.Append(Tween::To(nullptr, &side.lane[0], 4.f, 1.f)).Insert(0.5f, Through(side.lane[1], -2.f, 0.75f));
            for (int k = 0; k < 5; ++k)
                q.InsertCallback(at[k], [&h, &side, k] {
                    side.fired.emplace_back(h.world().frameCount, k);
                    side.seen.push_back(side.lane[0]);
                    side.seen.push_back(side.lane[1]);
                });
            q.SetLoops(c.loops, c.type).SetEase(c.ease);
            if (!nested) return q;
            Sequence outer = Sequence::Create();
            outer.Insert(0, q);
            return outer;
        };
        for (int s = 0; s < 2; ++s) sides[s].top = build(sides[s], s == 1);
        for (int frame = 1; frame <= 48; ++frame) {
            h.Frames(1);
            ASSERT_EQ(sides[0].lane[0], sides[1].lane[0]) << "frame " << frame;
            ASSERT_EQ(sides[0].lane[1], sides[1].lane[1]) << "frame " << frame;
            if (frame != c.actAt) continue;
            for (int s = 0; s < 2; ++s) {
                Sequence& q = sides[s].top;
                switch (c.act) {
                    case Act::None: break;
                    case Act::Goto: q.Goto(c.value, true); break;
                    case Act::Restart: q.Restart(); break;
                    case Act::TimeScale: q.SetTimeScale(c.value); break;
                    case Act::KillAndRemake:
                        q.Kill();
                        q = build(sides[s], s == 1);
                        break;
                }
            }
        }
        EXPECT_FALSE(sides[0].fired.empty());
        EXPECT_EQ(sides[0].fired, sides[1].fired);
        EXPECT_EQ(sides[0].seen, sides[1].seen);
        EXPECT_FALSE(sides[0].top.IsActive());
    }
}

// A tween or sequence waiting in its delay moves only its dense entries; the delay counts scaled
// time, starts again with a restart that includes it, and nothing of it stays with a reused slot.
TEST(TweenDense, DelaysCountScaledTimeThroughRestartsAndReusedSlots) {
    Harness h;
    h.step = kStep;
    float leaf = 0, lane = 0;
    int startedAt = -1, calledAt = -1;
    Tween t = Tween::To(nullptr, &leaf, 8.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).SetTimeScale(2.f);
    t.OnStart([&] { startedAt = h.world().frameCount; });
    Sequence q = Sequence::Create();
    q.Append(Tween::To(nullptr, &lane, 8.f, 1.f).SetEase(Ease::Linear)).InsertCallback(0, [&] {
        calledAt = h.world().frameCount;
    });
    q.SetDelay(0.25f);
    // The tween plays 2 × 1/8 s per frame after 1/2 s of delay; the sequence 1/8 s after 1/4 s.
    auto expect = [](double t) { return static_cast<float>(8 * std::clamp(t, 0.0, 1.0)); };
    for (int f = 1; f <= 5; ++f) {  // the tween at 3/4 of its play
        h.Frames(1);
        EXPECT_EQ(leaf, expect(f * 0.25 - 0.5)) << "frame " << f;
        EXPECT_EQ(lane, expect(f * 0.125 - 0.25)) << "frame " << f;
    }
    EXPECT_EQ(startedAt, 2);
    EXPECT_EQ(calledAt, 2);
    t.Restart(true);  // back to the start value at once, then the whole delay again
    EXPECT_EQ(leaf, 0.f);
    for (int f = 1; f <= 4; ++f) {
        h.Frames(1);
        EXPECT_EQ(leaf, expect(f * 0.25 - 0.5)) << "after the restart, frame " << f;
    }
    t.Kill();
    q.Kill();
    float fresh = 0;
    Tween::To(nullptr, &fresh, 8.f, 1.f).SetEase(Ease::Linear);  // on a reused slot, with no delay
    h.Frames(1);
    EXPECT_EQ(fresh, 1.f);
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 1);
}

// Started sequences read their items from blocks the engine pools by size: a block goes back when
// its sequence is killed and serves the next sequence of that size, so a sequence made on a reused
// block (shorter ones too) must move its own items only, and the killed one's values stay put.
TEST(TweenDense, SequencesOnReusedItemBlocksMoveOnlyTheirOwnItems) {
    Harness h;
    h.step = kStep;
    struct Lane {
        std::vector<float> v;
        Sequence s;
        int made = 0;
        bool killed = false;
    };
    std::vector<Lane> lanes;
    lanes.reserve(16);
    // Item k runs from 0 to 8 over 2 s, placed at k/8 s; linear, so every value is exact.
    auto make = [&](int n) {
        Lane& l = lanes.emplace_back();
        l.v.assign(static_cast<size_t>(n), 0.f);
        l.made = h.world().frameCount;
        l.s = Sequence::Create();
        for (int k = 0; k < n; ++k)
            l.s.Insert(0.125f * k, Tween::To(nullptr, &l.v[static_cast<size_t>(k)], 8.f, 2.f).SetEase(Ease::Linear));
    };
    std::vector<std::vector<float>> frozen(16);
    auto check = [&](const char* when) {
        for (size_t i = 0; i < lanes.size(); ++i) {
            const Lane& l = lanes[i];
            for (size_t k = 0; k < l.v.size(); ++k) {
                double t = (h.world().frameCount - l.made) * 0.125 - 0.125 * static_cast<double>(k);
                float want = l.killed ? frozen[i][k] : static_cast<float>(8 * std::clamp(t / 2, 0.0, 1.0));
                ASSERT_EQ(l.v[k], want) << when << ": lane " << i << " item " << k;
            }
        }
    };
    for (int n : {1, 3, 4, 5, 16, 17}) make(n);
    for (int f = 0; f < 6; ++f) {
        h.Frames(1);
        check("first lanes");
    }
    for (size_t i : {0u, 2u, 4u}) {  // 1, 4 and 16 items, mid-play
        lanes[i].s.Kill();
        lanes[i].killed = true;
        frozen[i] = lanes[i].v;
    }
    for (int n : {3, 1, 4, 9, 16, 2}) make(n);  // on the blocks just given back, and new ones
    for (int f = 0; f < 34; ++f) {  // until every item has ended
        h.Frames(1);
        check("after the kills");
    }
    EXPECT_EQ(TweenEngine::Of(h.world()).AliveCount(), 0);
}

// A sequence moving forward skips the items that have finished and stops at the first one not
// reached yet; every other move (a jump, playing backwards, a restart loop, Restart, Rewind) must
// bring the finished items back. One float goes 0 -> 1 -> 0 -> 1 -> 0 over four one-second items,
// is taken past two of them, then moved some other way and played on: it must stand where the
// path says at the end.
TEST(TweenDense, FinishedSequenceItemsComeBackAfterJumpsBackwardsPlayAndRestarts) {
    using Move = void (*)(Sequence&);
    struct Case {
        const char* name;
        int loops;
        int before;  // frames before the moves
        Move move;   // then frames after each
        int after;
        Move then;
        int last;
        float expected;
    };
    auto none = [](Sequence&) {};
    const Case cases[] = {
        {"goto back into the first item", 1, 20, [](Sequence& q) { q.Goto(0.25, true); }, 8, none, 0, 0.75f},
        {"backwards into the first item, then forward", 1, 20, [](Sequence& q) { q.PlayBackwards(); }, 14,
         [](Sequence& q) { q.PlayForward(); }, 4, 0.75f},
        {"a restart loop", 2, 34, none, 0, none, 0, 0.25f},
        {"restarted", 1, 20, [](Sequence& q) { q.Restart(); }, 10, none, 0, 0.75f},
        {"rewound and played", 1, 20, [](Sequence& q) { q.Rewind(); }, 0, [](Sequence& q) { q.Play(); }, 10, 0.75f},
    };
    for (const Case& c : cases) {
        Harness h;
        h.step = kStep;
        float v = 0;
        Sequence q = Sequence::Create();
        for (float end : {1.f, 0.f, 1.f, 0.f}) q.Append(Tween::To(nullptr, &v, end, 1.f).SetEase(Ease::Linear));
        q.SetLoops(c.loops);
        h.Frames(c.before);
        c.move(q);
        h.Frames(c.after);
        c.then(q);
        h.Frames(c.last);
        EXPECT_EQ(v, c.expected) << c.name;
    }
}

// A sequence's plain items (a value written in place, first play, no update callback) move in a
// tight loop that hands the rest of the walk to the full one at the first item it cannot take: a
// setter, an update callback, a nested sequence, an item reaching its end. Wherever the hand-over
// falls, every item must move once a frame, in order, to where its own clock says.
TEST(TweenDense, PlainSequenceItemsHandTheWalkOverAtTheFirstItemTheyCannotTake) {
    enum Kind { Setter, Updated, Nested, Short };
    const char* names[] = {"a setter", "an update callback", "a nested sequence", "an item ending early"};
    for (Kind kind : {Setter, Updated, Nested, Short}) {
        for (int at : {0, 2, 4}) {
            Harness h;
            h.step = kStep;
            std::vector<float> v(5, 0.f);
            int setterCalls = 0, updates = 0;
            Sequence q = Sequence::Create();
            for (int k = 0; k < 5; ++k) {
                float& x = v[static_cast<size_t>(k)];
                if (k != at) {
                    q.Insert(0, Tween::To(nullptr, &x, 8.f, 2.f).SetEase(Ease::Linear));
                    continue;
                }
                switch (kind) {
                    case Setter:
                        q.Insert(0, Tween::To(nullptr, [&x] { return x; }, [&x, &setterCalls](float y) {
                                        x = y;
                                        ++setterCalls;
                                    }, 8.f, 2.f).SetEase(Ease::Linear));
                        break;
                    case Updated:
                        q.Insert(0, Tween::To(nullptr, &x, 8.f, 2.f).SetEase(Ease::Linear).OnUpdate([&updates] { ++updates; }));
                        break;
                    case Nested:
                        q.Insert(0, Sequence::Create().Append(Tween::To(nullptr, &x, 8.f, 2.f).SetEase(Ease::Linear)));
                        break;
                    case Short: q.Insert(0, Tween::To(nullptr, &x, 8.f, 0.5f).SetEase(Ease::Linear)); break;
                }
            }
            for (int f = 1; f <= 20; ++f) {
                h.Frames(1);
                const double t = f * 0.125;
                for (int k = 0; k < 5; ++k) {
                    const double d = k == at && kind == Short ? 0.5 : 2.0;
                    ASSERT_EQ(v[static_cast<size_t>(k)], static_cast<float>(8 * std::min(t / d, 1.0)))
                        << names[kind] << " at " << at << ", item " << k << ", frame " << f;
                }
                const int moves = std::min(f, 16);  // frames until the end at 2 s
                ASSERT_EQ(setterCalls, kind == Setter ? moves : 0) << names[kind] << " at " << at << ", frame " << f;
                ASSERT_EQ(updates, kind == Updated ? moves : 0) << names[kind] << " at " << at << ", frame " << f;
            }
        }
    }
}
