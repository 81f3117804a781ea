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
    static constexpr const char* kSalonScene = "Main";
};

// The salon's first scene, listed first by --list-scenes.
constexpr const char* kSalonScene = RunOptions::kSalonScene;

// The scenes below the asset folder's Scenes/, by name: the salon's first, the others sorted.
inline std::vector<std::string> ListScenes() { return ListScenes(kSalonScene); }

int RunGame(const RunOptions& options);
