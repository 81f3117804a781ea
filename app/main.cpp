// The salon program: the game in a window, or the same game loop headless at a fixed step.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/Report.h"
#include "app/TypeList.h"
#ifdef __EMSCRIPTEN__
#include "app/BrowserRun.h"
#endif

int main(int argc, char** argv) {
    CommandLine line;
    ParseOutcome parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line);
    if (!parsed.run) {
        std::fputs(parsed.out.c_str(), parsed.status == 0 ? stdout : stderr);
        return parsed.status;
    }
    if (!line.listTypes.empty()) {
        std::fputs((line.listTypes == "schema" ? TypeListSchema() : TypeListText()).c_str(), stdout);
        return 0;
    }
    if (line.wantReport) return RunReport(line.report);
#ifndef __EMSCRIPTEN__
    if (line.wantSweep) return RunSweep(line.sweep);
#endif
#ifdef __EMSCRIPTEN__
    return RunInBrowser(line.run);  // the page's arguments: its address's ?scene= and the like
#else
    return RunGame(line.run);
#endif
}
