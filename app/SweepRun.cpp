// `salon sweep`: the grid read and checked, the variants played (or a merged CSV read back), the
// CSV and the map written, the closest variants printed, a progress line on a terminal.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Sweep.h"
#include "app/SweepMap.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/base/StopSignal.h"
#include "platform/object/ProjectSettings.h"

namespace {
// False when the file cannot be opened or reading breaks off. An empty file counts as read:
// inserting nothing sets the fail bit of `s`, not of `in`.
bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

bool WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test so that an error in writing out the last buffered bytes, such as on a
    // full disk, also shows in the result.
    out.close();
    return static_cast<bool>(out);
}

// Only a dot after the last slash starts an extension: "grids/a.json" becomes "grids/a.csv", but
// "runs.d/out" becomes "runs.d/out.csv".
std::string WithExtension(const std::string& path, const std::string& ext) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(0, dot) + ext;
    return path + ext;
}

// Rounds before choosing the form, so 3599.6 reads "1h00m" and not "59m60s". 169 reads "2m49s".
std::string Clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "?";
    const long s = std::lround(seconds);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ldh%02ldm", s / 3600, s / 60 % 60);
    else std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    return buf;
}

// "[########------------]  1234/10000 variants  52.1/s  2m49s left", redrawn in place.
class ProgressLine {
public:
    ProgressLine(size_t total, bool shown) : total_(total), shown_(shown), start_(std::chrono::steady_clock::now()) {}
    // `done` must not exceed the total, since both the bar's length and the unsigned subtraction
    // count on it. With 200 of 1000 done after 10 s, the rate is 20 a second, 6 of the 30 marks
    // are filled and "0m40s" is left.
    void Show(size_t done) {
        if (!shown_ || done == last_) return;
        last_ = done;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = wall > 0 ? static_cast<double>(done) / wall : 0;
        const size_t width = 30, filled = total_ ? width * done / total_ : width;
        std::string bar(filled, '#');
        bar.resize(width, '-');
        std::fprintf(stderr, "\r[%s] %zu/%zu variants  %.1f/s  %s left ", bar.c_str(), done, total_, rate,
                     rate > 0 ? Clock(static_cast<double>(total_ - done) / rate).c_str() : "?");
        std::fflush(stderr);
        drawn_ = true;
    }
    // Ends the redrawn line so that later output starts on its own line; nothing is written if the
    // bar was never drawn.
    ~ProgressLine() {
        if (drawn_) std::fputc('\n', stderr);
    }

private:
    size_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
    // A count that no real call passes, so that the first Show(0) is drawn.
    size_t last_ = static_cast<size_t>(-1);
    bool drawn_ = false;
};
}  // namespace

