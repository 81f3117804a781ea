// One run of the game: set-up of the platform (data folder, log, preferences, project settings),
// the first scene, then the loop (a window, or headless at a fixed step).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PrefStore;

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
    bool debug = false;    // the kit's debug logger writes (a development build); off as shipped
    bool verbose = false;  // every log line on the console, not only warnings and errors
    bool mute = false;     // the sound starts off (a key toggles it)
    int width = 540, height = 960;  // the window, portrait
    std::string record;  // a replay file to write of this run
    std::string replay;  // a replay file to play instead of a script or the bot
    bool stats = false;  // frame time percentiles, draw calls and live objects at the end
    int frameCap = 0;    // a window draws at most this many frames a second (0: the display's rate)
    bool logFile = true;  // the log also goes to log.txt in the data folder
    // Wraps the save store once it is open (the web page's watches its commits to keep them).
    std::function<std::unique_ptr<PrefStore>(std::unique_ptr<PrefStore>)> wrapStore;
};

// The salon's first scene, listed first by --list-scenes.
constexpr const char* kSalonScene = "Main";

// What is wrong with the options, in one line; "" when they can run.
std::string CheckOptions(const RunOptions& options);
// The scenes below the asset folder's Scenes/, by name: the salon's first, the others sorted.
std::vector<std::string> ListScenes();
class Console;
class World;

// One run in stages, for a loop the caller drives (a browser calls Frame from its frame callback):
// Start sets up and runs the start-up frames and the script (a headless run plays through here);
// Frame runs one window frame; Finish prints what was asked for and saves.
class GameSession {
public:
    GameSession();
    ~GameSession();
    // -1 when the run goes on in Frame; otherwise the exit status (a refused option, a listing).
    int Start(const RunOptions& options);
    // One frame; false once the run is over (the window closed, the game quit).
    bool Frame();
    bool Running() const;
    // The exit status: 1 when a console line was refused, else 0.
    int Finish();
    World* world() const;      // null before Start
    Console* console() const;  // null before Start
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The whole run: Start, Frame until it is over, Finish.
int RunGame(const RunOptions& options);
