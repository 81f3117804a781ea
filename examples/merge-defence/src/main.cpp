// Merge defence: a small game made on the kit, outside the kit's own tree. Its run (window or
// headless, the console's --exec lines, --state, record and replay) is the kit's program run.
#include <memory>

#include "DefenceConsole.h"
#include "runner/ProgramRun.h"

#ifndef MERGE_DEFENCE_ASSETS
#define MERGE_DEFENCE_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    ProgramOptions defaults;
    defaults.program = "merge-defence";
    defaults.firstScene = defaults.scene = "MergeDefence";
    defaults.assetDir = MERGE_DEFENCE_ASSETS;
    ProgramHooks hooks;
    hooks.makeConsole = [](FrameDriver& driver) { return std::make_unique<DefenceConsole>(driver); };
    return RunMain(argc, argv, "Merge defence: merge soldiers, hold the wall", defaults, hooks);
}
