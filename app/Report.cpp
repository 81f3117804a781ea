/*
 * Plays the report's strategies one by one through the game without a window and compares how fast
 * they progress. RunReport prepares the app, PlayStrategy lets a bot play in a new world and fills
 * a StrategyResult with samples and milestones, and the results become an SVG with three charts
 * and a table, a CSV and a text table on the console. Both tables come from TableColumns, and the
 * income in chart and CSV from IncomePerMinute, so their figures agree. The preferences, the
 * resources and the current world are shared by the whole process, so one run has to end before
 * the next begins.
 */
#include "app/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "app/SvgText.h"
#include "core/GameManager.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/base/StopSignal.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Time.h"
#include "platform/object/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "runner/HeadlessDriver.h"

namespace {
constexpr const char* kScene = "Scenes/Main";
// Strategies' lines: a palette that colour-blind readers tell apart (blue, vermillion, bluish green,
// reddish purple, orange, black), each with its own dash pattern and width, so that identical
// curves still show each other (the thinner, later ones drawn over the wider ones).
const char* const kColours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7", "#e69f00", "#000000"};
const char* const kDashes[] = {"", "9 4", "3 3", "12 3 3 3", "6 2", "1 2"};
const double kWidths[] = {4, 3, 2.2, 1.6, 1.4, 1.2};
// The three arrays above must each hold this many entries. Strategies index them modulo this
// number, so a seventh would look like the first.
constexpr size_t kStyles = 6;

std::string Gold(double g) {
    if (g < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", g);
    return buf;
}

// Gold earned per minute around each sample: over the minute before it (or the time so far).
std::vector<double> IncomePerMinute(const std::vector<BotSample>& s) {
    std::vector<double> out(s.size(), 0);
    // The window's start only moves forward, so the samples must be in time order. With samples at
    // 0, 30, 60 and 90 s and 0, 50, 120 and 200 earned, the last one drops the start at 0 and
    // gives (200 - 50) * 60 / 60 = 150, while the one at 30 s gives 50 * 60 / 30 = 100. The first
    // sample has no span and gives 0.
    size_t from = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        while (from < i && s[i].time - s[from].time > 60.0 + 1e-9) ++from;
        double span = s[i].time - s[from].time;
        out[i] = span > 0 ? (s[i].earned - s[from].earned) * 60.0 / span : 0;
    }
    return out;
}

// A row needs as many cells as head has, in the same order, because both table writers size their
// columns by head and index them by cell.
struct Columns {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
};

Columns TableColumns(const std::vector<StrategyResult>& results) {
    Columns c;
    // Game times until each milestone, then what the second guest cost, then the run's totals. The
    // tracks reach their maximum with the first guest (the second needs all three at maximum, and a
    // guest purchase starts the tracks again).
    c.head = {"strategy", "time to guest 2", "time to guest 3", "time to guest 4", "time to guest 1's hair max",
              "time to guest 1's speed max", "time to guest 1's income max", "time to full purse",
              "gold paid until guest 2", "purchases until guest 2", "purchases in all", "game time played"};
    for (const StrategyResult& r : results) {
        const BotMilestones& m = r.milestones;
        c.rows.push_back({r.strategy.name, MilestoneTime(m.guestAt[2]), MilestoneTime(m.guestAt[3]), MilestoneTime(m.guestAt[4]),
                          MilestoneTime(m.trackMaxAt[0]), MilestoneTime(m.trackMaxAt[1]), MilestoneTime(m.trackMaxAt[2]), MilestoneTime(m.capAt),
                          Gold(m.spentToGuest[2]), m.purchasesToGuest[2] < 0 ? "-" : std::to_string(m.purchasesToGuest[2]),
                          std::to_string(r.purchases), MilestoneTime(r.seconds)});
    }
    return c;
}

// One chart: a series per strategy over game time (minutes), on a log scale when asked.
void Chart(std::string& svg, double top, const std::string& title, const std::vector<StrategyResult>& results,
           double maxTime, bool logScale, const std::function<std::vector<double>(const StrategyResult&)>& values,
           bool counts = false) {
    const double left = 90, width = 840, height = 220, bottom = top + height;
    // Starts at 1, so that no results, or nothing but zeros, still give a scale with some height
    // to divide by.
    double hi = 1;
    for (const auto& r : results)
        for (double v : values(r)) hi = std::max(hi, v);
    const double lo = logScale ? 1 : 0;
    // The top is rounded up to a whole power of ten: a highest value of 25000 gives 5, an axis
    // from 1 to 100K.
    const double hiLog = logScale ? std::ceil(std::log10(hi)) : 0;
    double step = 0;  // between value ticks, on a linear scale
    if (!logScale) {
        // The top is rounded up to one leading digit: 37 becomes 40, in steps of 8. Counts need
        // whole steps: a top of 7 would have steps of 1.4, so the step becomes 2 and the top 8.
        double unit = std::pow(10, std::floor(std::log10(hi)));
        hi = std::ceil(hi / unit) * unit;
        step = hi / 5;
        if (counts) {  // whole numbers only: a step of at least one
            step = std::max(1.0, std::ceil(step));
            hi = step * std::ceil(hi / step);
        }
    }
    // SVG's y grows downwards, so the value's share of the height is taken off the bottom edge.
    // With an axis up to 100K the value 100 lies at 2/5 of the height, 88 pixels up. On the log
    // scale values under 1 sit on the base line, and the maximum with 1 avoids a division by zero
    // when the highest value is 1.
    auto y = [&](double v) {
        double f = logScale ? std::log10(std::max(v, lo)) / std::max(hiLog, 1.0) : v / hi;
        return bottom - f * height;
    };
    auto x = [&](double t) { return left + (maxTime > 0 ? t / maxTime : 0) * width; };
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.0f\" y=\"%.0f\" class=\"title\">%s</text>\n"
                  "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" class=\"frame\"/>\n",
                  left, top - 10, SvgEscaped(title).c_str(), left, top, width, height);
    svg += buf;
    // value grid: powers of ten, or five even steps
    std::vector<std::pair<double, std::string>> ticks;
    if (logScale) {
        for (int e = 0; e <= static_cast<int>(hiLog); ++e) {
            const char* names[] = {"1", "10", "100", "1K", "10K", "100K", "1M", "10M", "100M", "1G", "10G", "100G", "1T"};
            ticks.push_back({std::pow(10, e), e < 13 ? names[e] : "?"});
        }
    } else {
        // The small margin keeps the top line when the added steps overshoot the top by a rounding
        // error.
        for (double v = 0; v <= hi + 1e-9; v += step) {
            std::snprintf(buf, sizeof buf, "%g", v);
            ticks.push_back({v, buf});
        }
    }
    for (const auto& [v, label] : ticks) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" class=\"grid\"/>"
                      "<text x=\"%.0f\" y=\"%.1f\" class=\"ylabel\">%s</text>\n",
                      left, y(v), left + width, y(v), left - 6, y(v) + 4, label.c_str());
        svg += buf;
    }
    // time grid: every 5 or 10 minutes, whichever keeps it readable
    const double minutes = maxTime / 60;
    // Lines come every 15 minutes above an hour, every 10 above half an hour, every 5 above ten
    // minutes and every minute up to that: 45 minutes of play give lines at 0, 10, 20, 30 and 40.
    const double every = minutes > 60 ? 15 : minutes > 30 ? 10 : minutes > 10 ? 5 : 1;
    for (double m = 0; m <= minutes + 1e-9; m += every) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" class=\"grid\"/>"
                      "<text x=\"%.1f\" y=\"%.0f\" class=\"xlabel\">%g min</text>\n",
                      x(m * 60), top, x(m * 60), bottom, x(m * 60), bottom + 16, m);
        svg += buf;
    }
    for (size_t i = 0; i < results.size(); ++i) {
        // The function may return fewer points than there are samples, which ends the line early,
        // but must not return more, since point k takes its time from sample k.
        std::vector<double> v = values(results[i]);
        std::snprintf(buf, sizeof buf, "<polyline class=\"series\" stroke=\"%s\" stroke-width=\"%.1f\"%s%s%s points=\"",
                      kColours[i % kStyles], kWidths[i % kStyles], *kDashes[i % kStyles] ? " stroke-dasharray=\"" : "",
                      kDashes[i % kStyles], *kDashes[i % kStyles] ? "\"" : "");
        svg += buf;
        for (size_t k = 0; k < v.size(); ++k) {
            std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(results[i].samples[k].time), y(v[k]));
            svg += buf;
        }
        svg += "\"/>\n";
    }
}
}  // namespace

