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
    if (!ProjectSettings::LoadDefault()) return false;
    if (!opt.saveDir.empty()) App::SetDataFolderOverride(opt.saveDir);
    std::string state = App::StateFolder();
    if (App::EnsureFolder(state)) Log::OpenFile(state);
    if (opt.verbose && !Log::FilePath().empty()) Log::Info("log file: " + Log::FilePath());
    App::EnsureFolder(App::DataFolder());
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

int RunOnce(const ProgramOptions& opt, const ProgramHooks& hooks);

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

bool DisplayNamed() {
    // SDL_VIDEODRIVER: a video driver chosen by hand (a console's kmsdrm) is tried as well.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

int RunProgram(const ProgramOptions& opt, const ProgramHooks& hooks) {
    // SIGINT and SIGTERM end the run within a frame; everything a run does at its end is done,
    // then the signal takes the program down as it would have.
    StopSignal::Install();
    const int status = RunOnce(opt, hooks);
    if (StopSignal::Requested()) {
        Prefs::Current().Save();
        std::fflush(stdout);
        StopSignal::RaiseAgain();
    }
    return status;
}

namespace {
int RunOnce(const ProgramOptions& opt, const ProgramHooks& hooks) {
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
    std::unique_ptr<Replayer> replayer;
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
        replayer = std::make_unique<Replayer>(std::move(data));
    }
    // The scene is judged before anything is opened or written (the replay file, the log, the save).
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    const std::string& sceneName = replayer ? replayer->data().scene : opt.scene;
    const std::string scenePath = "Scenes/" + sceneName;
    if (!std::filesystem::is_regular_file(App::AssetFolder() + "/" + scenePath + ".json")) {
        std::fprintf(stderr, "%s: there is no scene \"%s\" (%s/%s.json); %s --list-scenes lists them\n", program,
                     sceneName.c_str(), App::AssetFolder().c_str(), scenePath.c_str(), program);
        return 2;
    }
    // and the replay's content against the asset folder's
    if (replayer && !SameContent(opt, replayer->data())) return 2;
    std::unique_ptr<Recorder> recorder;
    if (!opt.record.empty() && !replayer) {
        recorder = std::make_unique<Recorder>();
        std::string why;
        if (!recorder->Open(opt.record, opt.seed, opt.scene, why)) {
            std::fprintf(stderr, "%s: the replay file %s %s\n", program, opt.record.c_str(), why.c_str());
            return 2;
        }
    }
    if (!SetUpPlatform(opt, recorder.get(), replayer.get())) {
        std::fprintf(stderr, "%s: the project settings could not be read (see the log above)\n", program);
        return 2;
    }
    World world;
    WorldScope scope{world};
    world.random().Seed(replayer ? replayer->data().seed : opt.seed);

    std::unique_ptr<FrameDriver> driver;
    bool headless = opt.headless;
    std::string whyHeadless;  // why a window run became headless, for the summary
    if (!headless && !DisplayNamed()) {
        whyHeadless = "no display was found (DISPLAY and WAYLAND_DISPLAY are not set)";
        headless = true;
    } else if (!headless) {
        driver = WindowDriver::Open(world, opt.width, opt.height, whyHeadless);
        if (!driver) headless = true;
    }
    if (!whyHeadless.empty()) std::fprintf(stderr, "%s: no window: %s; running headless\n", program, whyHeadless.c_str());
    if (headless) driver = std::make_unique<HeadlessDriver>(world, opt.step);
    // a headless run mixes into SDL's silent driver: no sound device is opened
    // --mute for this run; otherwise the player's last choice (the sound button, the M key)
    SoundPlayer::Start(headless ? SoundPlayer::Output::Dummy : SoundPlayer::Output::Device,
                       opt.mute || SoundSettings::StoredMuted());
    struct SoundOff {
        ~SoundOff() { SoundPlayer::Stop(); }
    } soundOff;
    driver->timeFrames = opt.stats;
    std::unique_ptr<Console> console =
        hooks.makeConsole ? hooks.makeConsole(*driver) : std::make_unique<Console>(*driver, opt.program);
    if (recorder) recorder->Attach(*driver);
    if (replayer) replayer->Attach(*driver, [c = console.get()](const std::string& line) { c->Run(line); });

    if (!SceneLoader::LoadScene(world, scenePath)) {
        std::fprintf(stderr, "%s: the scene %s could not be loaded (see the log above)\n", program, scenePath.c_str());
        return 2;
    }
    if (hooks.started) hooks.started(world, *driver, headless);

    const auto wallStart = std::chrono::steady_clock::now();
    bool running = true;
    if (replayer) {
        while (running && !replayer->Done()) running = driver->Frame();
        running = false;  // the run ends with the recording, in a window too
    }
    for (int i = 0; i < kStartUpFrames && running; ++i) running = driver->Frame();
    for (const std::string& line : opt.exec) {
        if (!running) break;
        console->Run(line);
    }
    // Headless, the run lasts --seconds of game time in all (the script's waits count); with a
    // script and no --seconds it ends with the script. A window runs until it is closed.
    if (running) {
        if (headless) {
            double total = opt.seconds ? *opt.seconds : (opt.exec.empty() ? 60.0 : 0.0);
            if (total > world.unscaledTime) driver->Advance(total - world.unscaledTime);
        } else {
            while (driver->Frame()) {
            }
        }
    }
    if (hooks.finished) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        hooks.finished(world, headless, whyHeadless, wall);
    }
    if (opt.printState) std::printf("%s\n", StateReport::Json(world).c_str());
    if (opt.stats) std::fputs(driver->stats().Report(world, driver->TimedFrame()).c_str(), stdout);
    std::fflush(stdout);
    if (recorder) {
        std::string why;
        if (!recorder->Finish(why)) std::fprintf(stderr, "%s: the replay file %s: %s\n", program, opt.record.c_str(), why.c_str());
    }
    world.Quit();
    Prefs::Current().Save();
    return console->failures() > 0 ? 1 : 0;
}
}  // namespace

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
