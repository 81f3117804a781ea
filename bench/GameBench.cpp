// The whole game headless: game seconds per wall second with four guests and the autoplay bot at
// the normal 1/60 s step, and the start-up time from an empty world to the first frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Autoplay.h"
#include "app/HeadlessDriver.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneLoader.h"
#include "platform/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/GameWindow.h"

namespace {
constexpr float kStep = 1.f / 60.f;

void FreshPlatform(int guests) {
    App::SetAssetFolder(SALON_ASSET_DIR);
    App::SetDebugBuild(false);
    Log::SetConsole(false);
    ProjectSettings::LoadDefault();
    Prefs::SetCurrent(MakeMemoryPrefStore());
    if (guests > 0) {
        // A salon in full swing: every guest seated and the tracks of the newest one bought up.
        MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
        MyPlayerPref::SetInt(SaveKey::CurrentGuestCount, guests);
        MyPlayerPref::SetInt(SaveKey::CurrentHairCount, 10);
        MyPlayerPref::SetInt(SaveKey::CurrentGrowSpeedLevel, 10);
        MyPlayerPref::SetInt(SaveKey::CurrentIncomeLevel, 10);
        MyPlayerPref::SetInt(SaveKey::CurrentGold, 1000);
    }
}
// A GL context without a window; false (the benchmark skipped) where none can be made.
bool OpenOffscreen(GameWindow& context, benchmark::State& state) {
    WindowOptions options;
    options.offscreen = true;
    if (context.Open(options)) return true;
    state.SkipWithError("no OpenGL context here");
    return false;
}
}  // namespace

static void BM_HeadlessGameWithFourGuests(benchmark::State& state) {
    FreshPlatform(4);
    World world;
    world.random().Seed(1);
    if (!SceneLoader::LoadScene(world, "Scenes/Main")) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    HeadlessDriver driver(world, kStep);
    Autoplay bot(world, false);
    driver.afterFrame = [&] { bot.AfterFrame(); };
    driver.Advance(5);  // start-up, the start tap, every guest growing
    constexpr double kChunk = 10;  // game seconds per iteration
    for (auto _ : state) driver.Advance(kChunk);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChunk,
                                                             benchmark::Counter::kIsRate);
    world.Quit();
}
BENCHMARK(BM_HeadlessGameWithFourGuests)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        FreshPlatform(0);
        World world;
        SceneLoader::LoadScene(world, "Scenes/Main");
        world.Step(kStep);
        benchmark::DoNotOptimize(world.frameCount);
        world.Quit();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// One drawn frame of the real salon with four guests growing, offscreen at the window's size: the
// CPU time the program spends issuing it (it does not wait for the rasteriser).
static void BM_DrawSalonFrame(benchmark::State& state) {
    FreshPlatform(4);
    GameWindow context;
    if (!OpenOffscreen(context, state)) return;
    World world;
    world.random().Seed(1);
    world.input().screenSize = {540, 960};
    if (!SceneLoader::LoadScene(world, "Scenes/Main")) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    HeadlessDriver driver(world, kStep);
    Autoplay bot(world, false);
    driver.afterFrame = [&] { bot.AfterFrame(); };
    driver.Advance(5);
    SceneRenderer renderer;
    renderer.Draw(world, 540, 960);  // uploads
    for (auto _ : state) renderer.Draw(world, 540, 960);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    world.Quit();
}
BENCHMARK(BM_DrawSalonFrame)->Unit(benchmark::kMillisecond);

// From an empty world to the first drawn frame of the salon: the scene loaded, start-up run, the
// renderer made and the frame drawn (the GL context is made once, outside the measurement).
static void BM_StartUpToFirstDrawnFrame(benchmark::State& state) {
    GameWindow context;
    if (!OpenOffscreen(context, state)) return;
    for (auto _ : state) {
        FreshPlatform(0);
        World world;
        world.input().screenSize = {540, 960};
        SceneLoader::LoadScene(world, "Scenes/Main");
        world.Step(kStep);
        SceneRenderer renderer;
        renderer.Draw(world, 540, 960);
        benchmark::DoNotOptimize(renderer.stats().drawCalls);
        world.Quit();
    }
}
BENCHMARK(BM_StartUpToFirstDrawnFrame)->Unit(benchmark::kMillisecond);