bool PlayStrategy(const Strategy& strategy, const ReportOptions& opt, StrategyResult& out, std::string& why) {
    Resources::UnloadAll();  // each run reads the configuration afresh
    return PlayStrategyOn(strategy, opt, nullptr, out, why);
}

bool PlayStrategyOn(const Strategy& strategy, const ReportOptions& opt, const JsonValue* scene, StrategyResult& out,
                    std::string& why) {
    // Each strategy gets a new store, so nothing saved by the one before carries over.
    Prefs::SetCurrent(MakeMemoryPrefStore());
    out = StrategyResult{};
    out.strategy = strategy;
    {
        // The block destroys the bot, the driver, the scope and the world, in that order, before
        // the preference store is taken away below.
        World world;
        WorldScope scope{world};
        // The seed is set before the load, so random numbers drawn from the world while the scene
        // is set up follow it too.
        world.random().Seed(opt.seed);
        HeadlessDriver driver(world, opt.step);
        if (scene ? !SceneLoader::LoadSceneJson(world, *scene, std::string(kScene) + ".json")
                  : !SceneLoader::LoadScene(world, kScene)) {
            why = std::string("the scene ") + kScene + " could not be loaded (see the log)";
            return false;
        }
        // Noted after the load and before the first frame, so this is the tuning the scene starts
        // with, not what play has made of it. Without a GameManager the text stays empty.
        if (GameManager* gm = GameManager::Instance()) {
            char buf[512];
            std::snprintf(buf, sizeof buf,
                          "%s: hairMaxCount %d, initHairCount %d, maxGrowSpeedLevel %d, growSpeedInterval %g s, "
                          "initGrowSpeedLevel %d, initGrowTime %g s, maxIncomeLevel %d, incomeInterval %g, initIncomeLevel %d, "
                          "initGuestCount %d",
                          kScene, gm->hairMaxCount, gm->initHairCount, gm->maxGrowSpeedLevel, gm->growSpeedInterval,
                          gm->initGrowSpeedLevel, gm->initGrowTime, gm->maxIncomeLevel, gm->incomeInterval,
                          gm->initIncomeLevel, gm->initGuestCount);
            out.config = buf;
        }
        Bot bot(world, strategy, opt.sampleEvery);
        driver.afterFrame = [&bot] { bot.AfterFrame(); };
        // Three things end the play: the time limit, the purse having been full for afterCap
        // seconds, or the driver refusing another frame. With the purse full at 3000 s and an
        // afterCap of 60 it stops at about 3060 s. A negative capAt means that the purse is not
        // full yet. However the loop ends, what was played up to then counts as the result.
        while (!Time::Reached(world.unscaledTime, opt.maxSeconds)) {
            double cap = bot.milestones().capAt;
            if (cap >= 0 && Time::Reached(world.unscaledTime, cap + opt.afterCap)) break;
            if (!driver.Frame()) break;
        }
        // Copied out before Quit and before the block ends, since the bot is gone after that.
        out.samples = bot.samples();
        out.milestones = bot.milestones();
        out.purchases = bot.purchases();
        out.seconds = world.unscaledTime;
        world.Quit();
        Resources::UnloadAll();
    }
    Prefs::SetCurrent(nullptr);
    return true;
}

