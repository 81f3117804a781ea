// The tween engine's update: nanoseconds per tween per frame with many concurrent float tweens and
// four-item sequences, and heap allocations per frame once everything plays (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"

// Every allocation of the benchmark program goes through here, so a frame's count is exact.
namespace {
std::atomic<long> gAllocations{0};
}
// Out of line, new and delete alike: inlined into a caller, the compiler would pair a malloc with a
// sized delete (or a new with a bare free) and warn of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n);
    TweenEngine::Of(world).Reserve(n);
    for (int i = 0; i < n; ++i) FloatTween(values[i]);
    world.Step(kStep);  // first advance: every tween reads its start
    long before = gAllocations.load();
    for (auto _ : state) world.Step(kStep);
    Report(state, n, gAllocations.load() - before);
}
BENCHMARK(BM_FloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Four float items each: two appended, one joined, one inserted; ns_per_item counts sequences.
static void BM_FourItemSequences(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n) * 4);
    TweenEngine::Of(world).Reserve(n * 5);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i) * 4];
        Sequence s = Sequence::Create();
        s.Append(FloatTween(v[0])).Append(FloatTween(v[1])).Join(FloatTween(v[2])).Insert(0.5f, FloatTween(v[3]));
    }
    world.Step(kStep);
    long before = gAllocations.load();
    for (auto _ : state) world.Step(kStep);
    Report(state, n, gAllocations.load() - before);
}
BENCHMARK(BM_FourItemSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);
