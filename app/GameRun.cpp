#include "app/GameRun.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <memory>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/GameProbe.h"
#include "app/HeadlessDriver.h"
#include "app/WindowDriver.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneLoader.h"
#include "platform/SqlitePrefStore.h"
#include "platform/World.h"

namespace {
constexpr const char* kFirstScene = "Scenes/Main";
// Frames of start-up before the script runs: the first runs every start hook (the game manager's
// start-up and the screens it opens), the second lets what they made take its first step.
constexpr int kStartUpFrames = 2;

bool SetUpPlatform(const RunOptions& opt) {
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    App::SetDebugBuild(!opt.release);
    // The game's information lines go to the log file; the console keeps to what needs reading.
    if (!opt.verbose) Log::SetConsoleLevel(LogLevel::Warning);
    if (!ProjectSettings::LoadDefault()) return false;
    if (!opt.saveDir.empty()) App::SetDataFolderOverride(opt.saveDir);
    std::string data = App::DataFolder();
    if (App::EnsureFolder(data)) Log::OpenFile(data);
    Prefs::SetCurrent(OpenSqlitePrefStore(DefaultPrefsPath()));
    return true;
}
}  // namespace

int RunGame(const RunOptions& opt) {
    // A step or a length that cannot finish is refused before anything starts.
    if (!(opt.step > 0) || !std::isfinite(opt.step)) {
        std::fprintf(stderr, "salon: --step %g is not a positive number of seconds\n", static_cast<double>(opt.step));
        return 2;
    }
    if (opt.headless && opt.seconds != -1) {
        std::string why;
        if (!FrameDriver::CanAdvance(opt.seconds, opt.step, why)) {
            std::fprintf(stderr, "salon: --seconds: %s\n", why.c_str());
            return 2;
        }
    }
    if (!SetUpPlatform(opt)) {
        std::fprintf(stderr, "salon: the project settings could not be read (see the log above)\n");
        return 2;
    }
    World world;
    world.random().Seed(opt.seed);

    std::unique_ptr<FrameDriver> driver;
    bool headless = opt.headless;
    if (!headless) {
        std::string why;
        driver = WindowDriver::Open(world, opt.width, opt.height, why);
        if (!driver) {
            std::fprintf(stderr, "salon: no window (%s); running headless\n", why.c_str());
            headless = true;
        }
    }
    if (headless) driver = std::make_unique<HeadlessDriver>(world, opt.step);

    if (!SceneLoader::LoadScene(world, kFirstScene)) {
        std::fprintf(stderr, "salon: the first scene %s could not be loaded (see the log above)\n", kFirstScene);
        return 2;
    }
    std::unique_ptr<Autoplay> bot;
    if (opt.autoplay) {
        bot = std::make_unique<Autoplay>(world, isatty(STDERR_FILENO) != 0);
        driver->afterFrame = [b = bot.get()] { b->AfterFrame(); };
    }

    bool running = true;
    for (int i = 0; i < kStartUpFrames && running; ++i) running = driver->Frame();
    Console console(*driver);
    for (const std::string& line : opt.exec) {
        if (!running) break;
        console.Run(line);
    }
    // Headless, the run lasts --seconds of game time in all (the script's waits count); with a
    // script and no --seconds it ends with the script. A window runs until it is closed.
    if (running) {
        if (headless) {
            double total = opt.seconds >= 0 ? opt.seconds : (opt.exec.empty() ? 60.0 : 0.0);
            if (total > world.unscaledTime) driver->Advance(total - world.unscaledTime);
        } else {
            while (driver->Frame()) {
            }
        }
    }
    if (bot) {
        bot->EndProgressLine();
        std::fputs(bot->Summary().c_str(), stdout);
    }
    if (opt.printState) std::printf("%s\n", GameProbe::StateJson(world).c_str());
    std::fflush(stdout);
    world.Quit();
    Prefs::Current().Save();
    return console.failures() > 0 ? 1 : 0;
}