std::string ReportTable(const std::vector<StrategyResult>& results) {
    Columns c = TableColumns(results);
    std::vector<size_t> width(c.head.size());
    for (size_t i = 0; i < c.head.size(); ++i) width[i] = c.head[i].size();
    for (const auto& row : c.rows)
        for (size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
    std::string out;
    // Cells are padded to their column's width and the blanks at the end of the row are cut; the
    // cut cannot reach the row before, which ends in a newline.
    auto line = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string cell = cells[i];
            cell.resize(width[i], ' ');
            out += (i ? "  " : "") + cell;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\n";
    };
    line(c.head);
    for (const auto& row : c.rows) line(row);
    return out;
}

std::string ReportSvg(const std::vector<StrategyResult>& results, const std::string& title, const std::string& footer) {
    double maxTime = 0;
    for (const auto& r : results) maxTime = std::max(maxTime, r.seconds);
    Columns table = TableColumns(results);
    // Three charts, 290 apart, and their margins put the table at 950. With four strategies the
    // picture is 950 + 60 + 88 + 76 = 1174 high.
    const double tableTop = 40 + 3 * 290 + 40;
    const double height = tableTop + 60 + 22.0 * static_cast<double>(results.size()) + 76;
    // long headings over two lines
    std::vector<std::string> first, second;
    for (const std::string& h : table.head) {
        // at the space nearest the middle
        size_t cut = std::string::npos;
        // Headings of more than 10 characters are split. "time to guest 2" has 15, so its middle
        // is 7, and of the spaces at 4, 7 and 13 the one at 7 wins: "time to" above "guest 2". At
        // equal distance the earlier space stays.
        for (size_t i = 0; i < h.size(); ++i)
            if (h[i] == ' ' && h.size() > 10 && (cut == std::string::npos || (i > h.size() / 2 ? i - h.size() / 2 : h.size() / 2 - i) <
                                                                                  (cut > h.size() / 2 ? cut - h.size() / 2 : h.size() / 2 - cut)))
                cut = i;
        first.push_back(cut == std::string::npos ? h : h.substr(0, cut));
        second.push_back(cut == std::string::npos ? "" : h.substr(cut + 1));
    }
    std::vector<double> colX;
    double at = 20;
    for (size_t i = 0; i < table.head.size(); ++i) {
        size_t longest = std::max(first[i].size(), second[i].size());
        for (const auto& row : table.rows) longest = std::max(longest, row[i].size());
        colX.push_back(at);
        // A character counts as 6.6 pixels and the gap between columns as 12, so a column whose
        // longest cell has 10 characters takes 78.
        at += 6.6 * static_cast<double>(longest) + 12;
    }
    const double width = std::max(1000.0, at + 8);  // wide enough for the table
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">\n",
                  width, height, width, height);
    std::string svg = buf;
    svg +=
        "<style>text{font-family:DejaVu Sans,sans-serif;font-size:12px;fill:#222}"
        ".title{font-size:15px;font-weight:bold}.head{font-size:18px;font-weight:bold}"
        ".ylabel{text-anchor:end}.xlabel{text-anchor:middle}.frame{fill:#fff;stroke:#888}"
        ".grid{stroke:#e5e5e5}.series{fill:none;stroke-linejoin:round}.cell{font-size:11px}"
        ".cellhead{font-size:11px;font-weight:bold}</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n";
    svg += "<text x=\"20\" y=\"26\" class=\"head\">" + SvgEscaped(title) + "</text>\n";
    if (!results.empty()) {
        // the tuning the runs read, over two lines split at the comma nearest the middle
        const std::string& c = results[0].config;
        size_t cut = c.find(", ", c.size() / 2);
        std::string lines[2] = {"Configuration read: " + c.substr(0, cut), cut == std::string::npos ? "" : c.substr(cut + 2)};
        for (int i = 0; i < 2; ++i)
            svg += "<text x=\"20\" y=\"" + std::to_string(static_cast<int>(height) - 66 + 16 * i) + "\" class=\"cell\">" +
                   SvgEscaped(lines[i]) + "</text>\n";
    }
    // the footer over two lines, split after its first sentence
    size_t stop = footer.find(". ");
    std::string feet[2] = {footer.substr(0, stop == std::string::npos ? footer.size() : stop + 1),
                           stop == std::string::npos ? "" : footer.substr(stop + 2)};
    for (int i = 0; i < 2; ++i)
        svg += "<text x=\"20\" y=\"" + std::to_string(static_cast<int>(height) - 30 + 16 * i) + "\" class=\"cell\">" +
               SvgEscaped(feet[i]) + "</text>\n";
    // legend
    for (size_t i = 0; i < results.size(); ++i) {
        const char* dash = kDashes[i % kStyles];
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.0f\" y1=\"46\" x2=\"%.0f\" y2=\"46\" stroke=\"%s\" stroke-width=\"%.1f\"%s%s%s/>"
                      "<text x=\"%.0f\" y=\"50\">",
                      20 + 240.0 * static_cast<double>(i), 50 + 240.0 * static_cast<double>(i), kColours[i % kStyles],
                      kWidths[i % kStyles], *dash ? " stroke-dasharray=\"" : "", dash, *dash ? "\"" : "",
                      56 + 240.0 * static_cast<double>(i));
        svg += buf + SvgEscaped(results[i].strategy.name) + "</text>\n";
    }
    Chart(svg, 90, "Gold in the purse (log scale)", results, maxTime, true, [](const StrategyResult& r) {
        std::vector<double> v;
        for (const auto& s : r.samples) v.push_back(s.gold);
        return v;
    });
    Chart(svg, 90 + 290, "Income per minute: gold earned over the minute before, until the purse is full (log scale)",
          results, maxTime, true, [](const StrategyResult& r) {
              std::vector<double> v = IncomePerMinute(r.samples);
              // once the purse is full it cannot show what the guests earn: the series ends there
              const double cap = r.milestones.capAt;
              // A negative cap means the purse never filled, and all samples stay. Otherwise the
              // last one kept is at or before the moment it filled.
              size_t n = 0;
              while (n < v.size() && (cap < 0 || r.samples[n].time <= cap + 1e-9)) ++n;
              v.resize(n);
              return v;
          });
    Chart(
        svg, 90 + 2 * 290, "Purchases so far", results, maxTime, false,
        [](const StrategyResult& r) {
            std::vector<double> v;
            for (const auto& s : r.samples) v.push_back(s.purchases);
            return v;
        },
        true);
    // the table, columns placed by their longest cell
    svg += "<text x=\"20\" y=\"" + std::to_string(static_cast<int>(tableTop)) +
           "\" class=\"title\">Game time until each milestone (- : not reached)</text>\n";
    auto row = [&](const std::vector<std::string>& cells, double y, const char* cls) {
        for (size_t i = 0; i < cells.size(); ++i) {
            std::snprintf(buf, sizeof buf, "<text x=\"%.0f\" y=\"%.0f\" class=\"%s\">", colX[i], y, cls);
            svg += buf + SvgEscaped(cells[i]) + "</text>";
        }
        svg += "\n";
    };
    row(first, tableTop + 24, "cellhead");
    row(second, tableTop + 38, "cellhead");
    for (size_t r = 0; r < table.rows.size(); ++r) row(table.rows[r], tableTop + 60 + 22.0 * static_cast<double>(r), "cell");
    svg += "</svg>\n";
    return svg;
}

