// The per-frame fields of a tween live in a dense array beside its slot: a float written in place
// and the same tween through a getter and a setter must agree frame by frame, and killing and
// reusing slots must leave nothing of the old tween in the new one.
#include <gtest/gtest.h>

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
