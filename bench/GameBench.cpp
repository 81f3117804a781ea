// The whole game headless: game seconds per wall second with four guests and the autoplay bot at
// the normal 1/60 s step, and the start-up time from an empty world to the first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include "AllocationCount.h"
#include "app/Autoplay.h"
#include "app/GameRun.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Texture2D.h"
#include "platform/store/PrefStore.h"
#include "platform/window/GameWindow.h"
#include "runner/HeadlessDriver.h"

namespace {
constexpr float kStep = 1.f / 60.f;

void FreshPlatform(int guests) {
    App::SetAssetFolder(SALON_ASSET_DIR);
    App::SetDebugBuild(false);
    Log::SetConsole(false);
    Log::SetCapture(false);  // as the program runs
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
// The real salon with four guests, played by the bot for a few seconds so that every guest grows.
struct SalonInPlay {
    World world;
    WorldScope scope{world};
    HeadlessDriver driver{world, kStep};
    Autoplay bot{world, false};
    bool loaded = false;

    explicit SalonInPlay(Vector2 screen) {
        FreshPlatform(4);
        world.random().Seed(1);
        world.input().screenSize = screen;
        loaded = SceneLoader::LoadScene(world, "Scenes/Main");
        driver.afterFrame = [this] { bot.AfterFrame(); };
        if (loaded) driver.Advance(5);  // start-up, the start tap, every guest growing
    }
    ~SalonInPlay() { world.Quit(); }
};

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
    SalonInPlay salon({1080, 1920});
    if (!salon.loaded) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    constexpr double kChunk = 10;  // game seconds per iteration
    salon.driver.Advance(60);      // a minute of play first: pooled lists have reached their size
    const int frames0 = salon.world.frameCount;
    const long before = AllocationCount();
    for (auto _ : state) salon.driver.Advance(kChunk);
    const long allocations = AllocationCount() - before;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChunk,
                                                             benchmark::Counter::kIsRate);
    // Heap allocations per steady frame (the goal is none), counted as the tween benchmark does.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / std::max(1, salon.world.frameCount - frames0);
}
BENCHMARK(BM_HeadlessGameWithFourGuests)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        FreshPlatform(0);
        World world;
        WorldScope scope{world};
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
    GameWindow context;
    if (!OpenOffscreen(context, state)) return;
    SalonInPlay salon({540, 960});
    if (!salon.loaded) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    SceneRenderer renderer;
    renderer.Draw(salon.world, 540, 960);  // uploads
    for (auto _ : state) renderer.Draw(salon.world, 540, 960);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_DrawSalonFrame)->Unit(benchmark::kMillisecond);

// The same frame waited for: drawn and read back, so the rasteriser's work counts too (what a
// window waits for before the next frame), in real time.
static void BM_DrawSalonFrameFinished(benchmark::State& state) {
    GameWindow context;
    if (!OpenOffscreen(context, state)) return;
    SalonInPlay salon({540, 960});
    if (!salon.loaded) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    SceneRenderer renderer;
    Texture2D pixels;
    renderer.Draw(salon.world, 540, 960);
    for (auto _ : state) {
        renderer.Draw(salon.world, 540, 960);
        renderer.ReadPixels(pixels);
    }
}
BENCHMARK(BM_DrawSalonFrameFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

// From an empty world to the first drawn frame of the salon: the scene loaded, start-up run, the
// renderer made and the frame drawn (the GL context is made once, outside the measurement).
static void BM_StartUpToFirstDrawnFrame(benchmark::State& state) {
    GameWindow context;
    if (!OpenOffscreen(context, state)) return;
    for (auto _ : state) {
        FreshPlatform(0);
        World world;
        WorldScope scope{world};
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

// The real program as a player's machine runs it unattended: headless, the bot playing, saving to
// its SQLite file, the normal step, an hour of game time per iteration (its summary is not shown).
static void BM_AutoplayHourRealProgram(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "salon-autoplay-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    RunOptions opt;
    opt.headless = true;
    opt.autoplay = true;
    opt.seconds = 3600;
    opt.saveDir = folder;
    opt.assetDir = SALON_ASSET_DIR;
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& f : fs::directory_iterator(folder)) fs::remove_all(f.path());  // a new save each hour
        dup2(quiet, STDOUT_FILENO);
        state.ResumeTiming();
        failures += RunGame(opt) != 0;
        state.PauseTiming();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        state.ResumeTiming();
    }
    close(quiet);
    close(saved);
    if (failures) state.SkipWithError("the program failed");
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 3600.0, benchmark::Counter::kIsRate);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_AutoplayHourRealProgram)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
