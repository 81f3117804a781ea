// Physics: 1,000 boxes settling on a floor, through the engine's physics layer and on Bullet
// directly in the same run (the layer's cost per step as a ratio, goal at most 1.10; continuous
// collision set alike on both), heap allocations per physics step once the pile is steady (goal:
// none), and the combat arena's physics step while its player walks through the towers' fire.
// The settle and the arena use only what every version of the layer has, so the file builds in an
// older tree too: scripts/physics-cost.sh runs two builds of it side by side.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/combat/HealthObject.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/BulletReference.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"

// Allocations are counted at malloc, which both operator new and Bullet's allocator reach, so this
// file needs no operator new of its own beside the tween benchmark's.
extern "C" void* __libc_malloc(size_t);
namespace {
std::atomic<long> gMallocs{0};
}
extern "C" void* malloc(size_t n) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}

namespace {
constexpr int kSettleSteps = 150;  // 3 s of 0.02 s steps: the pile lands and mostly settles
const Vector3 kFloor{60, 1, 60};

// 10 x 10 columns of 10 boxes, slightly staggered so they tumble.
std::vector<Vector3> Pile(int count) {
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        int col = i % 100, level = i / 100;
        out.push_back({(col % 10) * 1.5f - 7.f + 0.05f * level, 0.6f + level * 1.2f, (col / 10) * 1.5f - 7.f + 0.03f * (level % 3)});
    }
    return out;
}

// Counts contacts the way a game component would hear them.
class StayCounter : public Component {
    SALON_TYPE(StayCounter)
public:
    long stays = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
};
SALON_REGISTER(StayCounter, Component) {}

struct LayerScene {
    World world;
    WorldScope scope{world};
    PhysicsWorld* physics = nullptr;
    explicit LayerScene(int count, bool hooks = false) {
        GameObject* floor = world.CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -kFloor.y * 0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize(kFloor);
        if (hooks) floor->AddComponent<StayCounter>();
        for (Vector3 p : Pile(count)) {
            GameObject* box = world.CreateGameObject("Box");
            box->transform()->SetPosition(p);
            box->AddComponent<BoxCollider>();
            box->AddComponent<Rigidbody>();
        }
        physics = &world.Service<PhysicsWorld>();
    }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

// The engine's layer: ms per settle of 150 steps.
static void BM_PhysicsSettle_Layer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<LayerScene>(static_cast<int>(state.range(0)));
        scene->physics->StepOnce();  // the first step puts the bodies into the simulation
        state.ResumeTiming();
        for (int i = 0; i < kSettleSteps; ++i) scene->physics->StepOnce();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsSettle_Layer)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pile on Bullet directly.
static void BM_PhysicsSettle_BulletDirect(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BulletReference>(kFloor, Pile(static_cast<int>(state.range(0))));
        scene->Step(0.02f);
        state.ResumeTiming();
        for (int i = 0; i < kSettleSteps; ++i) scene->Step(0.02f);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsSettle_BulletDirect)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in one iteration, alternating, so the ratio comes from one run on one machine state.
static void BM_PhysicsLayerOverhead(benchmark::State& state) {
    double layer = 0, direct = 0;
    bool samePoses = true;
    for (auto _ : state) {
        auto a = std::make_unique<LayerScene>(1000);
        auto b = std::make_unique<BulletReference>(kFloor, Pile(1000));
        a->physics->StepOnce();  // the first step puts the layer's bodies into the simulation
        b->Step(0.02f);
        for (int i = 0; i < kSettleSteps; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            a->physics->StepOnce();
            auto t1 = std::chrono::steady_clock::now();
            b->Step(0.02f);
            auto t2 = std::chrono::steady_clock::now();
            layer += Seconds(t1 - t0);
            direct += Seconds(t2 - t1);
        }
        // the two simulate the same scene: the ratio compares like with like
        size_t i = 0;
        for (const auto& r : a->world.roots())
            if (r->name == "Box") samePoses = samePoses && r->transform()->position() == b->Position(i++);
    }
    state.counters["layer_ms_per_step"] = layer * 1e3 / (static_cast<double>(state.iterations()) * kSettleSteps);
    state.counters["bullet_ms_per_step"] = direct * 1e3 / (static_cast<double>(state.iterations()) * kSettleSteps);
    state.counters["layer_over_bullet"] = layer / direct;
    state.counters["same_poses"] = samePoses ? 1 : 0;
}
BENCHMARK(BM_PhysicsLayerOverhead)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heap allocations per step once the pile has settled (contacts go on, hooks are delivered).
static void BM_PhysicsSteadyStepAllocations(benchmark::State& state) {
    LayerScene scene(1000, true);
    for (int i = 0; i < 600; ++i) scene.physics->StepOnce();
    long before = gMallocs.load();
    for (auto _ : state) scene.physics->StepOnce();
    state.counters["allocs_per_step"] = static_cast<double>(gMallocs.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsSteadyStepAllocations)->Unit(benchmark::kMicrosecond);

// The combat arena in play: the level loaded as the program loads it, the player walking up into
// the west tower's fire and back (made unkillable, so the towers keep firing), bullets flying,
// the obstacles swinging and spinning. Frames of 0.02 s with one physics step each; only the
// step is timed (the world's own physics phase is held off by a step too long to come due).
static void BM_PhysicsArenaStep(benchmark::State& state) {
    App::SetAssetFolder(SALON_ASSET_DIR);
    App::SetDebugBuild(false);
    Log::SetConsole(false);
    Log::SetCapture(false);
    ProjectSettings::LoadDefault();
    Prefs::SetCurrent(MakeMemoryPrefStore());
    World world;
    world.random().Seed(1);
    if (!SceneLoader::LoadScene(world, "Scenes/CombatArena")) {
        state.SkipWithError("the arena scene did not load");
        return;
    }
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    const float step = physics.fixedTimestep;
    physics.fixedTimestep = 1e9f;
    auto frame = [&](int n) {
        world.Step(step);
        if (n % 150 == 0) world.input().QueueKeyDown(KeyCode::UpArrow);
        if (n % 150 == 75) {
            world.input().QueueKeyUp(KeyCode::UpArrow);
            world.input().QueueKeyDown(KeyCode::DownArrow);
        }
        if (n % 150 == 149) world.input().QueueKeyUp(KeyCode::DownArrow);
    };
    int n = 0;
    for (; n < 5; ++n) frame(n);
    if (GameObject* player = world.Find("Player")) {
        if (auto* h = player->GetComponent<HealthObject>()) h->hp = h->maxHp = 1000000;
    }
    auto stepOnce = [&] {
        physics.fixedTimestep = step;
        physics.StepOnce();
        physics.fixedTimestep = 1e9f;
    };
    for (int i = 0; i < 100; ++i) {  // the towers start firing
        frame(n++);
        stepOnce();
    }
    double spent = 0;
    long steps = 0;
    size_t colliders = 0;
    for (auto _ : state) {
        frame(n++);
        auto t0 = std::chrono::steady_clock::now();
        stepOnce();
        spent += Seconds(std::chrono::steady_clock::now() - t0);
        ++steps;
        colliders += physics.colliderCount();
    }
    state.counters["step_us"] = spent * 1e6 / static_cast<double>(steps);
    // the scene in the world's physics, on average: builds compared should simulate alike
    state.counters["colliders"] = static_cast<double>(colliders) / static_cast<double>(steps);
    world.Quit();
}
BENCHMARK(BM_PhysicsArenaStep)->Iterations(1500)->Unit(benchmark::kMillisecond);