std::string ReportCsv(const std::vector<StrategyResult>& results) {
    std::string out = "strategy,game_seconds,gold_in_purse,gold_earned_so_far,income_per_minute,purchases_so_far,guests_seated\n";
    char buf[256];
    for (const StrategyResult& r : results) {
        // Unlike the chart, the CSV keeps the income after the purse is full, with one line per
        // sample. The values printed below must follow the order of the heading line.
        std::vector<double> income = IncomePerMinute(r.samples);
        for (size_t i = 0; i < r.samples.size(); ++i) {
            const BotSample& s = r.samples[i];
            std::snprintf(buf, sizeof buf, "\"%s\",%.3f,%.0f,%.0f,%.1f,%d,%d\n", r.strategy.name.c_str(), s.time, s.gold,
                          s.earned, income[i], s.purchases, s.guests);
            out += buf;
        }
    }
    return out;
}

std::string ReportCsvPath(const std::string& svgPath) {
    const std::string ext = ".svg";
    // "out.svg" and "out" both give "out.csv". The name must be longer than the ending, so a bare
    // ".svg" gives ".svg.csv", and the comparison minds case, so "out.SVG" gives "out.SVG.csv".
    if (svgPath.size() > ext.size() && svgPath.compare(svgPath.size() - ext.size(), ext.size(), ext) == 0)
        return svgPath.substr(0, svgPath.size() - ext.size()) + ".csv";
    return svgPath + ".csv";
}

