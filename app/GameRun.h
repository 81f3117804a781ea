// One run of the salon: the run tools' program run (runner/ProgramRun.h) with the salon's console,
// its bot and the debug inspector.
#pragma once
#include <string>
#include <vector>

#include "runner/ProgramRun.h"

struct RunOptions : ProgramOptions {
    RunOptions() {
        program = "salon";
        firstScene = kSalonScene;
        scene = kSalonScene;
    }
    bool autoplay = false;
    std::string strategy = "affordable";  // the autoplay bot's strategy, by key (app/Bot.h)
    bool check = false;  // check the content of the asset folder instead of playing
    static constexpr const char* kSalonScene = "Main";
};

// The salon's first scene, listed first by --list-scenes.
constexpr const char* kSalonScene = RunOptions::kSalonScene;

// What is wrong with the options (the run's, then the salon's own), in one line; "" when they can run.
std::string CheckOptions(const RunOptions& options);

// The scenes below the asset folder's Scenes/, by name: the salon's first, the others sorted.
inline std::vector<std::string> ListScenes() { return ListScenes(kSalonScene); }

int RunGame(const RunOptions& options);
