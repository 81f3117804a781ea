// A sweep's grid: which of the game manager's tuning fields vary and over what, read from a JSON
// file, and the variants it stands for. Variant i depends only on the grid (its seed included) and
// on i, so a sweep split any way plays the same variants.
//
//   {"seed": 7,
//    "fields": {"incomeInterval": {"from": 1.5, "to": 4, "step": 0.5},
//               "initGrowTime": {"values": [5, 6, 7]},
//               "hairMaxCount": {"from": 6, "to": 10}},
//    "samples": 0,
//    "strategies": ["cheapest", "income", "cheapest-idle", "income-idle"],
//    "maxSeconds": 7200,
//    "map": {"x": "incomeInterval", "y": "initGrowTime", "measure": "guest4", "strategy": "income"}}
//
// Without "samples" (or with 0) the variants are every combination, the first field changing
// slowest. With "samples": N they are N random draws, each field on its own: a list's entry, a
// step of a range, or (a range without a step) any value of it, whole for a whole-number field.
// Only "fields" is required; the map defaults to the first two fields, the time to the fourth
// guest and the first strategy.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Bot.h"

class JsonValue;

// The game manager's tuning fields, in the order the CSV gives them.
struct TuningField {
    const char* name;
    bool whole;      // an int field (else a float)
    double initial;  // the component's own default
};
constexpr size_t kTuningFields = 10;
const std::array<TuningField, kTuningFields>& TuningFields();
int TuningFieldIndex(const std::string& name);  // -1 for none
std::string TuningFieldNames();                 // ", "-separated, for messages

// Every tuning field's value, as the game manager will hold it (floats already rounded to float).
using Tuning = std::array<double, kTuningFields>;
// The tuning of the scene's game manager (its JSON), the component's defaults where it says nothing.
Tuning SceneTuning(const JsonValue& scene);
// The scene with its game manager's tuning replaced.
JsonValue WithTuning(const JsonValue& scene, const Tuning& tuning);
// A value as the CSV writes it: whole numbers plain, floats in the fewest digits that read back.
std::string TuningText(double value, bool whole);

// What the content allows: the salon's seats and the ordinary strands each seat holds (the fewest).
struct SweepLimits {
    int seats = 4;
    int strandsPerSeat = 10;
};
// What is wrong with a tuning for the game (no more strands than a seat holds, levels within their
// maximum, a grow time above zero at the top level, ...), in one line; "" when it can be played.
std::string CheckTuning(const Tuning& tuning, const SweepLimits& limits);

// What a sweep measures per variant and strategy; the map shows one of them.
enum class Measure { Guest2, Guest3, Guest4, HairMax, SpeedMax, IncomeMax, Cap, Purchases, TapsWorth };
struct MeasureInfo {
    Measure measure;
    const char* key;    // in a grid's map and a target: "guest4"
    const char* title;  // on the map
    bool time;          // game seconds (else a count or a percentage)
};
constexpr size_t kMeasures = 9;
const std::array<MeasureInfo, kMeasures>& Measures();
const MeasureInfo* FindMeasure(const std::string& key);
std::string MeasureKeys();

struct SweepAxis {
    int field = -1;              // index into TuningFields()
    std::vector<double> values;  // a list, or a range's steps; empty for a range without a step
    double from = 0, to = 0;     // the range without a step (random samples only)
};

struct SweepGrid {
    uint64_t seed = 1;
    size_t samples = 0;  // 0: every combination
    std::vector<SweepAxis> axes;
    std::vector<Strategy> strategies;
    double maxSeconds = 7200;
    int mapX = -1, mapY = -1;  // tuning field indices
    Measure measure = Measure::Guest4;
    size_t mapStrategy = 0;  // index into strategies

    size_t VariantCount() const;
    // Variant i: `base` with the swept fields set.
    Tuning Variant(size_t i, const Tuning& base) const;
};

// The most variants one sweep takes (a grid's product or a sample count).
constexpr size_t kMaxVariants = 10'000'000;

// Reads a grid; false with one line saying what is wrong (the member and the value).
bool ParseSweepGrid(const std::string& text, SweepGrid& grid, std::string& why);
