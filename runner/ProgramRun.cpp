#include "runner/ProgramRun.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/SoundPlayer.h"
#include "platform/audio/SoundSettings.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/base/StopSignal.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"
#include "runner/Console.h"
#include "runner/ContentPrint.h"
#include "runner/HeadlessDriver.h"
#include "runner/Recorder.h"
#include "runner/Replayer.h"
#include "runner/StateReport.h"
#include "runner/WindowDriver.h"

namespace {
// Frames of start-up before the script runs: the first runs every start hook (the game manager's
// start-up and the screens it opens), the second lets what they made take its first step.
constexpr int kStartUpFrames = 2;
// Larger is a typing slip: no screen has more pixels a side.
constexpr int kLargestWindow = 16384;

bool SetUpPlatform(const ProgramOptions& opt, Recorder* recorder, const Replayer* replayer) {
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    App::SetDebugBuild(opt.debug);
    Log::SetCapture(false);  // the log file keeps every line; the capture is for tests
    // The game's information lines go to the log file; the console keeps to what needs reading.
    if (!opt.verbose) Log::SetConsoleLevel(LogLevel::Warning);
    Log::SetDebugLines(opt.debug);  // "Haptics: light impact" and the like: development runs only
    if (opt.verbose) Log::SetConsoleLevel(LogLevel::Debug);
    if (!ProjectSettings::LoadDefault()) {
        std::fprintf(stderr, "%s: the project settings could not be read (see the log above)\n", opt.program.c_str());
        return false;
    }
    if (!opt.saveDir.empty()) App::SetDataFolderOverride(opt.saveDir);
    std::string data = App::DataFolder();
    if (data.empty()) return false;  // no folder for the save (the log says why)
    if (opt.logFile) {
        std::string state = App::StateFolder();
        if (App::EnsureFolder(state)) Log::OpenFile(state);
        if (opt.verbose && !Log::FilePath().empty()) Log::Info("log file: " + Log::FilePath());
    }
    App::EnsureFolder(data);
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

// The options a replay decides itself that were named on the command line ("--seed and --step"),
// or "" when none was.
std::string ReplayOverrides(const ProgramOptions& opt, const ProgramHooks& hooks) {
    std::vector<std::string> decided = {"--seconds", "--scene", "--seed", "--step", "--width", "--height", "--exec", "--record"};
    decided.insert(decided.end(), hooks.replayDecides.begin(), hooks.replayDecides.end());
    std::vector<std::string> named;
    for (const std::string& o : decided)
        if (std::find(opt.given.begin(), opt.given.end(), o) != opt.given.end()) named.push_back(o);
    // set some other way than by name (a caller's defaults)
    if (named.empty() && (!opt.exec.empty() || !opt.record.empty())) named.push_back(!opt.exec.empty() ? "--exec" : "--record");
    if (named.empty() && hooks.replayConflicts && !hooks.replayDecides.empty()) named.push_back(hooks.replayDecides[0]);
    std::string text;
    for (size_t i = 0; i < named.size(); ++i) text += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    return text;
}

// Whether the replay was recorded with the content the asset folder holds now; one line when it
// was not (refused unless --replay-any-content) or cannot tell (format 1).
bool SameContent(const ProgramOptions& opt, const ReplayData& data) {
    const char* program = opt.program.c_str();
    if (!data.hasContent) {
        std::fprintf(stderr, "%s: the replay file %s carries no content fingerprint (format %d); it plays against the content as it is\n",
                     program, opt.replay.c_str(), data.version);
        return true;
    }
    const std::vector<ReplayData::Asset> now = CurrentAssets(data.assets);
    const uint64_t print = ContentFingerprint(data.scene, now);
    if (print == data.content) return true;
    std::string changed;
    int count = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].hash != data.assets[i].hash && ++count <= 3) changed += (count == 1 ? "" : ", ") + now[i].path;
    if (count > 3) changed += " and " + std::to_string(count - 3) + " more";
    if (count == 0) changed = "the program's version";
    char prints[64];
    std::snprintf(prints, sizeof prints, "%016llx, this content %016llx", static_cast<unsigned long long>(data.content),
                  static_cast<unsigned long long>(print));
    std::fprintf(stderr, "%s: the replay file %s was recorded with other content (fingerprint %s; changed: %s)%s\n", program,
                 opt.replay.c_str(), prints, changed.c_str(),
                 opt.replayAnyContent ? "; playing it anyway (--replay-any-content)" : "; --replay-any-content plays it anyway");
    return opt.replayAnyContent;
}

// A scene name is a file name in Scenes/, never a path.
bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
}  // namespace

std::string CheckOptions(const ProgramOptions& o) {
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

std::vector<std::string> ListScenes(const std::string& first) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(App::AssetFolder()) / "Scenes", ec)) {
        if (e.path().extension() != ".json" || !e.is_regular_file(ec)) continue;
        std::string name = e.path().stem().string();
        if (PlainName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [&first](const std::string& a, const std::string& b) {
        if ((a == first) != (b == first)) return a == first;
        return a < b;
    });
    return names;
}

