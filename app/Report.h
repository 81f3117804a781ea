// The economy report: the salon played headless, from a fresh save, by each of the report's bot
// strategies, on the game's own scene and configuration (so an edit of the game's tuning shows in
// the next report). It writes one self-contained SVG file: charts of gold, income per minute and
// purchases over game time per strategy, and a table of when each guest, each track's maximum and
// the gold cap were reached.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/Bot.h"

class JsonValue;

struct ReportOptions {
    std::string out = "salon-report.svg";
    std::string assetDir;       // empty: the program's own
    double maxSeconds = 7200;   // game seconds a strategy plays at most
    double afterCap = 60;       // game seconds a strategy goes on once the purse is full
    double sampleEvery = 5;     // game seconds between samples of the charts
    float step = 1.f / 60.f;
    uint64_t seed = 1;
};

struct StrategyResult {
    Strategy strategy;
    std::vector<BotSample> samples;
    BotMilestones milestones;
    double seconds = 0;  // game time played
    int purchases = 0;
    std::string config;  // the game's tuning as this run read it
};

// Plays one strategy from a fresh save (in memory: the player's save is never touched); false with
// the reason when the game could not be set up.
bool PlayStrategy(const Strategy& strategy, const ReportOptions& options, StrategyResult& out, std::string& why);
// The same on a scene given as JSON (the salon's scene with other tuning, for a sweep); null plays
// the scene file. Everything it touches is its own world's and this thread's, so runs on several
// threads at once do not meet.
bool PlayStrategyOn(const Strategy& strategy, const ReportOptions& options, const JsonValue* scene, StrategyResult& out,
                    std::string& why);

// The table as text, one row a strategy, and the whole report as an SVG document (the footer
// under it: the tap model and the seed, ReportFooter).
std::string ReportTable(const std::vector<StrategyResult>& results);
std::string ReportSvg(const std::vector<StrategyResult>& results, const std::string& title, const std::string& footer);
std::string ReportFooter(const ReportOptions& options);
// The samples as CSV: a heading, then one row per strategy and sample time; written beside the SVG
// (ReportCsvPath: the same name with .csv).
std::string ReportCsv(const std::vector<StrategyResult>& results);
std::string ReportCsvPath(const std::string& svgPath);

// `salon report`: plays every strategy, writes the file, prints the table. The exit status.
int RunReport(const ReportOptions& options);
