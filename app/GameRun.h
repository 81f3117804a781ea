// One run of the game: set-up of the platform (data folder, log, preferences, project settings),
// the first scene, then the loop (a window, or headless at a fixed step).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
    bool headless = false;
    double seconds = -1;  // headless game seconds in all; -1: 60, or the script's length
    uint64_t seed = 1;
    std::string saveDir;
    std::string assetDir;
    float step = 1.f / 60.f;
    std::vector<std::string> exec;
    bool printState = false;
    bool autoplay = false;
    bool release = false;
    bool verbose = false;  // every log line on the console, not only warnings and errors
    int width = 540, height = 960;  // the window, portrait
    std::string record;  // a replay file to write of this run
    std::string replay;  // a replay file to play instead of a script or the bot
    bool stats = false;  // frame time percentiles, draw calls and live objects at the end
};

int RunGame(const RunOptions& options);
