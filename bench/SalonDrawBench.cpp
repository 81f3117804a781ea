// A drawn salon frame as the window program makes it: the real salon with four guests growing,
// played by the bot, a game step between frames, drawn at 540 x 960 into a window and shown (swap
// without waiting for the display). cpu_ms_per_frame is the CPU time of the whole process per
// drawn frame (the step not counted), the software rasteriser's threads included; still_meshes the
// mesh slots shown from the still layer, smoothed_share the part of the picture the edge pass ran
// over. Needs a display (run under xvfb-run); skipped without one. The side-by-side comparison
// with an older build is scripts/frame-cost.sh (whole programs in a window).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>

#include "app/Autoplay.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/window/GameWindow.h"
#include "runner/HeadlessDriver.h"

namespace {
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

static void BM_DrawnSalonFrameInWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    App::SetAssetFolder(SALON_ASSET_DIR);
    App::SetDebugBuild(false);
    Log::SetConsole(false);
    ProjectSettings::LoadDefault();
    Prefs::SetCurrent(MakeMemoryPrefStore());
    // A salon in full swing: every guest seated, the newest one's tracks bought up (as the game
    // benchmark sets it up).
    MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
    MyPlayerPref::SetInt(SaveKey::CurrentGuestCount, 4);
    MyPlayerPref::SetInt(SaveKey::CurrentHairCount, 10);
    MyPlayerPref::SetInt(SaveKey::CurrentGrowSpeedLevel, 10);
    MyPlayerPref::SetInt(SaveKey::CurrentIncomeLevel, 10);
    MyPlayerPref::SetInt(SaveKey::CurrentGold, 1000);

    GameWindow window;
    WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.vsync = false;
    options.resizable = false;
    if (!window.Open(options) || !window.HasWindow()) {
        state.SkipWithError("no window could be opened");
        return;
    }
    {
        World world;
        WorldScope scope{world};
        world.random().Seed(1);
        world.input().screenSize = {540, 960};
        HeadlessDriver driver(world, 1.f / 60.f);
        Autoplay bot(world, false);
        driver.afterFrame = [&bot] { bot.AfterFrame(); };
        if (!SceneLoader::LoadScene(world, "Scenes/Main")) {
            state.SkipWithError("the first scene did not load");
            return;
        }
        driver.Advance(5);  // start-up, the start tap, every guest growing
        SceneRenderer renderer;
        renderer.Draw(world, 540, 960);  // uploads
        window.Swap();
        double cpu = 0, still = 0, smoothed = 0;
        for (auto _ : state) {
            // the game goes on between frames (strands grow, the bot cuts): what is drawn changes as
            // it does in the window, and what stays still is kept
            state.PauseTiming();
            driver.Frame();
            state.ResumeTiming();
            double before = ProcessCpuSeconds();
            renderer.Draw(world, 540, 960);
            window.Swap();
            cpu += ProcessCpuSeconds() - before;
            still += renderer.stats().stillMeshes;
            smoothed += static_cast<double>(renderer.stats().smoothedPixels);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["still_meshes"] = still / frames;
        state.counters["smoothed_share"] = smoothed / frames / (540.0 * 960.0);
        world.Quit();
    }
}
BENCHMARK(BM_DrawnSalonFrameInWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