// Returns 0 when done, 2 when something is refused or cannot be written, and 1 when a stop request
// cut the plays short but their rows were saved. The options and the grid are checked before
// anything is played, so a mistake costs no playing time.
int RunSweep(const SweepOptions& opt) {
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "salon sweep: %s\n", why.c_str());
        return 2;
    };
    std::string text;
    if (opt.grid.empty()) return refuse("give the grid file: salon sweep GRID.json [OUT]");
    if (!ReadWhole(opt.grid, text)) return refuse("the grid " + opt.grid + " cannot be read");
    SweepGrid grid;
    std::string why;
    if (!ParseSweepGrid(text, grid, why)) return refuse(opt.grid + ": " + why);
    std::vector<TargetTerm> target;
    if (!opt.target.empty() && !ParseTarget(opt.target, target, why)) return refuse("--target: " + why);
    if (opt.shards > 0 && (opt.shard < 1 || opt.shard > opt.shards))
        return refuse("--shard K/N takes K from 1 to N, not " + std::to_string(opt.shard) + "/" + std::to_string(opt.shards));
    if (opt.shards > 0 && !opt.fromCsv.empty()) return refuse("--shard plays a part of the sweep; --from reads one played");
    const std::string csvPath = opt.out.empty() ? WithExtension(opt.grid, ".csv") : opt.out;
    // Follows the CSV's path, not the grid's, so the two results stay side by side when an output
    // is named.
    const std::string svgPath = WithExtension(csvPath, ".svg");

    if (!opt.assetDir.empty()) App::SetAssetFolder(opt.assetDir);
    App::SetDebugBuild(false);
    Log::SetConsoleLevel(LogLevel::Warning);
    if (!ProjectSettings::LoadDefault()) return refuse("the project settings could not be read (see the log above)");

    std::vector<SweepRow> rows;
    const size_t variants = grid.VariantCount();
    if (!opt.fromCsv.empty()) {
        std::string csv;
        if (!ReadWhole(opt.fromCsv, csv)) return refuse(opt.fromCsv + " cannot be read");
        if (!ReadSweepCsv(csv, grid, rows, why)) return refuse(opt.fromCsv + ": " + why);
        Tuning base;
        if (!ReadSceneTuning(base, why)) return refuse(why);
        // Rows from another grid would be drawn on the wrong axes, so they are compared with this
        // grid and the scene's own tuning first.
        if (std::string wrong = CheckRowsAreGrid(grid, base, rows); !wrong.empty()) return refuse(opt.fromCsv + ": " + wrong);
    } else {
        size_t begin, end;
        ShardRange(variants, opt.shard, opt.shards, begin, end);
        SweepPlayer player;
        if (!player.Prepare(grid, why)) return refuse(why);
        // Checks the whole sweep and not just this shard's range, so a bad variant is refused by
        // every shard alike.
        if (std::string wrong = player.CheckVariants(0, variants); !wrong.empty()) return refuse(opt.grid + ": " + wrong);
        // From here a stop request makes Play end early, and the code below still writes the rows
        // played so far.
        StopSignal::Install();
        // Runs on each way out of this branch, after the CSV has been written. Output is flushed
        // first, because a process ended by a signal does not flush its buffers.
        struct RaiseAtEnd {
            ~RaiseAtEnd() {
                std::fflush(stdout);
                StopSignal::RaiseAgain();
            }
        } raiseAtEnd;
        // hardware_concurrency may return 0 when the number is unknown; one thread is used then.
        const unsigned threads = opt.threads ? opt.threads : std::max(1u, std::thread::hardware_concurrency());
        const auto start = std::chrono::steady_clock::now();
        bool played;
        {
            // The inner block destroys the bar, and so ends its line, before the summary is
            // printed. The terminal check keeps the redrawn line out of a redirected stream.
            ProgressLine progress(end - begin, opt.progress && isatty(STDERR_FILENO));
            played = player.Play(begin, end, threads, rows, why, [&progress](size_t done) { progress.Show(done); });
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A failed play without a stop request is an error and writes nothing. After a stop
        // request the run goes on to save its partial rows.
        if (!played && !StopSignal::Requested()) return refuse(why);
        if (!WriteWhole(csvPath, SweepCsv(grid, rows))) return refuse(csvPath + " could not be written");
        std::printf("salon sweep: %zu of %zu variants%s, %zu strategies each, on %u threads in %.1f s (%.2f variants a second)\n",
                    rows.size(), end - begin,
                    opt.shards ? (" (shard " + std::to_string(opt.shard) + "/" + std::to_string(opt.shards) + " of " +
                                  std::to_string(variants) + ")").c_str()
                               : "",
                    grid.strategies.size(), threads, wall, wall > 0 ? static_cast<double>(rows.size()) / wall : 0.0);
        if (!played) {
            std::printf("salon sweep: %s; the rows played are in %s\n", why.c_str(), csvPath.c_str());
            return 1;
        }
        if (opt.shards) {  // a shard's map would show a part: the merged CSV is drawn with --from
            std::printf("salon sweep: written to %s\n", csvPath.c_str());
            return 0;
        }
    }
    const std::vector<Closest> closest = ClosestPlays(grid, rows, target, 10);
    const size_t slash = opt.grid.find_last_of('/');
    const std::string title = "Salon tuning sweep: " + std::to_string(rows.size()) + " variants of " +
                              (slash == std::string::npos ? opt.grid : opt.grid.substr(slash + 1));
    // Only for rows read back, since played ones were written above. The source is already in
    // memory, so it may be the same file as the output.
    if (!opt.fromCsv.empty() && !WriteWhole(csvPath, SweepCsv(grid, rows)))
        return refuse(csvPath + " could not be written");
    if (!WriteWhole(svgPath, SweepSvg(grid, rows, target, closest, title))) return refuse(svgPath + " could not be written");
    if (!target.empty()) {
        std::printf("Closest to the target %s:\n", opt.target.c_str());
        std::fputs(closest.empty() ? "  none reached every milestone named\n" : ClosestText(grid, rows, target, closest).c_str(), stdout);
    }
    std::printf("salon sweep: written to %s and %s\n", csvPath.c_str(), svgPath.c_str());
    return 0;
}
