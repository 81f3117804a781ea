// What a sweep's rows are read as: a target curve ("guest4=20m,cap=30m,taps=15%") and the rows
// closest to it, and the SVG heat map of two tuning fields coloured by one measure.
#pragma once
#include <string>
#include <vector>

#include "app/Sweep.h"

struct TargetTerm {
    Measure measure;
    double value;  // game seconds, a count or a percentage
};
// Reads "KEY=VALUE,...": times as 20m, 90s, 1h, 1m30s (a bare number is seconds), the taps' worth
// as 15% (or 15), purchases as a count. False with the term that is wrong.
bool ParseTarget(const std::string& text, std::vector<TargetTerm>& terms, std::string& why);

struct Closest {
    size_t row = 0, strategy = 0;
    double distance = 0;  // the root of the summed squared relative misses
};
// The `count` plays nearest the target, nearest first (ties by variant, then strategy); a play that
// misses a milestone the target names is left out.
std::vector<Closest> ClosestPlays(const SweepGrid& grid, const std::vector<SweepRow>& rows,
                                  const std::vector<TargetTerm>& target, size_t count);
// One line a closest play: its variant, strategy, the swept fields and the targeted measures.
std::string ClosestText(const SweepGrid& grid, const std::vector<SweepRow>& rows, const std::vector<TargetTerm>& target,
                        const std::vector<Closest>& closest);

// The heat map: a cell per pair of the two fields' values (binned when there are many), coloured by
// the mean of the measure over the cell's variants for the map's strategy; the target's closest
// variants ringed and listed under it.
std::string SweepSvg(const SweepGrid& grid, const std::vector<SweepRow>& rows, const std::vector<TargetTerm>& target,
                     const std::vector<Closest>& closest, const std::string& title);