struct ProgramSession::Impl {
    const ProgramOptions* opt = nullptr;
    const ProgramHooks* hooks = nullptr;
    std::unique_ptr<Replayer> replayer;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<World> world;
    std::unique_ptr<WorldScope> scope;
    std::unique_ptr<FrameDriver> driver;
    bool headless = false;
    std::string whyHeadless;  // why a window run became headless, for the summary
    bool soundStarted = false;
    std::unique_ptr<Console> console;
    std::chrono::steady_clock::time_point wallStart;
    bool running = false;
    bool finished = false;

    ~Impl() {
        // in the order a run on one stack unwound: the console, the sound, the driver, the world
        console.reset();
        if (soundStarted) SoundPlayer::Stop();
        driver.reset();
        scope.reset();
        world.reset();
    }
};

ProgramSession::ProgramSession() : impl_(std::make_unique<Impl>()) {}
ProgramSession::~ProgramSession() = default;
bool ProgramSession::Running() const { return impl_->running; }
World* ProgramSession::world() const { return impl_->world.get(); }
Console* ProgramSession::console() const { return impl_->console.get(); }
FrameDriver* ProgramSession::driver() const { return impl_->driver.get(); }

int ProgramSession::Start(const ProgramOptions& opt, const ProgramHooks& hooks) {
    Impl& s = *impl_;
    s.opt = &opt;
    s.hooks = &hooks;
    const char* program = opt.program.c_str();
    if (std::string wrong = CheckOptions(opt); !wrong.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, wrong.c_str());
        return 2;
    }
    if (opt.listScenes) {
        if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
        std::vector<std::string> names = ListScenes(opt.firstScene);
        if (names.empty()) {
            std::fprintf(stderr, "%s: no scenes in %s/Scenes\n", program, App::AssetFolder().c_str());
            return 2;
        }
        for (const std::string& n : names) std::printf("%s\n", n.c_str());
        return 0;
    }
    if (!opt.replay.empty()) {
        if (std::string given = ReplayOverrides(opt, hooks); !given.empty()) {
            std::fprintf(stderr, "%s: a replay plays what was recorded: %s cannot be used with --replay\n", program,
                         given.c_str());
            return 2;
        }
        ReplayData data;
        std::string why;
        if (!ReadReplay(opt.replay, data, why)) {
            std::fprintf(stderr, "%s: the replay file %s is refused: it %s\n", program, opt.replay.c_str(), why.c_str());
            return 2;
        }
        s.replayer = std::make_unique<Replayer>(std::move(data));
    }
    // The scene is judged before anything is opened or written (the replay file, the log, the save).
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    const std::string& sceneName = s.replayer ? s.replayer->data().scene : opt.scene;
    const std::string scenePath = "Scenes/" + sceneName;
    if (!std::filesystem::is_regular_file(App::AssetFolder() + "/" + scenePath + ".json")) {
        std::fprintf(stderr, "%s: there is no scene \"%s\" (%s/%s.json); %s --list-scenes lists them\n", program,
                     sceneName.c_str(), App::AssetFolder().c_str(), scenePath.c_str(), program);
        return 2;
    }
    // and the replay's content against the asset folder's
    if (s.replayer && !SameContent(opt, s.replayer->data())) return 2;
    if (!opt.record.empty() && !s.replayer) {
        s.recorder = std::make_unique<Recorder>();
        std::string why;
        if (!s.recorder->Open(opt.record, opt.seed, opt.scene, why)) {
            std::fprintf(stderr, "%s: the replay file %s %s\n", program, opt.record.c_str(), why.c_str());
            return 2;
        }
    }
    if (!SetUpPlatform(opt, s.recorder.get(), s.replayer.get())) return 2;
    s.world = std::make_unique<World>();
    World& world = *s.world;
    // the run's world is this thread's current world for as long as the session lives
    s.scope = std::make_unique<WorldScope>(world);
    world.random().Seed(s.replayer ? s.replayer->data().seed : opt.seed);

    // Whether there is a display is SDL's to find out: where it opens no window, the same run
    // goes on headless after one line saying why.
    s.headless = opt.headless;
    if (!s.headless) {
        s.driver = WindowDriver::Open(world, opt.width, opt.height, s.whyHeadless, opt.frameCap);
        if (!s.driver) s.headless = true;
    }
    if (!s.whyHeadless.empty())
        std::fprintf(stderr, "%s: no window: %s; running headless\n", program, s.whyHeadless.c_str());
    if (s.headless) s.driver = std::make_unique<HeadlessDriver>(world, opt.step);
    // a headless run mixes into SDL's silent driver: no sound device is opened
    // --mute for this run; otherwise the player's last choice (the sound button, the M key)
    SoundPlayer::Start(s.headless ? SoundPlayer::Output::Dummy : SoundPlayer::Output::Device,
                       opt.mute || SoundSettings::StoredMuted());
    s.soundStarted = true;
    s.driver->timeFrames = opt.stats;
    s.console = hooks.makeConsole ? hooks.makeConsole(*s.driver) : std::make_unique<Console>(*s.driver, opt.program);
    if (s.recorder) s.recorder->Attach(*s.driver);
    if (s.replayer) s.replayer->Attach(*s.driver, [c = s.console.get()](const std::string& line) { c->Run(line); });

    if (!SceneLoader::LoadScene(world, scenePath)) {
        std::fprintf(stderr, "%s: the scene %s could not be loaded (see the log above)\n", program, scenePath.c_str());
        return 2;
    }
    if (hooks.started) hooks.started(world, *s.driver, s.headless);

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

