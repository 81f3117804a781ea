/*
 * Turns the program's arguments into a filled CommandLine, using CLI11. One Definition declares
 * the options and binds them to the fields they set; parsing writes through those bindings.
 * ParseCommandLine then settles what a binding cannot express, such as a bare --list-types, the
 * K/N shard and the two ways to ask for a report. KnownOptions builds the same Definition over a
 * throwaway CommandLine and only reads the names back, so the list cannot drift from what is
 * parsed.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#ifndef SALON_VERSION
// Used when the build defines no version. A definition from the build must be a string literal,
// since it initialises a char pointer.
#define SALON_VERSION "0.1.0"
#endif

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets other files link to this one.
const char* const kSalonVersion = SALON_VERSION;

namespace {
// The options, defined once for parsing and for KnownOptions. `report` falls through to the
// program's options, so `salon report --seed 3 r.svg` and `salon --seed 3 report r.svg` agree.
struct Definition {
    CLI::App cli{"Salon: an idle hair-salon game", "salon"};
    CLI::App* reportCommand = nullptr;
    CLI::App* sweepCommand = nullptr;
    // shard, seconds and reportFile are held here rather than bound to the CommandLine, because
    // ParseCommandLine has to check or weigh them before they reach it.
    std::string shard;
    CLI::Option* listTypes = nullptr;
    double seconds = 0;
    std::string reportFile;

    // CLI11 keeps references to the fields of `line` and to this object's own members, so both
    // must stay alive and in place until parsing is over.
    explicit Definition(CommandLine& line) {
        RunOptions& opt = line.run;
        // A repeated option takes its last value (scripts/run.sh puts its defaults first, so that a
        // user's own --seconds wins); --exec alone gathers every value.
        cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        // Options start from here on because CLI11 copies the defaults into an option when it is
        // created, and a subcommand inherits them when it is added. An option declared before the
        // policy was set would not take its last value.
        cli.set_version_flag("--version", std::string("salon ") + kSalonVersion);
        cli.add_flag("--headless", opt.headless, "run without a window, at a fixed step, as fast as possible");
        cli.add_option("--scene", opt.scene, "the first scene, assets/Scenes/NAME.json (default Main, the salon)")
            ->type_name("NAME");
        cli.add_flag("--list-scenes", opt.listScenes, "list the scenes --scene can start, one a line, the salon's first");
        // The value is optional, so a bare --list-types leaves the string empty, just as leaving
        // the option out does. The pointer is kept so that its count can tell the two apart.
        listTypes = cli.add_option("--list-types", line.listTypes,
                                   "print every registered type with its fields and operations, as text or as a JSON Schema")
                        ->expected(0, 1)
                        ->type_name("[text|schema]");
        cli.add_option("--seconds", seconds, "game seconds of a headless run in all (default 60, or as long as the --exec script)");
        cli.add_option("--seed", opt.seed, "seed of the random source");
        cli.add_option("--step", opt.step, "fixed step in seconds (default 1/60)");
        cli.add_option("--save-dir", opt.saveDir, "folder of the save file and the log");
        cli.add_option("--exec", opt.exec, "console command line, run once start-up is done (repeatable)")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        cli.add_flag("--state", opt.printState, "print the game's state as JSON at the end");
        cli.add_flag("--autoplay", opt.autoplay, "let a bot play: start, tap, buy the cheapest affordable upgrade");
        cli.add_option("--strategy", opt.strategy, "the autoplay bot's strategy (default affordable; cheapest, income, "
                                                   "cheapest-idle, income-idle: the report's)")
            ->type_name("KEY");
        cli.add_flag("--check", opt.check, "load every scene and template of the asset folder and report content errors");
        cli.add_option("--width", opt.width, "window width in pixels (default 540)");
        cli.add_option("--height", opt.height, "window height in pixels (default 960)");
        cli.add_flag("--debug", opt.debug, "behave as a development build: the kit's debug logger and debug log lines write");
        cli.add_flag("--verbose", opt.verbose, "show every log line on the console (the log file always has them) and say where the log is");
        cli.add_option("--record", opt.record, "write every input, time step and the seed of this run to a replay file");
        cli.add_option("--replay", opt.replay, "play a replay file back (headless or in a window); it ends where the recording ended");
        cli.add_flag("--replay-any-content", opt.replayAnyContent, "play a replay even when it was recorded with other content");
        cli.add_flag("--stats", opt.stats, "print frame time percentiles, draw calls and live objects at the end");
        cli.add_flag("--mute", opt.mute, "start with the sound off (M toggles it)");
        cli.add_option("--max-fps", opt.frameCap, "a window draws at most N frames a second (default: the display's rate)")
            ->type_name("N")->check(CLI::Range(1, 1000));
        cli.add_option("--assets", opt.assetDir, "folder holding the game's content");
        cli.add_option("--report", reportFile, "play the economy report's bot strategies headless and write the report (SVG, and CSV beside it) to FILE");
        reportCommand = cli.add_subcommand("report", "the economy report: bot strategies played headless, charts and a table in one SVG file, the samples in a CSV file");
        reportCommand->fallthrough();
        reportCommand->add_option("file", line.report.out, "the report file (default salon-report.svg)");
        reportCommand->add_option("--max-seconds", line.report.maxSeconds, "game seconds a strategy plays at most (default 7200)");
        sweepCommand = cli.add_subcommand("sweep", "a tuning sweep: every variant of a grid of the game manager's tuning played by bot strategies on every core, one CSV row per variant and strategy, a heat map in SVG");
        sweepCommand->fallthrough();
        // CLI11 insists on the grid only once `sweep` itself is named; a plain run is not asked
        // for it.
        sweepCommand->add_option("grid", line.sweep.grid, "the grid file (JSON: the fields and their values, the seed)")->required();
        sweepCommand->add_option("out", line.sweep.out, "the CSV file (default: the grid's name with .csv); the SVG map beside it");
        sweepCommand->add_option("--target", line.sweep.target, "list the variants closest to a curve, e.g. \"guest4=20m,cap=30m,taps=15%\"");
        sweepCommand->add_option("--shard", shard, "play only part K of N of the variants (K from 1), for a cluster")->type_name("K/N");
        sweepCommand->add_option("--threads", line.sweep.threads, "threads playing at once (default: one a core)")
            ->check(CLI::Range(1u, 1024u));
        sweepCommand->add_option("--from", line.sweep.fromCsv, "draw the map from this sweep CSV (merged shards) instead of playing")
            ->type_name("CSV");
        // Progress is switched off by a callback, as a flag bound directly to the field would
        // store true.
        sweepCommand->add_flag("--no-progress", [&line](int64_t) { line.sweep.progress = false; }, "no progress line on the terminal");
    }
};

// CLI11's messages may run over lines; a usage error is one.
std::string OneLine(std::string text) {
    // Newlines become blanks before the trimming, so one at the end goes too: "a\nb\n" ends as "a
    // b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
}  // namespace

// Each early return leaves outcome.run false. Status stays 0 for --version and --help and is 2 for
// a usage error, after which `line` may be partly filled and should not be used.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args, CommandLine& line) {
    Definition d(line);
    ParseOutcome outcome;
    // This form of parse treats each entry as an argument, so `args` must not include the
    // program's name.
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        d.cli.parse(reversed);
    } catch (const CLI::CallForVersion& e) {
        // The handlers must run from the most derived type to the base: CallForVersion is a
        // Success, and Success is a ParseError. With ParseError first, --help would end as a usage
        // error with status 2.
        outcome.out = std::string(e.what()) + "\n";
        return outcome;
    } catch (const CLI::Success&) {  // --help
        outcome.out = d.cli.help();
        return outcome;
    } catch (const CLI::ParseError& e) {
        outcome.status = 2;
        outcome.out = "salon: " + OneLine(e.what()) + " (salon --help lists the options)\n";
        return outcome;
    }
    // Copied only when given, so that otherwise run.seconds keeps its initial value and the
    // default stays open.
    if (d.cli.count("--seconds") > 0) line.run.seconds = d.seconds;
    // the options named, for what a replay refuses
    for (const CLI::Option* o : d.cli.get_options())
        if (o->count() > 0) line.run.given.push_back(o->get_name());
    // This has to come before the check below, which would refuse the empty string of a bare
    // --list-types.
    if (d.listTypes->count() > 0 && line.listTypes.empty()) line.listTypes = "text";
    if (d.listTypes->count() > 0 && line.listTypes != "text" && line.listTypes != "schema") {
        outcome.status = 2;
        outcome.out = "salon: --list-types takes text or schema, not \"" + line.listTypes + "\"\n";
        return outcome;
    }
    // A CLI11 subcommand converts to true when it was named in the parsed arguments.
    line.wantSweep = static_cast<bool>(*d.sweepCommand);
    if (!d.shard.empty()) {
        size_t k = 0, n = 0;
        int used = 0;
        // %n stores how many characters were read and is not counted in the result, so 2 means
        // both numbers were found. "2/8" reads 3 of 3 characters and passes; "2/8x" reads 3 of 4
        // and is refused, as is "5/2" because k exceeds n. A minus sign wraps to a huge unsigned
        // number, so "1/-1" fails on the upper limit.
        if (std::sscanf(d.shard.c_str(), "%zu/%zu%n", &k, &n, &used) != 2 || used != static_cast<int>(d.shard.size()) || n == 0 ||
            k < 1 || k > n || n > 1'000'000) {
            outcome.status = 2;
            outcome.out = "salon: --shard takes K/N, part K (from 1) of N parts, not \"" + d.shard + "\"\n";
            return outcome;
        }
        line.sweep.shard = k;
        line.sweep.shards = n;
    }
    // --assets is bound to the run's options alone, so the sweep and the report get their copies
    // here, once parsing has set it.
    line.sweep.assetDir = line.run.assetDir;
    line.wantReport = *d.reportCommand || !d.reportFile.empty();
    // --report FILE asks for a report without the subcommand, and its file wins over the
    // subcommand's positional one.
    if (!d.reportFile.empty()) line.report.out = d.reportFile;
    line.report.assetDir = line.run.assetDir;
    line.report.seed = line.run.seed;
    outcome.run = true;
    return outcome;
}

std::vector<std::string> KnownOptions() {
    CommandLine line;
    // Nothing is parsed, so the values in `line` do not matter; it is declared first so that it
    // outlives the references held in d.
    Definition d(line);
    std::vector<std::string> names;
    auto add = [&names](const CLI::App& app) {
        for (const CLI::Option* o : app.get_options()) {
            // CLI11 adds --help to the program and to its subcommands by itself; it is left out of
            // the list.
            if (o->get_name() == "--help") continue;
            // Positionals such as the sweep's grid have no long name and add nothing here.
            for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
        }
    };
    add(d.cli);
    // The empty filter selects all the subcommands. Without an argument, the call would return
    // only those named in a parse, which here is none.
    for (const CLI::App* sub : d.cli.get_subcommands({})) {
        names.push_back(sub->get_name());
        add(*sub);
    }
    return names;
}
