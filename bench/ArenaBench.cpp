// The combat arena as its towers multiply: the level loaded as the program loads it, towers added
// as copies of its west tower (2, 8, 32 and 128 towers in all), every tower standing in one of two
// rows either side of the player's walk, half in each, spread evenly along it (x = -3 and 3, z from
// -6 to 0), so that each size is the same scene with more towers in it; the player walks up and
// back through their fire (made unkillable, so every tower keeps firing). Per size: the whole frame's cost (ms, the mean of 300 frames of 0.02 s after 150 of
// warm-up), the bullets out on average, and the fitted exponent of cost against bullets (the
// slope of log cost over log bullets, least squares over the four sizes, and between the two
// largest) and against towers (least squares). Goal: 128 towers within the 16.7 ms frame,
// exponent at most 1.
// Uses only what every version of the arena has, so the file builds in an older tree too
// (scripts/physics-cost.sh runs two builds of it side by side).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "kit/combat/BulletPool.h"
#include "kit/combat/HealthObject.h"
#include "kit/combat/ShotTower.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"

namespace {
struct ArenaFigure {
    double ms = 0, bullets = 0;
};

// One arena with `towers` towers: the mean frame cost and bullets out.
ArenaFigure RunArena(int towers) {
    ArenaFigure out;
    World world;
    world.random().Seed(1);
    if (!SceneLoader::LoadScene(world, "Scenes/CombatArena")) return out;
    auto frame = [&](int n) {
        world.Step(0.02f);
        if (n % 150 == 0) world.input().QueueKeyDown(KeyCode::UpArrow);
        if (n % 150 == 75) {
            world.input().QueueKeyUp(KeyCode::UpArrow);
            world.input().QueueKeyDown(KeyCode::DownArrow);
        }
        if (n % 150 == 149) world.input().QueueKeyUp(KeyCode::DownArrow);
    };
    int n = 0;
    for (; n < 5; ++n) frame(n);
    GameObject* player = world.Find("Player");
    if (player)
        if (auto* h = player->GetComponent<HealthObject>()) h->hp = h->maxHp = 1000000;
    // the level's two towers and the copies, in the two rows in turn
    std::vector<ShotTower*> have = world.FindObjectsOfType<ShotTower>();
    if (have.empty()) return out;
    GameObject& model = *have.front()->gameObject();
    Transform* parent = model.transform()->parent();
    std::vector<GameObject*> all;
    for (ShotTower* t : have) all.push_back(t->gameObject());
    for (int i = static_cast<int>(all.size()); i < towers; ++i) {
        all.push_back(world.Instantiate(model, parent));
        all.back()->name = "Tower" + std::to_string(i);
    }
    const size_t perRow = all.size() / 2;
    for (size_t i = 0; i < all.size(); ++i) {
        const float along = (static_cast<float>(i / 2) + 0.5f) / static_cast<float>(perRow);
        all[i]->transform()->SetPosition({i % 2 ? 3.f : -3.f, 0, -6.f + 6.f * along});
    }
    // every tower fires twelve times as often as the level's: the air fills with bullets
    for (ShotTower* t : world.FindObjectsOfType<ShotTower>()) t->interval = 0.05f;
    for (int i = 0; i < 150; ++i) frame(n++);
    const BulletPool* pool = world.FindObjectOfType<BulletPool>();
    double spent = 0, bullets = 0;
    constexpr int kFrames = 300;
    for (int i = 0; i < kFrames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frame(n++);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (pool) bullets += pool->made() - pool->queuedAll();
    }
    out.ms = spent * 1e3 / kFrames;
    out.bullets = bullets / kFrames;
    world.Quit();
    return out;
}
}  // namespace

namespace {
void Prepare() {
    App::SetAssetFolder(SALON_ASSET_DIR);
    App::SetDebugBuild(false);
    Log::SetConsole(false);
    Log::SetCapture(false);
    ProjectSettings::LoadDefault();
    Prefs::SetCurrent(MakeMemoryPrefStore());
}
}  // namespace

static void BM_ArenaTowers(benchmark::State& state) {
    Prepare();
    const int sizes[] = {2, 8, 32, 128};
    std::vector<ArenaFigure> figs;
    for (auto _ : state) {
        figs.clear();
        for (int s : sizes) figs.push_back(RunArena(s));
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0, tx = 0, txx = 0, txy = 0;
    for (size_t i = 0; i < figs.size(); ++i) {
        if (!(figs[i].ms > 0) || !(figs[i].bullets > 0)) {
            state.SkipWithError("the arena did not load or fired no bullet");
            return;
        }
        const std::string k = "t" + std::to_string(sizes[i]);
        state.counters["ms_" + k] = figs[i].ms;
        state.counters["bullets_" + k] = figs[i].bullets;
        const double x = std::log(figs[i].bullets), y = std::log(figs[i].ms);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        const double t = std::log(static_cast<double>(sizes[i]));
        tx += t;
        txx += t * t;
        txy += t * y;
    }
    const double m = static_cast<double>(figs.size());
    state.counters["exponent"] = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    state.counters["exponent_towers"] = (m * txy - tx * sy) / (m * txx - tx * tx);
    state.counters["exponent_top"] =
        std::log(figs[3].ms / figs[2].ms) / std::log(figs[3].bullets / figs[2].bullets);
}
BENCHMARK(BM_ArenaTowers)->Iterations(1)->Unit(benchmark::kMillisecond);

// One size alone, for counting its frames' instructions (scripts/physics-cost.sh runs each under
// callgrind, counting inside World::Step).
static void BM_ArenaTowersAt(benchmark::State& state) {
    Prepare();
    ArenaFigure f;
    for (auto _ : state) f = RunArena(static_cast<int>(state.range(0)));
    state.counters["ms"] = f.ms;
    state.counters["bullets"] = f.bullets;
}
BENCHMARK(BM_ArenaTowersAt)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);