bool ProgramSession::Frame() {
    Impl& s = *impl_;
    if (s.running) s.running = s.driver->Frame();
    return s.running;
}

int ProgramSession::Finish() {
    Impl& s = *impl_;
    if (s.finished || !s.world) return 0;
    s.finished = true;
    s.running = false;
    const ProgramOptions& opt = *s.opt;
    World& world = *s.world;
    if (s.hooks->finished) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();
        s.hooks->finished(world, s.headless, s.whyHeadless, wall);
    }
    if (opt.printState) std::printf("%s\n", StateReport::Json(world).c_str());
    if (opt.stats) std::fputs(s.driver->stats().Report(world, s.driver->TimedFrame()).c_str(), stdout);
    std::fflush(stdout);
    if (s.recorder) {
        std::string why;
        if (!s.recorder->Finish(why))
            std::fprintf(stderr, "%s: the replay file %s: %s\n", opt.program.c_str(), opt.record.c_str(), why.c_str());
    }
    world.Quit();
    Prefs::Current().Save();
    return s.console->failures() > 0 ? 1 : 0;
}

int RunProgram(const ProgramOptions& opt, const ProgramHooks& hooks) {
    // SIGINT and SIGTERM end the run within a frame; everything a run does at its end is done,
    // then the signal takes the program down as it would have.
    StopSignal::Install();
    int status = 0;
    {
        ProgramSession session;
        status = session.Start(opt, hooks);
        if (status < 0) {
            while (session.Frame()) {
            }
            status = session.Finish();
        }
    }
    if (StopSignal::Requested()) {
        Prefs::Current().Save();
        std::fflush(stdout);
        StopSignal::RaiseAgain();
    }
    return status;
}

int RunMain(int argc, char** argv, const std::string& description, ProgramOptions opt, const ProgramHooks& hooks) {
    CLI::App cli{description};
    // A repeated option takes its last value; --exec gathers them all.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    double seconds = 0;
    cli.add_flag("--headless", opt.headless, "run without a window, at a fixed step, as fast as possible");
    cli.add_option("--seconds", seconds, "game seconds of a headless run in all (default 60, or as long as the --exec script)");
    cli.add_option("--seed", opt.seed, "seed of the random source");
    cli.add_option("--save-dir", opt.saveDir, "folder of the save file and the log");
    cli.add_option("--assets", opt.assetDir, "folder holding the game's content");
    cli.add_option("--scene", opt.scene, "the first scene, assets/Scenes/NAME.json (default " + opt.scene + ")")
        ->type_name("NAME");
    cli.add_flag("--list-scenes", opt.listScenes, "list the scenes --scene can start, one a line");
    cli.add_option("--step", opt.step, "fixed step in seconds (default 1/60)");
    cli.add_option("--exec", opt.exec, "console command line, run once start-up is done (repeatable)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--state", opt.printState, "print the game's state as JSON at the end");
    cli.add_option("--width", opt.width, "window width in pixels (default 540)");
    cli.add_option("--height", opt.height, "window height in pixels (default 960)");
    cli.add_flag("--verbose", opt.verbose, "show every log line on the console (the log file always has them)");
    cli.add_option("--record", opt.record, "write every input, time step and the seed of this run to a replay file");
    cli.add_option("--replay", opt.replay, "play a replay file back (headless or in a window); it ends where the recording ended");
    cli.add_flag("--replay-any-content", opt.replayAnyContent, "play a replay even when it was recorded with other content");
    cli.add_flag("--stats", opt.stats, "print frame time percentiles, draw calls and live objects at the end");
    cli.add_flag("--debug", opt.debug, "behave as a development build: the kit's debug logger writes");
    cli.add_flag("--mute", opt.mute, "start with the sound off (M toggles it)");
    cli.add_option("--max-fps", opt.frameCap, "a window draws at most N frames a second (default: the display's rate)")
        ->type_name("N")->check(CLI::Range(1, 1000));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // a usage error is one line and status 2, as the salon's
        std::string what = e.what();
        std::replace(what.begin(), what.end(), '\n', ' ');
        std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", opt.program.c_str(), what.c_str(), opt.program.c_str());
        return 2;
    }
    if (cli.count("--seconds") > 0) opt.seconds = seconds;
    for (const CLI::Option* o : cli.get_options())
        if (o->count() > 0) opt.given.push_back(o->get_name());
    return RunProgram(opt, hooks);
}
