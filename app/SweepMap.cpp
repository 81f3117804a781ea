/*
 * Turns a sweep's rows into three things: a target text read into terms, the plays ranked by how
 * far they are from those terms, and an SVG heat map with that ranking listed under it. A Closest
 * holds indexes into the rows and the grid's strategies, so ClosestText and SweepSvg must get the
 * same grid and rows, in the same order, as ClosestPlays did. MeasureOf gives NaN for a measure
 * that was not reached, and the ranking, the text and the map each test for it. SweepSvg sends
 * both the sums and the rings through Axis::CellOf, so a ring falls on the cell its variant was
 * averaged into.
 */
#include "app/SweepMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/SvgText.h"

namespace {
constexpr size_t kMaxCells = 120;  // per side: more distinct values are binned

// Viridis at t in [0, 1] (colour-blind safe, readable in grey), by linear steps between 9 stops.
std::string Colour(double t) {
    // Eight steps lie between the nine stops. For t = 0.3, t * 8 is 2.4: i = 2 and f = 0.4, so red
    // is 59 + 0.4 * (44 - 59) = 53 and the result is "#355e8c".
    static const int stops[9][3] = {{68, 1, 84},    {71, 44, 122},  {59, 81, 139},  {44, 113, 142}, {33, 144, 141},
                                    {39, 173, 129}, {92, 200, 99},  {170, 220, 50}, {253, 231, 37}};
    t = std::clamp(t, 0.0, 1.0) * 8;
    // Held to 7 so that t = 1 reads stops 7 and 8 with f = 1, which gives the last stop exactly,
    // and i + 1 stays inside the table.
    const int i = std::min(7, static_cast<int>(t));
    const double f = t - i;
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(stops[i][0] + f * (stops[i + 1][0] - stops[i][0]))),
                  static_cast<int>(std::lround(stops[i][1] + f * (stops[i + 1][1] - stops[i][1]))),
                  static_cast<int>(std::lround(stops[i][2] + f * (stops[i + 1][2] - stops[i][2]))));
    return buf;
}

// NaN becomes "-" before either format sees it. Values that are not times keep four significant
// digits, so 12.3456 reads 12.35 and 123456 reads 1.235e+05.
std::string MeasureText(double v, bool time) {
    if (std::isnan(v)) return "-";
    if (time) return MilestoneTime(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// An axis: the distinct values, or bins of equal width when there are many.
struct Axis {
    // A cell's number is its value's index here, so the order must stay ascending for the
    // lower_bound in CellOf.
    std::vector<double> values;  // distinct, sorted (when not binned)
    size_t bins = 0;             // 0: a cell per value
    // Set only when bins is not 0: the smallest and largest value, the outer edges of the first
    // and last bin.
    double lo = 0, hi = 0;
    size_t Cells() const { return bins ? bins : values.size(); }
    size_t CellOf(double v) const {
        // Gives the right cell only for a value that is in the list, which holds when the axis was
        // made from the same rows and field.
        if (!bins) return static_cast<size_t>(std::lower_bound(values.begin(), values.end(), v) - values.begin());
        // With lo = 0, hi = 10 and 8 bins, a value of 5 gives f = 4 and so bin 4. A value of 10
        // gives f = 8, one past the end, and the last return puts it in bin 7.
        const double f = (v - lo) / (hi - lo) * static_cast<double>(bins);
        // Written as a negation so that NaN, which 0 / 0 gives, also ends here and is not cast to
        // an integer.
        if (!(f > 0)) return 0;  // the lowest bin, and a range of one value
        return f >= static_cast<double>(bins) ? bins - 1 : static_cast<size_t>(f);
    }
    // A binned cell is named by its middle: bin 0 of 8 over 0 to 10 reads 0.625. An axis without
    // bins shows the value itself, and `whole` matters only there.
    std::string Label(size_t c, bool whole) const {
        if (!bins) return TuningText(values[c], whole);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3g", lo + (static_cast<double>(c) + 0.5) * (hi - lo) / static_cast<double>(bins));
        return buf;
    }
};

// A negative field means there is no such axis. It gets the single value 0 and so one cell, which
// makes a map of one field a single row.
Axis MakeAxis(const std::vector<SweepRow>& rows, int field) {
    Axis a;
    if (field < 0) {
        a.values = {0};
        return a;
    }
    for (const SweepRow& r : rows) a.values.push_back(r.tuning[static_cast<size_t>(field)]);
    std::sort(a.values.begin(), a.values.end());
    a.values.erase(std::unique(a.values.begin(), a.values.end()), a.values.end());
    // Without rows there is still one cell, so SweepSvg can divide the plot's size by the number
    // of cells.
    if (a.values.empty()) a.values = {0};
    if (a.values.size() > kMaxCells) {
        // random draws of a range: bins of equal width, about four variants a cell on a full map
        a.bins = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(rows.size()) / 4)), 8, kMaxCells);
        a.lo = a.values.front();
        a.hi = a.values.back();
    }
    return a;
}

