// Physics: piles of 100, 1,000 and 5,000 boxes settling on a floor, with and without 200 trigger
// boxes on it, through the engine's physics layer and on Bullet directly in the same run, step by
// step in turn (the layer's cost per step as a ratio, goal at most 1.05; continuous collision set
// alike on both), heap allocations per physics step once a pile is steady (goal: none), and the
// combat arena's physics step while its player walks through the towers' fire.
// scripts/physics-cost.sh runs them round after round and prints the medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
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
const Vector3 kFloor{80, 1, 80};
const Vector3 kTrigger{1.2f, 0.8f, 1.2f};

// Columns of ten boxes (a square of at least 10 x 10 columns), slightly staggered so they tumble.
std::vector<Vector3> Pile(int count) {
    const int columns = std::max(100, (count + 9) / 10);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(columns))));
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        int col = i % columns, level = i / columns;
        out.push_back({(col % side) * 1.5f - 0.7f * static_cast<float>(side) + 0.05f * level, 0.6f + level * 1.2f,
                       (col / side) * 1.5f - 0.7f * static_cast<float>(side) + 0.03f * (level % 3)});
    }
    return out;
}

// Trigger boxes standing on the floor in a grid over the pile, for the lowest boxes to rest in.
std::vector<Vector3> Triggers(int count, int boxes) {
    const int columns = std::max(100, (boxes + 9) / 10);
    const float half = 0.75f * std::ceil(std::sqrt(static_cast<float>(columns)));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i)
        out.push_back({-half + 2 * half * static_cast<float>(i % side) / static_cast<float>(side), kTrigger.y * 0.5f,
                       -half + 2 * half * static_cast<float>(i / side) / static_cast<float>(side)});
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
    explicit LayerScene(int count, int triggers = 0, bool hooks = false) {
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
        for (Vector3 p : Triggers(triggers, count)) {
            GameObject* t = world.CreateGameObject("Trigger");
            t->transform()->SetPosition(p);
            auto* c = t->AddComponent<BoxCollider>();
            c->SetSize(kTrigger);
            c->isTrigger = true;
            if (hooks) t->AddComponent<StayCounter>();
        }
        physics = &world.Service<PhysicsWorld>();
    }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

// The steps compared, one of each side (scripts/physics-cost.sh counts the instructions inside
// these two): the steps after the first, which puts the layer's scene into its simulation the way
// the reference's constructor puts its own.
// (not ended in a jump to the step, so each stays a frame of its own for the profilers)
[[gnu::noinline]] void MeasuredLayerStep(PhysicsWorld& physics) {
    physics.StepOnce();
    benchmark::ClobberMemory();
}
[[gnu::noinline]] void MeasuredBulletStep(BulletReference& bullet) {
    bullet.Step(0.02f);
    benchmark::ClobberMemory();
}

// Both in one iteration, a step of each in turn (which goes first alternates), so the ratio comes
// from one run on one machine state. Arguments: boxes, trigger boxes.
static void BM_PhysicsLayerOverhead(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0)), triggers = static_cast<int>(state.range(1));
    double layer = 0, direct = 0;
    bool samePoses = true;
    for (auto _ : state) {
        auto a = std::make_unique<LayerScene>(boxes, triggers);
        auto b = std::make_unique<BulletReference>(kFloor, Pile(boxes), kTrigger, Triggers(triggers, boxes));
        a->physics->StepOnce();  // the first step puts the layer's bodies into the simulation
        b->Step(0.02f);
        for (int i = 0; i < kSettleSteps; ++i) {
            for (int k = 0; k < 2; ++k) {
                const bool layerNow = (k == 0) == (i % 2 == 0);
                auto t0 = std::chrono::steady_clock::now();
                if (layerNow)
                    MeasuredLayerStep(*a->physics);
                else
                    MeasuredBulletStep(*b);
                (layerNow ? layer : direct) += Seconds(std::chrono::steady_clock::now() - t0);
            }
        }
        // the two simulate the same scene: the ratio compares like with like
        size_t i = 0;
        for (const auto& r : a->world.roots())
            if (r->name == "Box") samePoses = samePoses && r->transform()->position() == b->Position(i++);
    }
    const double steps = static_cast<double>(state.iterations()) * kSettleSteps;
    state.counters["layer_ms_per_step"] = layer * 1e3 / steps;
    state.counters["bullet_ms_per_step"] = direct * 1e3 / steps;
    state.counters["layer_over_bullet"] = layer / direct;
    state.counters["same_poses"] = samePoses ? 1 : 0;
}
BENCHMARK(BM_PhysicsLayerOverhead)
    ->ArgsProduct({{100, 1000, 5000}, {0, 200}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Heap allocations per step once a pile has settled (contacts go on, hooks are delivered, the
// triggers' stays too). Arguments: boxes, trigger boxes.
static void BM_PhysicsSteadyStepAllocations(benchmark::State& state) {
    LayerScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    for (int i = 0; i < 600; ++i) scene.physics->StepOnce();
    long before = gMallocs.load();
    for (auto _ : state) scene.physics->StepOnce();
    state.counters["allocs_per_step"] = static_cast<double>(gMallocs.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsSteadyStepAllocations)
    ->Args({1000, 200})
    ->Args({5000, 200})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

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
