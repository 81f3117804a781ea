// The salon program's command line: the options of a run, the `report` and `sweep` subcommands
// (which take the program's options wherever they stand), --version and --list-types. Parsing opens and
// writes nothing; what the values mean is judged afterwards (CheckOptions, the scene's file).
#pragma once
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Report.h"
#include "app/Sweep.h"

struct CommandLine {
    RunOptions run;
    ReportOptions report;
    bool wantReport = false;    // `report [FILE]` or --report FILE
    SweepOptions sweep;
    bool wantSweep = false;     // `sweep GRID.json [OUT]`
    std::string listTypes;      // --list-types[=text|schema]: "" when not asked
};

// What parsing came to: go on and run, or stop with `status` (0 after --help or --version, whose
// text is in `out`; 2 for a usage error, whose one line is in `out`).
struct ParseOutcome {
    bool run = false;
    int status = 0;
    std::string out;
};

ParseOutcome ParseCommandLine(const std::vector<std::string>& args, CommandLine& line);
// Every long option the program knows (with its leading dashes), and the subcommands' names.
std::vector<std::string> KnownOptions();

// The program's version, as --version prints it.
extern const char* const kSalonVersion;
