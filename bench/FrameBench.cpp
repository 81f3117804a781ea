// Frame overhead: what one frame costs per component that has a per-frame step.
#include <benchmark/benchmark.h>

#include "platform/object/Component.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"

namespace {
class Spinner : public Component {
    SALON_TYPE(Spinner)
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};
}  // namespace

SALON_REGISTER(Spinner, Component) {}

static void BM_FramePerComponent(benchmark::State& state) {
    World world;
    // Declared after the world, so it is destroyed before the world it refers to.
    WorldScope scope{world};
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateGameObject("S")->AddComponent<Spinner>();
    world.Step(1.f / 60.f);  // starts
    for (auto _ : state) world.Step(1.f / 60.f);
    // Component steps per second, inverted into seconds per component step: 10,000 iterations over
    // 1,000 components in 0.1 s make 1e8 a second, so the counter holds 1e-8, which is 10 ns.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
