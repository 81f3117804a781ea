// One run of a kit game's program: the platform's set-up (data folder, log, preference store,
// project settings), the first scene, then the loop (a window, or headless at a fixed step, with
// the console's --exec lines), the state report and the frame statistics at the end, record and
// replay. Any game made on the kit runs this way; the salon adds its bot and inspector through
// the hooks (app/GameRun.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Console;
class FrameDriver;
class PrefStore;
class World;

struct ProgramOptions {
    std::string program = "salon";  // the program's name in its messages
    std::string firstScene = "Main";  // the default --scene, listed first by --list-scenes
    bool headless = false;
    std::optional<double> seconds;  // headless game seconds in all; unset: 60, or the script's length
    uint64_t seed = 1;
    std::string saveDir;
    std::string assetDir;
    std::string scene = "Main";  // the first scene, assets/Scenes/<scene>.json
    bool listScenes = false;
    float step = 1.f / 60.f;
    std::vector<std::string> exec;
    bool printState = false;
    bool debug = false;    // the kit's debug logger writes (a development build); off as shipped
    bool verbose = false;  // every log line on the console, not only warnings and errors
    bool mute = false;     // the sound starts off (a key toggles it)
    int width = 540, height = 960;  // the window, portrait
    std::string record;  // a replay file to write of this run
    std::string replay;  // a replay file to play instead of a script or the bot
    bool replayAnyContent = false;   // play a replay whose content fingerprint differs
    std::vector<std::string> given;  // the options named on the command line ("--seed", ...)
    bool stats = false;  // frame time percentiles, draw calls and live objects at the end
    int frameCap = 0;    // a window draws at most this many frames a second (0: the display's rate)
    bool logFile = true;  // the log also goes to log.txt in the data folder
    // Wraps the save store once it is open (the web page's watches its commits to keep them).
    std::function<std::unique_ptr<PrefStore>(std::unique_ptr<PrefStore>)> wrapStore;
};

// What a game adds to the run.
struct ProgramHooks {
    // The console (a game's own, with its commands); unset: the run tools' console.
    std::function<std::unique_ptr<Console>(FrameDriver&)> makeConsole;
    // Once the first scene is loaded, before its first frame.
    std::function<void(World&, FrameDriver&, bool headless)> started;
    // After the last frame, before the state report: how the run went and how long it took.
    std::function<void(World&, bool headless, const std::string& whyHeadless, double wallSeconds)> finished;
    // A replay plays only what was recorded: the options it decides itself are refused with it.
    // A game names its own such options here (the salon's --autoplay), and `replayConflicts`
    // says one of them is set even when it was not named on the command line.
    std::vector<std::string> replayDecides;
    bool replayConflicts = false;
};

// What is wrong with the options, in one line; "" when they can run.
std::string CheckOptions(const ProgramOptions& options);
// The scenes below the asset folder's Scenes/, by name: `first` first, the others sorted.
std::vector<std::string> ListScenes(const std::string& first);
// One run in stages, for a loop the caller drives (a browser calls Frame from its frame callback):
// Start sets up, loads the first scene and runs the start-up frames and the script (a headless run
// plays through there); Frame runs one window frame; Finish reports and saves. The options and
// the hooks must outlive the session.
class ProgramSession {
public:
    ProgramSession();
    ~ProgramSession();
    // -1 when the run goes on in Frame; otherwise the exit status (a refused option, a listing).
    int Start(const ProgramOptions& options, const ProgramHooks& hooks);
    // One frame; false once the run is over (the window closed, the game quit).
    bool Frame();
    bool Running() const;
    // The exit status: 1 when a console line was refused, else 0.
    int Finish();
    World* world() const;          // null before Start
    Console* console() const;      // null before Start
    FrameDriver* driver() const;   // null before Start

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The run; its exit status: 0, 1 when a console line was refused, 2 when it could not start.
// SIGINT and SIGTERM end it within a frame; it then finishes as at its end (summary, state, the
// save made durable) and the signal is raised again.
int RunProgram(const ProgramOptions& options, const ProgramHooks& hooks = {});

// A kit game's whole main: the common options read from the command line (--headless,
// --seconds, --seed, --save-dir, --assets, --scene, --list-scenes, --step, --exec, --state,
// --width, --height, --verbose, --debug, --mute, --record, --replay, --replay-any-content,
// --stats; `defaults` gives
// their values before the command line), then RunProgram.
int RunMain(int argc, char** argv, const std::string& description, ProgramOptions defaults,
            const ProgramHooks& hooks = {});
