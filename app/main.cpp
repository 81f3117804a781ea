// The salon program: the game in a window, or the same game loop headless at a fixed step.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Report.h"

int main(int argc, char** argv) {
    CLI::App cli{"Salon: an idle hair-salon game"};
    RunOptions opt;
    double seconds = 0;
    cli.add_flag("--headless", opt.headless, "run without a window, at a fixed step, as fast as possible");
    cli.add_option("--seconds", seconds, "game seconds of a headless run in all (default 60, or as long as the --exec script)");
    cli.add_option("--seed", opt.seed, "seed of the random source");
    cli.add_option("--save-dir", opt.saveDir, "folder of the save file and the log");
    cli.add_option("--assets", opt.assetDir, "folder holding the game's content");
    cli.add_option("--scene", opt.scene, "the first scene, assets/Scenes/NAME.json (default Main, the salon)")
        ->type_name("NAME");
    cli.add_flag("--list-scenes", opt.listScenes, "list the scenes --scene can start, one a line, the salon's first");
    cli.add_option("--step", opt.step, "fixed step in seconds (default 1/60)");
    cli.add_option("--exec", opt.exec, "console command line, run once start-up is done (repeatable)");
    cli.add_flag("--state", opt.printState, "print the game's state as JSON at the end");
    cli.add_flag("--autoplay", opt.autoplay, "let a bot play: start, tap, buy the cheapest affordable upgrade");
    cli.add_option("--strategy", opt.strategy, "the autoplay bot's strategy (default affordable; cheapest, income, "
                                               "cheapest-idle, income-idle: the report's)")
        ->type_name("KEY");
    cli.add_flag("--check", opt.check, "load every scene and template of the asset folder and report content errors");
    cli.add_option("--width", opt.width, "window width in pixels (default 540)");
    cli.add_option("--height", opt.height, "window height in pixels (default 960)");
    cli.add_flag("--verbose", opt.verbose, "show every log line on the console (the log file always has them)");
    cli.add_option("--record", opt.record, "write every input, time step and the seed of this run to a replay file");
    cli.add_option("--replay", opt.replay, "play a replay file back (headless or in a window); it ends where the recording ended");
    cli.add_flag("--replay-any-content", opt.replayAnyContent, "play a replay even when it was recorded with other content");
    cli.add_flag("--stats", opt.stats, "print frame time percentiles, draw calls and live objects at the end");
    ReportOptions report;
    std::string reportFile;
    cli.add_option("--report", reportFile, "play the economy report's bot strategies headless and write the report (SVG) to FILE");
    CLI::App* reportCommand = cli.add_subcommand("report", "the economy report: bot strategies played headless, charts and a table in one SVG file");
    reportCommand->add_option("file", report.out, "the report file (default salon-report.svg)");
    reportCommand->add_option("--max-seconds", report.maxSeconds, "game seconds a strategy plays at most (default 7200)");
    cli.add_flag("--debug", opt.debug, "behave as a development build: the kit's debug logger writes");
    cli.add_flag("--mute", opt.mute, "start with the sound off (M toggles it)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (cli.count("--seconds") > 0) opt.seconds = seconds;
    for (const CLI::Option* o : cli.get_options())
        if (o->count() > 0) opt.given.push_back(o->get_name());
    if (*reportCommand || !reportFile.empty()) {
        if (!reportFile.empty()) report.out = reportFile;
        report.assetDir = opt.assetDir;
        report.seed = opt.seed;
        return RunReport(report);
    }
    return RunGame(opt);
}
