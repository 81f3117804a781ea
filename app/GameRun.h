// One run of the game: set-up of the platform (data folder, log, preferences, project settings),
// the first scene, then the loop (a window, or headless at a fixed step).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunOptions {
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
    bool autoplay = false;
    std::string strategy = "affordable";  // the autoplay bot's strategy, by key (app/Bot.h)
    bool check = false;  // check the content of the asset folder instead of playing
    bool debug = false;    // the kit's debug logger writes (a development build); off as shipped
    bool verbose = false;  // every log line on the console, not only warnings and errors
    bool mute = false;     // the sound starts off (a key toggles it)
    int width = 540, height = 960;  // the window, portrait
    std::string record;  // a replay file to write of this run
    std::string replay;  // a replay file to play instead of a script or the bot
    bool replayAnyContent = false;   // play a replay whose content fingerprint differs
    std::vector<std::string> given;  // the options named on the command line ("--seed", ...)
    bool stats = false;  // frame time percentiles, draw calls and live objects at the end
};

// The salon's first scene, listed first by --list-scenes.
constexpr const char* kSalonScene = "Main";

// What is wrong with the options, in one line; "" when they can run.
std::string CheckOptions(const RunOptions& options);
// The scenes below the asset folder's Scenes/, by name: the salon's first, the others sorted.
std::vector<std::string> ListScenes();
// Whether a display to open a window on is named in the environment (X11, Wayland, or a video
// driver chosen with SDL_VIDEODRIVER).
bool DisplayNamed();

int RunGame(const RunOptions& options);
