// `salon sweep GRID.json [OUT]`: the economy played for every variant of a grid of the game
// manager's tuning (app/SweepGrid.h), each variant by each of the grid's bot strategies from a
// fresh save in memory, variants on every core at once: a world, a save and a resource store per
// thread, sharing only the content files read once (platform/base/SharedContent.h). The CSV has
// one row per variant and strategy; the SVG beside it shows two fields as a heat map of a measure
// and lists the variants closest to a target curve. The result is the same, byte for byte, on one
// thread, on every core or as shards (`--shard K/N`) merged in order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/SweepGrid.h"

class JsonValue;
class SharedContent;

struct SweepOptions {
    std::string grid;            // the grid file
    std::string out;             // the CSV (the SVG beside it); empty: the grid's name with .csv
    std::string target;          // "guest4=20m,cap=30m": list the closest variants
    unsigned threads = 0;        // 0: one a core
    size_t shard = 0, shards = 0;  // --shard K/N (K from 1); 0/0: the whole sweep
    std::string assetDir;
    bool progress = true;        // a progress line on a terminal
    std::string fromCsv;         // draw the map from this CSV (merged shards) instead of playing
};

// One strategy's play of one variant.
struct SweepPlay {
    BotMilestones milestones;
    int purchases = 0;
    double seconds = 0;
};
struct SweepRow {
    size_t variant = 0;
    Tuning tuning{};
    std::vector<SweepPlay> plays;  // one per strategy, in the grid's order
};

// The variants [begin, end) of shard K of N: contiguous, in order.
void ShardRange(size_t variants, size_t shard, size_t shards, size_t& begin, size_t& end);

// A sweep's playing: the scene read once, the content shared, the variants played on `threads`.
class SweepPlayer {
public:
    // Reads the salon's scene and what it allows (seats, strands); false with the reason.
    bool Prepare(const SweepGrid& grid, std::string& why);
    const SweepLimits& limits() const { return limits_; }
    const Tuning& base() const { return base_; }
    // The first variant of [begin, end) the game cannot play, in one line; "" when all can.
    std::string CheckVariants(size_t begin, size_t end) const;
    // Plays [begin, end) on `threads` threads; `onDone(count)` is called on this thread now and
    // then while they run. Rows in variant order. False (with the reason) when a run failed or a
    // stop was asked for (then `rows` holds what was finished, in order, up to the first gap).
    bool Play(size_t begin, size_t end, unsigned threads, std::vector<SweepRow>& rows, std::string& why,
              const std::function<void(size_t done)>& onDone = {});

private:
    bool PlayVariant(size_t i, SweepRow& row, std::string& why) const;
    const SweepGrid* grid_ = nullptr;
    std::shared_ptr<JsonValue> scene_;
    std::shared_ptr<SharedContent> content_;
    Tuning base_{};
    SweepLimits limits_;
};

// The CSV: a heading, then one row per variant and strategy.
std::string SweepCsvHeading();
std::string SweepCsv(const SweepGrid& grid, const std::vector<SweepRow>& rows, bool heading = true);
// Reads rows back from a sweep's CSV (merged shards); false with the line and what was wrong.
bool ReadSweepCsv(const std::string& text, const SweepGrid& grid, std::vector<SweepRow>& rows, std::string& why);

// The tuning the salon's scene gives its game manager; false with the reason.
bool ReadSceneTuning(Tuning& tuning, std::string& why);
// Whether `rows` are every variant of `grid` in order, with the grid's tuning; "" when they are.
std::string CheckRowsAreGrid(const SweepGrid& grid, const Tuning& base, const std::vector<SweepRow>& rows);

// A measure of one play, NaN when not reached; the taps' worth needs the row (its idle twin).
double MeasureOf(const SweepGrid& grid, const SweepRow& row, size_t strategy, Measure m);

int RunSweep(const SweepOptions& options);