// Adds up number and unit pairs: "1m30s" is 1 * 60 + 30 * 1 = 90. A single number without a unit
// is taken as seconds, and an empty text is refused because no pair was read. The value in
// `seconds` counts only when the result is true.
bool ParseTime(const std::string& text, double& seconds) {
    seconds = 0;
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        size_t used = 0;
        double n;
        try {
            // stod stops at the first character that is not part of the number and leaves its
            // length in `used`. It throws when there is no number or when it is out of range, and
            // both are refused.
            n = std::stod(text.substr(i), &used);
        } catch (...) {
            return false;
        }
        if (used == 0 || !std::isfinite(n) || n < 0) return false;
        i += used;
        double unit = 1;
        if (i < text.size()) {
            if (text[i] == 'h') unit = 3600;
            else if (text[i] == 'm') unit = 60;
            else if (text[i] == 's') unit = 1;
            else return false;
            ++i;
        } else if (any) {
            return false;  // "1m30": the last number needs its unit too
        }
        seconds += n * unit;
        any = true;
    }
    return any;
}
}  // namespace

// Stops at the first wrong term and explains it in `why`; `terms` may then already hold the terms
// before it, so use it only when the result is true.
bool ParseTarget(const std::string& text, std::vector<TargetTerm>& terms, std::string& why) {
    terms.clear();
    size_t start = 0;
    // The <= allows one more pass after a closing comma. For "cap=30m," that pass finds an empty
    // term at the end of the text, which is accepted since a term came before it; an empty text or
    // "a=1,,b=2" is refused.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string term = text.substr(start, comma - start);
        start = comma + 1;
        // Spaces go from the whole term, so "cap = 30m" reads as "cap=30m".
        term.erase(std::remove(term.begin(), term.end(), ' '), term.end());
        if (term.empty()) {
            if (comma == text.size() && !terms.empty()) break;
            why = "an empty term (the form is KEY=VALUE,..., for example guest4=20m,cap=30m)";
            return false;
        }
        const size_t eq = term.find('=');
        // A term without "=" and one with an unknown key both leave m null and get the same
        // message.
        const MeasureInfo* m = eq == std::string::npos ? nullptr : FindMeasure(term.substr(0, eq));
        if (!m) {
            why = "\"" + term + "\": the form is KEY=VALUE with KEY one of " + MeasureKeys();
            return false;
        }
        // Compared by measure, not by the text of the key. Two terms for one measure would count
        // it twice in the distance.
        for (const TargetTerm& t : terms)
            if (t.measure == m->measure) {
                why = "\"" + std::string(m->key) + "\" is named twice";
                return false;
            }
        std::string value = term.substr(eq + 1);
        double v = 0;
        bool ok;
        if (m->time) {
            ok = ParseTime(value, v);
        } else {
            // The percent sign is dropped and the number kept as it is: "15%" gives 15, not 0.15.
            // For other measures the sign stays and makes the check below fail.
            if (m->measure == Measure::TapsWorth && !value.empty() && value.back() == '%') value.pop_back();
            char* end = nullptr;
            v = value.empty() ? 0 : std::strtod(value.c_str(), &end);
            // The number must reach the end of the text, so "12x" is refused. Only the taps' worth
            // may be negative.
            ok = !value.empty() && end && *end == '\0' && std::isfinite(v) && (m->measure == Measure::TapsWorth || v >= 0);
        }
        if (!ok) {
            why = "\"" + term + "\": " +
                  (m->time ? "a game time such as 20m, 90s, 1h or 1m30s" : m->measure == Measure::TapsWorth ? "a percentage such as 15%" : "a count");
            return false;
        }
        terms.push_back({m->measure, v});
        if (comma == text.size()) break;
    }
    return true;
}

