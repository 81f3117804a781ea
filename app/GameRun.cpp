#include "app/GameRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/GameProbe.h"
#include "app/Inspector.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"
#include "runner/HeadlessDriver.h"
#include "runner/Recorder.h"
#include "runner/Replayer.h"
#include "runner/WindowDriver.h"

namespace {
// Frames of start-up before the script runs: the first runs every start hook (the game manager's
// start-up and the screens it opens), the second lets what they made take its first step.
constexpr int kStartUpFrames = 2;
// Larger is a typing slip: no screen has more pixels a side.
constexpr int kLargestWindow = 16384;

bool SetUpPlatform(const RunOptions& opt, Recorder* recorder, const Replayer* replayer) {
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    App::SetDebugBuild(opt.debug);
    Log::SetCapture(false);  // the log file keeps every line; the capture is for tests
    // The game's information lines go to the log file; the console keeps to what needs reading.
    if (!opt.verbose) Log::SetConsoleLevel(LogLevel::Warning);
    if (!ProjectSettings::LoadDefault()) {
        std::fprintf(stderr, "salon: the project settings could not be read (see the log above)\n");
        return false;
    }
    if (!opt.saveDir.empty()) App::SetDataFolderOverride(opt.saveDir);
    std::string data = App::DataFolder();
    if (data.empty()) return false;  // no folder for the save (the log says why)
    if (opt.logFile && App::EnsureFolder(data)) Log::OpenFile(data);
    if (replayer) {
        // a replay starts from the save the recorded run found, and leaves the player's save alone
        Prefs::SetCurrent(replayer->data().MakeStore());
        return true;
    }
    std::unique_ptr<PrefStore> store = OpenSqlitePrefStore(DefaultPrefsPath());
    if (opt.wrapStore) store = opt.wrapStore(std::move(store));
    if (recorder) store = recorder->Watch(std::move(store));
    Prefs::SetCurrent(std::move(store));
    return true;
}

// A scene name is a file name in Scenes/, never a path.
bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string SecondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, s < 1 ? "%.2f" : s < 10 ? "%.1f" : "%.0f", s);
    return buf;
}
}  // namespace

std::string CheckOptions(const RunOptions& o) {
    if (!std::isfinite(o.step) || o.step <= 0) return "--step must be a number of seconds above 0 (1/60 is 0.0166667)";
    if (o.step > 1) return "--step must be at most 1 second a frame";
    if (o.seconds && (!std::isfinite(*o.seconds) || *o.seconds < 0))
        return "--seconds must be a number of game seconds, 0 or more";
    // More frames than any run needs would never finish (1e300 s, or a step of 1e-30 s).
    if (std::string why; !FrameDriver::CanAdvance(o.seconds.value_or(60), o.step, why)) return "--seconds and --step: " + why;
    if (o.width <= 0 || o.width > kLargestWindow) return "--width must be a number of pixels from 1 to 16384";
    if (o.height <= 0 || o.height > kLargestWindow) return "--height must be a number of pixels from 1 to 16384";
    if (!PlainName(o.scene))
        return "--scene takes a scene's name (letters, digits, '_' and '-'), not a path: \"" + o.scene + "\"";
    return "";
}

std::vector<std::string> ListScenes() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(App::AssetFolder()) / "Scenes", ec)) {
        if (e.path().extension() != ".json" || !e.is_regular_file(ec)) continue;
        std::string name = e.path().stem().string();
        if (PlainName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if ((a == kSalonScene) != (b == kSalonScene)) return a == kSalonScene;
        return a < b;
    });
    return names;
}

struct GameSession::Impl {
    RunOptions opt;
    std::unique_ptr<Replayer> replayer;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<World> world;
    std::unique_ptr<FrameDriver> driver;
    bool headless = false;
    std::string whyHeadless;  // why a window run became headless, for the summary
    bool soundStarted = false;
    std::unique_ptr<Inspector> inspector;  // debug window runs only: release runs never make one
    std::unique_ptr<Console> console;
    std::unique_ptr<Autoplay> bot;
    std::chrono::steady_clock::time_point wallStart;
    bool running = false;
    bool finished = false;

    ~Impl() {
        // in the order a run on one stack unwound: the tools, the sound, then the window and the world
        bot.reset();
        console.reset();
        inspector.reset();
        if (soundStarted) SoundPlayer::Stop();
        driver.reset();
        world.reset();
    }
};

GameSession::GameSession() : impl_(std::make_unique<Impl>()) {}
GameSession::~GameSession() = default;

