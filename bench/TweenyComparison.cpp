// The tween engine beside the peer library tweeny (Debian's libtweeny-dev), in the same process
// and at the same counts, so that bench/tween_ratios.py can print their ratios from one run.
// Each pair does the same work a frame: float tweens written in place, float tweens through a
// setter, and a four-point float path 0 -> 1 -> 0 -> 1 -> 0 (a sequence of four items for the
// engine, one multi-point tween for tweeny), measured while the first item plays and again once
// two items have finished. ns_per_item counts tweens, or paths for the four-point pairs.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "platform/object/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

namespace {
constexpr float kStep = 1.f / 60.f;
constexpr int32_t kStepMs = 16;
constexpr float kLong = 1e6f;                  // seconds: nothing completes while measured
constexpr uint32_t kLongMs = 1000000000u;      // the same for tweeny, in its milliseconds
constexpr float kShort = 0.5f;                 // the first two points of a path that gets past them
constexpr uint32_t kShortMs = 500;
constexpr int kPastTwo = 70;                   // frames: past the first two items (1 s)

void PerItem(benchmark::State& state, long perFrame) {
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * perFrame,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- floats written in place, eased out quadratically ----

void BM_EngineInPlace(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    TweenEngine::Of(world).Reserve(n);
    for (int i = 0; i < n; ++i) Tween::To(nullptr, &values[i], 1.f, kLong).SetEase(Ease::OutQuad);
    world.Step(kStep);
    for (auto _ : state) world.Step(kStep);
    PerItem(state, n);
}

void BM_TweenyInPlace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.f).to(1.f).during(kLongMs).via(tweeny::easing::quadraticOut));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) values[i] = tweens[i].step(kStepMs);
        benchmark::ClobberMemory();
    }
    PerItem(state, n);
}

// ---- floats through a setter, linear ----

void BM_EngineSetter(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    TweenEngine::Of(world).Reserve(n);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        Tween::To(nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, kLong).SetEase(Ease::Linear);
    }
    world.Step(kStep);
    for (auto _ : state) world.Step(kStep);
    PerItem(state, n);
}

void BM_TweenySetter(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        tweens.push_back(tweeny::from(0.f).to(1.f).during(kLongMs).onStep([v](float x) {
            *v = x;
            return false;
        }));
    }
    for (auto _ : state) {
        for (auto& t : tweens) t.step(kStepMs);
        benchmark::ClobberMemory();
    }
    PerItem(state, n);
}

// ---- the four-point path, linear: range(0) paths, range(1) = 1 once two items have finished ----

void BM_EnginePath(benchmark::State& state) {
    World world;
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    const bool pastTwo = state.range(1) != 0;
    const float first = pastTwo ? kShort : kLong;
    std::vector<float> values(n);
    TweenEngine::Of(world).Reserve(n * 5);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        Sequence::Create()
            .Append(Tween::To(nullptr, v, 1.f, first).SetEase(Ease::Linear))
            .Append(Tween::To(nullptr, v, 0.f, first).SetEase(Ease::Linear))
            .Append(Tween::To(nullptr, v, 1.f, kLong).SetEase(Ease::Linear))
            .Append(Tween::To(nullptr, v, 0.f, kLong).SetEase(Ease::Linear));
    }
    world.RunFrames(pastTwo ? kPastTwo : 1, kStep);
    for (auto _ : state) world.Step(kStep);
    PerItem(state, n);
}

void BM_TweenyPath(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool pastTwo = state.range(1) != 0;
    const uint32_t first = pastTwo ? kShortMs : kLongMs;
    std::vector<float> values(n);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.f).to(1.f).during(first).to(0.f).during(first).to(1.f).during(kLongMs).to(0.f).during(kLongMs));
    for (int k = 0; k < (pastTwo ? kPastTwo : 1); ++k)
        for (int i = 0; i < n; ++i) values[i] = tweens[i].step(kStepMs);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) values[i] = tweens[i].step(kStepMs);
        benchmark::ClobberMemory();
    }
    PerItem(state, n);
}
}  // namespace

BENCHMARK(BM_EngineInPlace)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyInPlace)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSetter)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenySetter)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnginePath)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyPath)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
