#include "app/GameRun.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/GameProbe.h"
#include "app/HeadlessDriver.h"
#include "app/Recorder.h"
#include "app/Replayer.h"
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

bool SetUpPlatform(const RunOptions& opt, Recorder* recorder, const Replayer* replayer) {
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    App::SetDebugBuild(!opt.release);
    // The game's information lines go to the log file; the console keeps to what needs reading.
    if (!opt.verbose) Log::SetConsoleLevel(LogLevel::Warning);
    if (!ProjectSettings::LoadDefault()) return false;
    if (!opt.saveDir.empty()) App::SetDataFolderOverride(opt.saveDir);
    std::string data = App::DataFolder();
    if (App::EnsureFolder(data)) Log::OpenFile(data);
    if (replayer) {
        // a replay starts from the save the recorded run found, and leaves the player's save alone
        Prefs::SetCurrent(replayer->data().MakeStore());
        return true;
    }
    std::unique_ptr<PrefStore> store = OpenSqlitePrefStore(DefaultPrefsPath());
    if (recorder) store = recorder->Watch(std::move(store));
    Prefs::SetCurrent(std::move(store));
    return true;
}
}  // namespace

int RunGame(const RunOptions& opt) {
    std::unique_ptr<Replayer> replayer;
    if (!opt.replay.empty()) {
        ReplayData data;
        std::string why;
        if (!ReadReplay(opt.replay, data, why)) {
            std::fprintf(stderr, "salon: the replay file %s is refused: it %s\n", opt.replay.c_str(), why.c_str());
            return 2;
        }
        if (!opt.exec.empty() || opt.autoplay || !opt.record.empty())
            std::fprintf(stderr, "salon: a replay plays only what was recorded (--exec, --autoplay and --record are ignored)\n");
        replayer = std::make_unique<Replayer>(std::move(data));
    }
    std::unique_ptr<Recorder> recorder;
    if (!opt.record.empty() && !replayer) {
        recorder = std::make_unique<Recorder>();
        std::string why;
        if (!recorder->Open(opt.record, opt.seed, why)) {
            std::fprintf(stderr, "salon: the replay file %s %s\n", opt.record.c_str(), why.c_str());
            return 2;
        }
    }
    if (!SetUpPlatform(opt, recorder.get(), replayer.get())) {
        std::fprintf(stderr, "salon: the project settings could not be read (see the log above)\n");
        return 2;
    }
    World world;
    world.random().Seed(replayer ? replayer->data().seed : opt.seed);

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
    Console console(*driver);
    if (recorder) recorder->Attach(*driver);
    if (replayer) replayer->Attach(*driver, [&console](const std::string& line) { console.Run(line); });

    if (!SceneLoader::LoadScene(world, kFirstScene)) {
        std::fprintf(stderr, "salon: the first scene %s could not be loaded (see the log above)\n", kFirstScene);
        return 2;
    }
    std::unique_ptr<Autoplay> bot;
    if (opt.autoplay && !replayer) {
        bot = std::make_unique<Autoplay>(world, isatty(STDERR_FILENO) != 0);
        driver->afterFrame = [b = bot.get()] { b->AfterFrame(); };
    }

    bool running = true;
    if (replayer) {
        while (running && !replayer->Done()) running = driver->Frame();
        running = false;  // the run ends with the recording, in a window too
    }
    for (int i = 0; i < kStartUpFrames && running; ++i) running = driver->Frame();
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
    if (opt.stats) std::fputs(driver->stats().Report(world).c_str(), stdout);
    std::fflush(stdout);
    if (recorder) {
        std::string why;
        if (!recorder->Finish(why)) std::fprintf(stderr, "salon: the replay file %s: %s\n", opt.record.c_str(), why.c_str());
    }
    world.Quit();
    Prefs::Current().Save();
    return console.failures() > 0 ? 1 : 0;
}