int GameSession::Start(const RunOptions& opt) {
    Impl& s = *impl_;
    s.opt = opt;
    if (std::string wrong = CheckOptions(opt); !wrong.empty()) {
        std::fprintf(stderr, "salon: %s\n", wrong.c_str());
        return 2;
    }
    if (opt.listScenes) {
        if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
        std::vector<std::string> names = ListScenes();
        if (names.empty()) {
            std::fprintf(stderr, "salon: no scenes in %s/Scenes\n", App::AssetFolder().c_str());
            return 2;
        }
        for (const std::string& n : names) std::printf("%s\n", n.c_str());
        return 0;
    }
    if (!opt.replay.empty()) {
        ReplayData data;
        std::string why;
        if (!ReadReplay(opt.replay, data, why)) {
            std::fprintf(stderr, "salon: the replay file %s is refused: it %s\n", opt.replay.c_str(), why.c_str());
            return 2;
        }
        if (!opt.exec.empty() || opt.autoplay || !opt.record.empty())
            std::fprintf(stderr, "salon: a replay plays only what was recorded (--exec, --autoplay and --record are ignored)\n");
        s.replayer = std::make_unique<Replayer>(std::move(data));
    }
    if (!opt.record.empty() && !s.replayer) {
        s.recorder = std::make_unique<Recorder>();
        std::string why;
        if (!s.recorder->Open(opt.record, opt.seed, opt.scene, why)) {
            std::fprintf(stderr, "salon: the replay file %s %s\n", opt.record.c_str(), why.c_str());
            return 2;
        }
    }
    if (!SetUpPlatform(opt, s.recorder.get(), s.replayer.get())) return 2;
    const std::string& sceneName = s.replayer ? s.replayer->data().scene : opt.scene;
    const std::string scenePath = "Scenes/" + sceneName;
    if (!std::filesystem::is_regular_file(App::AssetFolder() + "/" + scenePath + ".json")) {
        std::fprintf(stderr, "salon: there is no scene \"%s\" (%s/%s.json); salon --list-scenes lists them\n",
                     sceneName.c_str(), App::AssetFolder().c_str(), scenePath.c_str());
        return 2;
    }
    s.world = std::make_unique<World>();
    World& world = *s.world;
    world.random().Seed(s.replayer ? s.replayer->data().seed : opt.seed);

    // Whether there is a display is SDL's to find out: where it opens no window, the same run
    // goes on headless after one line saying why.
    s.headless = opt.headless;
    if (!s.headless) {
        s.driver = WindowDriver::Open(world, opt.width, opt.height, s.whyHeadless, opt.frameCap);
        if (!s.driver) s.headless = true;
    }
    if (!s.whyHeadless.empty()) std::fprintf(stderr, "salon: no window: %s; running headless\n", s.whyHeadless.c_str());
    if (s.headless) s.driver = std::make_unique<HeadlessDriver>(world, opt.step);
    // a headless run mixes into SDL's silent driver: no sound device is opened
    SoundPlayer::Start(s.headless ? SoundPlayer::Output::Dummy : SoundPlayer::Output::Device, opt.mute);
    s.soundStarted = true;
    if (opt.debug && !s.headless) {
        std::string why;
        s.inspector = Inspector::Open(*s.driver, why);
        if (!s.inspector) std::fprintf(stderr, "salon: no inspector: %s\n", why.c_str());
    }
    s.driver->timeFrames = opt.stats || s.inspector;
    s.console = std::make_unique<Console>(*s.driver);
    if (s.recorder) s.recorder->Attach(*s.driver);
    if (s.replayer) s.replayer->Attach(*s.driver, [c = s.console.get()](const std::string& line) { c->Run(line); });

    if (!SceneLoader::LoadScene(world, scenePath)) {
        std::fprintf(stderr, "salon: the scene %s could not be loaded (see the log above)\n", scenePath.c_str());
        return 2;
    }
    if (opt.autoplay && !s.replayer) {
        s.bot = std::make_unique<Autoplay>(world, isatty(STDERR_FILENO) != 0);
        s.driver->afterFrame = [b = s.bot.get()] { b->AfterFrame(); };
    }

    s.wallStart = std::chrono::steady_clock::now();
    s.running = true;
    if (s.replayer) {
        while (s.running && !s.replayer->Done()) s.running = s.driver->Frame();
        s.running = false;  // the run ends with the recording, in a window too
    }
    for (int i = 0; i < kStartUpFrames && s.running; ++i) s.running = s.driver->Frame();
    for (const std::string& line : opt.exec) {
        if (!s.running) break;
        s.console->Run(line);
    }
    // Headless, the run lasts --seconds of game time in all (the script's waits count); with a
    // script and no --seconds it ends with the script. A window runs until it is closed.
    if (s.running && s.headless) {
        double total = opt.seconds ? *opt.seconds : (opt.exec.empty() ? 60.0 : 0.0);
        if (total > world.unscaledTime) s.driver->Advance(total - world.unscaledTime);
        s.running = false;
    }
    return -1;
}

bool GameSession::Frame() {
    Impl& s = *impl_;
    if (s.running) s.running = s.driver->Frame();
    return s.running;
}

bool GameSession::Running() const { return impl_->running; }
World* GameSession::world() const { return impl_->world.get(); }
Console* GameSession::console() const { return impl_->console.get(); }

int GameSession::Finish() {
    Impl& s = *impl_;
    if (s.finished || !s.world) return 0;
    s.finished = true;
    s.running = false;
    World& world = *s.world;
    if (s.bot) {
        s.bot->EndProgressLine();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();
        std::string how = s.headless ? (s.whyHeadless.empty() ? "Ran headless (--headless)"
                                                              : "Ran headless because " + s.whyHeadless)
                                     : "Ran in a window";
        std::printf("%s: %s game seconds in %s s of real time.\n", how.c_str(), SecondsText(world.unscaledTime).c_str(),
                    SecondsText(wall).c_str());
        if (wall > 0) std::printf("  Speed: %.0f game seconds per second of real time.\n", world.unscaledTime / wall);
        std::fputs(s.bot->Summary().c_str(), stdout);
    }
    if (s.opt.printState) std::printf("%s\n", GameProbe::StateJson(world).c_str());
    if (s.opt.stats) std::fputs(s.driver->stats().Report(world).c_str(), stdout);
    std::fflush(stdout);
    if (s.recorder) {
        std::string why;
        if (!s.recorder->Finish(why)) std::fprintf(stderr, "salon: the replay file %s: %s\n", s.opt.record.c_str(), why.c_str());
    }
    world.Quit();
    Prefs::Current().Save();
    return s.console->failures() > 0 ? 1 : 0;
}

int RunGame(const RunOptions& opt) {
    GameSession session;
    if (int status = session.Start(opt); status >= 0) return status;
    while (session.Frame()) {
    }
    return session.Finish();
}
