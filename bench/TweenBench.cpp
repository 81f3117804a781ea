// The tween engine's update: nanoseconds per tween per frame with many concurrent float tweens and
// four-item sequences, and heap allocations per frame once everything plays (the goal is none).
// BM_ReferenceLoop is the yardstick: a plain array of structs doing the same ease and store, with
// none of the engine's bookkeeping; BM_FloatFields at the same counts is the engine's figure.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCount.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenShortcuts.h"

namespace {
constexpr float kStep = 1.f / 60.f;
constexpr float kLong = 1e6f;  // long enough that nothing completes while measured

Tween FloatTween(float& v) {
    return Tween::To(nullptr, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, kLong).SetEase(Ease::Linear);
}

void Report(benchmark::State& state, long perFrameItems, long allocations) {
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * perFrameItems,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
}  // namespace

static void BM_FloatTweens(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    TweenEngine::Of(world).Reserve(n);
    for (int i = 0; i < n; ++i) FloatTween(values[i]);
    world.Step(kStep);  // first advance: every tween reads its start
    long before = AllocationCount();
    for (auto _ : state) world.Step(kStep);
    Report(state, n, AllocationCount() - before);
}
BENCHMARK(BM_FloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Four float items each: two appended, one joined, one inserted; ns_per_item counts sequences.
static void BM_FourItemSequences(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n) * 4);
    TweenEngine::Of(world).Reserve(n * 5);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i) * 4];
        Sequence s = Sequence::Create();
        s.Append(FloatTween(v[0])).Append(FloatTween(v[1])).Join(FloatTween(v[2])).Insert(0.5f, FloatTween(v[3]));
    }
    world.Step(kStep);
    long before = AllocationCount();
    for (auto _ : state) world.Step(kStep);
    Report(state, n, AllocationCount() - before);
}
BENCHMARK(BM_FourItemSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Floats written in place with the default easing: the engine's per-frame path at its leanest.
static void BM_FloatFields(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    TweenEngine::Of(world).Reserve(n);
    for (int i = 0; i < n; ++i) Tween::To(nullptr, &values[i], 1.f, kLong);
    world.Step(kStep);
    long before = AllocationCount();
    for (auto _ : state) world.Step(kStep);
    Report(state, n, AllocationCount() - before);
}
BENCHMARK(BM_FloatFields)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same work without an engine: each item advances its clock, eases and stores its float.
static void BM_ReferenceLoop(benchmark::State& state) {
    struct Item {
        double pos, duration;
        float from, to;
        float* out;
        Ease ease;
    };
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    std::vector<Item> items(n);
    for (int i = 0; i < n; ++i) items[i] = {0, kLong, 0.f, 1.f, &values[i], Ease::OutQuad};
    const double dt = kStep;
    long before = AllocationCount();
    for (auto _ : state) {
        for (Item& it : items) {
            it.pos += dt;
            if (it.pos >= it.duration) continue;
            float e = EaseValue(it.ease, static_cast<float>(it.pos / it.duration));
            *it.out = e == 1.f ? it.to : it.from + (it.to - it.from) * e;
        }
        benchmark::ClobberMemory();
    }
    Report(state, n, AllocationCount() - before);
}
BENCHMARK(BM_ReferenceLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Four in-place float items each, all running once past 0.5 s (one appended, one joined, two
// inserted). The argument counts running items (a quarter as many sequences), and ns_per_item is
// per running item, so that BM_FourItemFieldSequences/N compares with BM_FloatFields/N: the same
// number of floats moving each frame, each sequence's own entry and its items' lanes on top.
static void BM_FourItemFieldSequences(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int items = static_cast<int>(state.range(0));
    const int n = items / 4;
    std::vector<float> values(static_cast<size_t>(n) * 4);
    TweenEngine::Of(world).Reserve(n * 5);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i) * 4];
        Sequence s = Sequence::Create();
        s.Append(Tween::To(nullptr, &v[0], 1.f, kLong))
            .Join(Tween::To(nullptr, &v[1], 1.f, kLong))
            .Insert(0.25f, Tween::To(nullptr, &v[2], 1.f, kLong))
            .Insert(0.5f, Tween::To(nullptr, &v[3], 1.f, kLong));
    }
    world.RunFrames(40, kStep);  // past 0.5 s: every item has started
    long before = AllocationCount();
    for (auto _ : state) world.Step(kStep);
    Report(state, n * 4L, AllocationCount() - before);
}
BENCHMARK(BM_FourItemFieldSequences)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Shaped like a salon guest's growing hair: sequences of nine linear one-axis scale items on
// their own transforms, all placed at 1 s, with callbacks further on (none passed while
// measured) and the guest as owner; ns_per_item counts running items.
static void BM_HairLikeSequences(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    constexpr int kItems = 9;
    TweenEngine::Of(world).Reserve(n * (kItems + 1));
    for (int i = 0; i < n; ++i) {
        GameObject* guest = world.CreateGameObject("Guest");
        Sequence s = Sequence::Create(guest);
        s.InsertCallback(1.f, [] {});
        for (int k = 0; k < kItems; ++k) {
            GameObject* strand = world.CreateGameObject("Strand", guest->transform());
            s.Insert(1.f, TweenScaleY(strand->transform(), 2.f, kLong).SetEase(Ease::Linear));
        }
        for (int k = 1; k <= 3; ++k) s.InsertCallback(kLong * 0.25f * static_cast<float>(k), [] {});
    }
    world.RunFrames(70, kStep);  // past 1 s: every item has started, the first callback passed
    long before = AllocationCount();
    for (auto _ : state) world.Step(kStep);
    Report(state, static_cast<long>(n) * kItems, AllocationCount() - before);
}
BENCHMARK(BM_HairLikeSequences)->Arg(4)->Arg(1000)->Unit(benchmark::kMicrosecond);