std::string ReportFooter(const ReportOptions& opt) {
    char buf[512];
    // ReportSvg breaks this text at the first full stop followed by a space, so the tap model has
    // to stay one sentence with no such stop inside it.
    std::snprintf(buf, sizeof buf,
                  "Tap model: a tapping player presses and releases on an empty spot of the salon once every game "
                  "second once the game is started; an idle one never taps. Seed %llu, step %.4g s, at most %g game seconds a "
                  "strategy (and %g s once the purse is full).",
                  static_cast<unsigned long long>(opt.seed), static_cast<double>(opt.step), opt.maxSeconds, opt.afterCap);
    return buf;
}

int RunReport(const ReportOptions& opt) {
    // NaN would slip through the comparison with 0, and infinity would leave the play without a
    // time limit, so both are refused by the finite test.
    if (!std::isfinite(opt.maxSeconds) || opt.maxSeconds <= 0) {
        std::fprintf(stderr, "salon report: --max-seconds must be a number of game seconds above 0\n");
        return 2;
    }
    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    App::SetDebugBuild(false);  // the kit's debug log stays quiet through hours of play
    Log::SetConsoleLevel(LogLevel::Warning);
    if (!ProjectSettings::LoadDefault()) {
        std::fprintf(stderr, "salon report: the project settings could not be read (see the log above)\n");
        return 2;
    }
    // SIGINT or SIGTERM: the strategy playing stops, the report holds what was played, and the
    // signal is raised again once it is written.
    StopSignal::Install();
    // The destructor runs on each return from here on, after the files are written or have failed.
    // It flushes stdout first, because the raised signal can end the process with text still in
    // the buffer. Being declared before the results, it is destroyed after them.
    struct RaiseAtEnd {
        ~RaiseAtEnd() {
            std::fflush(stdout);
            StopSignal::RaiseAgain();
        }
    } raiseAtEnd;
    std::vector<StrategyResult> results;
    for (const Strategy& s : ReportStrategies()) {
        // A stop asked for during a strategy is seen here before the next one starts; the results
        // gathered so far still go into the report.
        if (StopSignal::Requested()) break;
        StrategyResult r;
        std::string why;
        std::fprintf(stderr, "salon report: playing \"%s\"\n", s.name.c_str());
        if (!PlayStrategy(s, opt, r, why)) {
            std::fprintf(stderr, "salon report: %s\n", why.c_str());
            return 2;
        }
        results.push_back(std::move(r));
    }
    const std::string csvPath = ReportCsvPath(opt.out);
    // Both texts are finished before the first file is opened. When the CSV fails, the SVG is
    // already on disk.
    for (const auto& [path, text] :
         {std::pair{opt.out, ReportSvg(results, "Salon economy: " + std::to_string(results.size()) +
                                                    " strategies from a fresh save", ReportFooter(opt))},
          std::pair{csvPath, ReportCsv(results)}}) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        // Closing writes out what is still buffered, so that a full disk shows in the stream's
        // state, which is tested next.
        out.close();
        if (!out) {
            std::fprintf(stderr, "salon report: %s could not be written\n", path.c_str());
            return 2;
        }
    }
    // The report goes to stdout, while progress and errors go to stderr, so the output can be
    // redirected without them.
    std::fputs(ReportTable(results).c_str(), stdout);
    std::printf("%s\n", ReportFooter(opt).c_str());
    std::printf("salon report: written to %s and %s\n", opt.out.c_str(), csvPath.c_str());
    return 0;
}