// Compares each strategy of each row with all terms. A target of 1200 s met at 1500 s misses by
// 0.25, one of 1800 s met at 1620 s by -0.1, and the distance is sqrt(0.0625 + 0.01), about 0.269.
// An empty target gives an empty list.
std::vector<Closest> ClosestPlays(const SweepGrid& grid, const std::vector<SweepRow>& rows,
                                  const std::vector<TargetTerm>& target, size_t count) {
    std::vector<Closest> all;
    if (target.empty()) return all;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t s = 0; s < grid.strategies.size(); ++s) {
            double sum = 0;
            bool missed = false;
            for (const TargetTerm& t : target) {
                const double v = MeasureOf(grid, rows[r], s, t.measure);
                if (std::isnan(v)) {
                    missed = true;
                    break;
                }
                // Dividing by the target lets seconds, counts and percentages be summed together.
                // A target of 0 cannot be divided by, so there the value itself is the miss.
                const double miss = t.value != 0 ? (v - t.value) / t.value : v;
                sum += miss * miss;
            }
            if (!missed) all.push_back({r, s, std::sqrt(sum)});
        }
    // The plays were added by row and then by strategy, and a stable sort keeps that order between
    // equal distances, so the list comes out the same on each run.
    std::stable_sort(all.begin(), all.end(), [](const Closest& a, const Closest& b) { return a.distance < b.distance; });
    if (all.size() > count) all.resize(count);
    return all;
}

// Each play ends with a line break, the last one too; SweepSvg relies on that when it splits this
// text into lines.
std::string ClosestText(const SweepGrid& grid, const std::vector<SweepRow>& rows, const std::vector<TargetTerm>& target,
                        const std::vector<Closest>& closest) {
    std::string out;
    char buf[64];
    for (const Closest& c : closest) {
        const SweepRow& row = rows[c.row];
        out += "variant " + std::to_string(row.variant) + " (" + grid.strategies[c.strategy].key + "):";
        for (const SweepAxis& a : grid.axes) {
            const TuningField& f = TuningFields()[static_cast<size_t>(a.field)];
            out += std::string(" ") + f.name + " " + TuningText(row.tuning[static_cast<size_t>(a.field)], f.whole);
        }
        out += " ->";
        for (const TargetTerm& t : target) {
            // The term's measure must be among Measures(), since m is used right after the search.
            // Terms from ParseTarget take theirs from FindMeasure.
            const MeasureInfo* m = nullptr;
            for (const MeasureInfo& info : Measures())
                if (info.measure == t.measure) m = &info;
            out += std::string(" ") + m->key + " " + MeasureText(MeasureOf(grid, row, c.strategy, t.measure), m->time) +
                   (t.measure == Measure::TapsWorth ? "%" : "");
        }
        std::snprintf(buf, sizeof buf, " (distance %.3f)\n", c.distance);
        out += buf;
    }
    return out;
}

// Works in two passes: the rows are summed into cells first, since the colour range is known only
// once all means are, and then the picture is written from back to front. grid.mapX must name a
// field, while a negative grid.mapY gives a map of one row.
std::string SweepSvg(const SweepGrid& grid, const std::vector<SweepRow>& rows, const std::vector<TargetTerm>& target,
                     const std::vector<Closest>& closest, const std::string& title) {
    const MeasureInfo* info = nullptr;
    for (const MeasureInfo& m : Measures())
        if (m.measure == grid.measure) info = &m;
    const Axis ax = MakeAxis(rows, grid.mapX), ay = MakeAxis(rows, grid.mapY);
    const size_t nx = ax.Cells(), ny = ay.Cells();
    // each cell: the sum and count of the measure over its variants, and how many missed it
    std::vector<double> sum(nx * ny, 0);
    // All three tables are stored row by row, with cell (cx, cy) at cy * nx + cx.
    std::vector<size_t> hits(nx * ny, 0), misses(nx * ny, 0);
    for (const SweepRow& r : rows) {
        const size_t cx = ax.CellOf(r.tuning[static_cast<size_t>(grid.mapX)]);
        const size_t cy = grid.mapY < 0 ? 0 : ay.CellOf(r.tuning[static_cast<size_t>(grid.mapY)]);
        const double v = MeasureOf(grid, r, grid.mapStrategy, grid.measure);
        // Misses are counted apart because one NaN in the sum would spoil the cell's mean. A cell
        // with both is coloured by the mean of its hits alone.
        if (std::isnan(v)) ++misses[cy * nx + cx];
        else {
            sum[cy * nx + cx] += v;
            ++hits[cy * nx + cx];
        }
    }
    // Starts as an inverted range. If no cell has a hit it stays so, and the hi >= lo test further
    // down leaves out the scale's labels.
    double lo = INFINITY, hi = -INFINITY;
    for (size_t c = 0; c < nx * ny; ++c)
        if (hits[c]) {
            lo = std::min(lo, sum[c] / static_cast<double>(hits[c]));
            hi = std::max(hi, sum[c] / static_cast<double>(hits[c]));
        }
    const double left = 110, top = 90, plotW = 760, plotH = 560;
    const double cw = plotW / static_cast<double>(nx), ch = plotH / static_cast<double>(ny);
    const double listTop = top + plotH + 80;
    // Grows by 18 for each listed play, the same step the list uses below: ten plays give 730 + 30
    // + 180 + 40 = 980.
    const double height = listTop + 30 + 18.0 * static_cast<double>(closest.size()) + 40;
    const double width = 1100;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">\n",
                  width, height, width, height);
    std::string svg = buf;
    svg +=
        "<style>text{font-family:DejaVu Sans,sans-serif;font-size:12px;fill:#222}.head{font-size:18px;font-weight:bold}"
        ".title{font-size:14px;font-weight:bold}.ylabel{text-anchor:end}.xlabel{text-anchor:middle}"
        "rect{shape-rendering:crispEdges}.cell{font-size:11px}.miss{fill:#d9d9d9}.ring{fill:none;stroke:#e8000b;stroke-width:2.5}</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n";
    svg += "<text x=\"20\" y=\"28\" class=\"head\">" + SvgEscaped(title) + "</text>\n";
    const std::string xName = TuningFields()[static_cast<size_t>(grid.mapX)].name;
    const std::string yName = grid.mapY < 0 ? "" : TuningFields()[static_cast<size_t>(grid.mapY)].name;
    std::snprintf(buf, sizeof buf, "%s by %s%s%s, strategy \"%s\"", info->title, xName.c_str(), yName.empty() ? "" : " and ",
                  yName.c_str(), grid.strategies[grid.mapStrategy].name.c_str());
    svg += "<text x=\"20\" y=\"52\" class=\"title\">" + SvgEscaped(buf) + "</text>\n";
    svg += std::string("<text x=\"20\" y=\"70\" class=\"cell\">Each cell: the mean over its variants") +
           (ax.bins || ay.bins ? " (values binned into ranges of equal width)" : "") +
           "; grey: not reached within the game time.</text>\n";
    const bool wx = TuningFields()[static_cast<size_t>(grid.mapX)].whole;
    const bool wy = grid.mapY >= 0 && TuningFields()[static_cast<size_t>(grid.mapY)].whole;
    for (size_t y = 0; y < ny; ++y)
        for (size_t x = 0; x < nx; ++x) {
            const size_t c = y * nx + x;
            // No variant fell on this pair of values, so the background shows. That differs from
            // grey, where variants were played and none reached the measure.
            if (!hits[c] && !misses[c]) continue;
            // SVG counts y downwards, so row 0 is placed at the bottom. With 4 rows of height 140,
            // row 0 starts at y = 510 and row 3 at y = 90.
            const double px = left + static_cast<double>(x) * cw, py = top + plotH - static_cast<double>(y + 1) * ch;
            if (hits[c]) {
                const double v = sum[c] / static_cast<double>(hits[c]);
                // The extra 0.3 makes neighbouring cells overlap, so no thin line of background
                // shows between them. When all means are equal there is no range to divide by, and
                // the middle colour is used.
                std::snprintf(buf, sizeof buf, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\"/>", px, py,
                              cw + 0.3, ch + 0.3, Colour(hi > lo ? (v - lo) / (hi - lo) : 0.5).c_str());
            } else {
                std::snprintf(buf, sizeof buf, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" class=\"miss\"/>", px, py,
                              cw + 0.3, ch + 0.3);
            }
            svg += buf;
        }
    svg += "\n";
    // axis labels: at most about 12 a side
    const size_t everyX = std::max<size_t>(1, (nx + 11) / 12), everyY = std::max<size_t>(1, (ny + 11) / 12);
    for (size_t x = 0; x < nx; x += everyX) {
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.0f\" class=\"xlabel\">%s</text>", left + (static_cast<double>(x) + 0.5) * cw,
                      top + plotH + 16, ax.Label(x, wx).c_str());
        svg += buf;
    }
    if (grid.mapY >= 0)
        for (size_t y = 0; y < ny; y += everyY) {
            std::snprintf(buf, sizeof buf, "<text x=\"%.0f\" y=\"%.1f\" class=\"ylabel\">%s</text>", left - 6,
                          top + plotH - (static_cast<double>(y) + 0.5) * ch + 4, ay.Label(y, wy).c_str());
            svg += buf;
        }
    std::snprintf(buf, sizeof buf, "\n<text x=\"%.0f\" y=\"%.0f\" class=\"xlabel\">%s</text>", left + plotW / 2, top + plotH + 38, xName.c_str());
    svg += buf;
    std::snprintf(buf, sizeof buf, "<text x=\"%.0f\" y=\"%.0f\" class=\"xlabel\" transform=\"rotate(-90 %.0f %.0f)\">%s</text>\n", left - 70,
                  top + plotH / 2, left - 70, top + plotH / 2, yName.c_str());
    svg += buf;
    // the colour scale
    const double sx = left + plotW + 40;
    // Fifty strips stand in for a gradient, from t = 0 at the bottom to t = 1 at the top, matching
    // the direction of the labels beside them.
    for (int k = 0; k < 50; ++k) {
        std::snprintf(buf, sizeof buf, "<rect x=\"%.0f\" y=\"%.2f\" width=\"24\" height=\"%.2f\" fill=\"%s\"/>", sx,
                      top + plotH - (k + 1) * plotH / 50, plotH / 50 + 0.3, Colour(k / 49.0).c_str());
        svg += buf;
    }
    if (hi >= lo) {
        for (int k = 0; k <= 4; ++k) {
            const double v = lo + (hi - lo) * k / 4;
            std::snprintf(buf, sizeof buf, "<text x=\"%.0f\" y=\"%.1f\">%s</text>", sx + 30, top + plotH - k * plotH / 4 + 4,
                          SvgEscaped(MeasureText(v, info->time)).c_str());
            svg += buf;
        }
    }
    svg += "\n";
    // the closest plays of the map's strategy ringed; every closest play listed
    for (const Closest& c : closest) {
        // The cells show one strategy only, so a play of another has no place on the map; it still
        // appears in the list.
        if (c.strategy != grid.mapStrategy) continue;
        const SweepRow& r = rows[c.row];
        const size_t cx = ax.CellOf(r.tuning[static_cast<size_t>(grid.mapX)]);
        const size_t cy = grid.mapY < 0 ? 0 : ay.CellOf(r.tuning[static_cast<size_t>(grid.mapY)]);
        std::snprintf(buf, sizeof buf, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" class=\"ring\"/>",
                      left + static_cast<double>(cx) * cw, top + plotH - static_cast<double>(cy + 1) * ch, cw, ch);
        svg += buf;
    }
    std::string heading = "Closest to the target";
    for (size_t k = 0; k < target.size(); ++k) {
        for (const MeasureInfo& m : Measures())
            if (m.measure == target[k].measure)
                heading += std::string(k ? ", " : " ") + m.key + " " + MeasureText(target[k].value, m.time) +
                           (m.measure == Measure::TapsWorth ? "%" : "");
    }
    if (target.empty()) heading = "No target given (--target \"guest4=20m,cap=30m\" lists the closest variants)";
    else if (closest.empty()) heading += ": no variant reached every milestone named";
    else heading += " (ringed on the map when of its strategy)";
    std::snprintf(buf, sizeof buf, "\n<text x=\"20\" y=\"%.0f\" class=\"title\">", listTop);
    svg += buf + SvgEscaped(heading) + "</text>\n";
    const std::string list = ClosestText(grid, rows, target, closest);
    size_t from = 0, k = 0;
    while (from < list.size()) {
        // Always finds a line break, because ClosestText ends each line with one, so `from`
        // reaches the end exactly.
        size_t eol = list.find('\n', from);
        std::snprintf(buf, sizeof buf, "<text x=\"20\" y=\"%.0f\" class=\"cell\">", listTop + 22 + 18.0 * static_cast<double>(k++));
        svg += buf + SvgEscaped(list.substr(from, eol - from)) + "</text>\n";
        from = eol + 1;
    }
    std::snprintf(buf, sizeof buf, "<text x=\"20\" y=\"%.0f\" class=\"cell\">%zu variants, %zu strategies, seed %llu, at most %g game seconds a play</text>\n",
                  height - 14, rows.size(), grid.strategies.size(), static_cast<unsigned long long>(grid.seed), grid.maxSeconds);
    svg += buf;
    svg += "</svg>\n";
    return svg;
}
