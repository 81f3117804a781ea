/*
 * Plays a range of a grid's tuning variants with each of the grid's strategies on several threads,
 * and writes the results as CSV or reads them back. SweepPlayer::Prepare has to come first: it
 * loads the scene, base tuning, limits and shared content that CheckVariants, PlayVariant and Play
 * rely on. Play hands variants to its workers and returns rows in variant order. MeasureOf works
 * out the reported figures from those rows, and CheckRowsAreGrid tells whether rows belong to a
 * given grid and scene.
 */
#include "app/Sweep.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

#include "app/Report.h"
#include "platform/base/ConfinedFile.h"
#include "platform/base/Json.h"
#include "platform/base/SharedContent.h"
#include "platform/base/StopSignal.h"
#include "platform/object/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/PrefStore.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"

namespace {
constexpr const char* kSceneFile = "Scenes/Main.json";
// Stands for "no value" among the measures; Cell turns it into an empty CSV cell.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Milestones use -1 for never reached. Zero passes through as a real time.
double Reached(double seconds) { return seconds < 0 ? kNone : seconds; }

std::string Cell(double v, const char* format) {
    if (std::isnan(v)) return "";
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Used by both the trial play in Prepare and the real plays, so the two differ only in the time
// limit Prepare shortens.
ReportOptions PlayOptions(const SweepGrid& grid) {
    ReportOptions o;
    o.maxSeconds = grid.maxSeconds;
    o.afterCap = 0;  // nothing a sweep measures comes after the full purse
    o.sampleEvery = 0;
    o.seed = grid.seed;
    return o;
}

std::vector<std::string> Split(const std::string& line, char by) {
    // Starting with one empty cell keeps empty cells in place: "a,,b" gives three cells, and a
    // trailing separator gives an empty last one. Unreached milestones depend on this.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == by) out.emplace_back();
        else out.back() += c;
    }
    return out;
}
}  // namespace

// Gives the half-open range [begin, end) of one shard, where shard counts from 1 to shards. Ten
// variants in three shards give 0-3, 3-6 and 6-10: each end is computed exactly as the next begin,
// so no variant is lost or played twice.
void ShardRange(size_t variants, size_t shard, size_t shards, size_t& begin, size_t& end) {
    if (shards == 0) {
        begin = 0;
        end = variants;
        return;
    }
    // 128-bit products: a count of ten million times a shard count stays exact
    auto at = [&](size_t k) {
        return static_cast<size_t>(static_cast<unsigned __int128>(variants) * k / shards);
    };
    begin = at(shard - 1);
    end = at(shard);
}

bool SweepPlayer::Prepare(const SweepGrid& grid, std::string& why) {
    // Only the pointer is kept, so the grid must outlive the player's later calls.
    grid_ = &grid;
    std::vector<uint8_t> bytes;
    std::string error;
    content_ = std::make_shared<SharedContent>();
    scene_ = std::make_shared<JsonValue>();
    // A return inside the recorded function leaves only that function, so success is carried out
    // through this variable.
    bool ok = true;
    // What every variant reads: the scene, and what a world of it loads while it plays a little.
    content_->Record([&] {
        if (!ReadAssetFile(kSceneFile, bytes, error)) {
            why = std::string("the salon's scene ") + kSceneFile + " cannot be read: " + error;
            ok = false;
            return;
        }
        if (!ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *scene_, error)) {
            why = std::string("the salon's scene ") + kSceneFile + " is not JSON: " + error;
            ok = false;
            return;
        }
        base_ = SceneTuning(*scene_);
        {
            // A memory store gives this world an empty save. The inner block ends the world and
            // its scope before the store is taken away below.
            Prefs::SetCurrent(MakeMemoryPrefStore());
            World world;
            WorldScope scope{world};
            world.random().Seed(grid.seed);
            if (!SceneLoader::LoadSceneJson(world, *scene_, kSceneFile)) {
                why = std::string("the salon's scene ") + kSceneFile + " could not be loaded (see the log)";
                ok = false;
            } else if (CustomerManager* roster = CustomerManager::Instance()) {
                limits_.seats = static_cast<int>(roster->allCustomers.size());
                // -1 means no guest seen yet. The smallest strand count becomes the limit because
                // a tuning has to suit each seat: counts of 12, 9 and 10 give 9. With no guest at
                // all the limit is 0.
                int fewest = -1;
                for (const Ref<Customer>& c : roster->allCustomers)
                    if (c && (fewest < 0 || static_cast<int>(c->inactiveHairs.size()) < fewest))
                        fewest = static_cast<int>(c->inactiveHairs.size());
                limits_.strandsPerSeat = std::max(fewest, 0);
            } else {
                why = "the salon's scene has no guest roster (CustomerManager)";
                ok = false;
            }
            world.Quit();
        }
        Prefs::SetCurrent(nullptr);
        if (!ok) return;
        ReportOptions o = PlayOptions(grid);
        // A short trial whose result is dropped; it runs so that what a play loads is recorded
        // too. It needs at least one strategy in the grid.
        o.maxSeconds = std::min(o.maxSeconds, 30.0);
        StrategyResult r;
        ok = PlayStrategyOn(grid.strategies[0], o, scene_.get(), r, why);
    });
    return ok;
}

// Reads the base tuning straight from the scene file, without building a world or needing Prepare.
// On failure the caller's tuning is left as it was.
bool ReadSceneTuning(Tuning& tuning, std::string& why) {
    std::vector<uint8_t> bytes;
    std::string error;
    JsonValue scene;
    if (!ReadAssetFile(kSceneFile, bytes, error)) {
        why = std::string("the salon's scene ") + kSceneFile + " cannot be read: " + error;
        return false;
    }
    if (!ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), scene, error)) {
        why = std::string("the salon's scene ") + kSceneFile + " is not JSON: " + error;
        return false;
    }
    tuning = SceneTuning(scene);
    return true;
}

// Returns an empty text when the rows are the whole grid in order, otherwise the first difference
// found.
std::string CheckRowsAreGrid(const SweepGrid& grid, const Tuning& base, const std::vector<SweepRow>& rows) {
    if (rows.size() != grid.VariantCount())
        return "it holds " + std::to_string(rows.size()) + " variants; the grid has " + std::to_string(grid.VariantCount());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].variant != i) return "variant " + std::to_string(i) + " is missing";
        const Tuning want = grid.Variant(i, base);
        for (size_t f = 0; f < kTuningFields; ++f) {
            const bool whole = TuningFields()[f].whole;
            // Values are compared as the text the CSV would hold, since a row read back has only
            // the printed digits and could differ from the computed double in its last bits.
            if (TuningText(rows[i].tuning[f], whole) != TuningText(want[f], whole))
                return "variant " + std::to_string(i) + " has " + TuningFields()[f].name + " " +
                       TuningText(rows[i].tuning[f], whole) + " where the grid has " + TuningText(want[f], whole) +
                       " (a CSV of another grid or scene?)";
        }
    }
    return "";
}

// Names the first variant in [begin, end) that breaks the limits found by Prepare, so a bad tuning
// can be reported before anything is played.
std::string SweepPlayer::CheckVariants(size_t begin, size_t end) const {
    for (size_t i = begin; i < end; ++i)
        if (std::string wrong = CheckTuning(grid_->Variant(i, base_), limits_); !wrong.empty())
            return "variant " + std::to_string(i) + ": " + wrong;
    return "";
}

bool SweepPlayer::PlayVariant(size_t i, SweepRow& row, std::string& why) const {
    row.variant = i;
    row.tuning = grid_->Variant(i, base_);
    // Each variant gets its own changed scene and the shared one is only read, which lets several
    // workers run this method at once.
    const JsonValue scene = WithTuning(*scene_, row.tuning);
    const ReportOptions o = PlayOptions(*grid_);
    row.plays.clear();
    for (const Strategy& s : grid_->strategies) {
        StrategyResult r;
        // The row may then hold only some strategies; Play never marks it finished, so it is not
        // returned.
        if (!PlayStrategyOn(s, o, &scene, r, why)) return false;
        // times kept as the CSV writes them (to the millisecond), so what is worked out from them
        // (the taps' worth) is the same from a play and from its CSV read back
        auto ms = [](double& t) { t = std::round(t * 1000) / 1000; };
        // 12.34567 becomes 12.346, while the -1 of an unreached milestone stays exactly -1.
        for (double& t : r.milestones.guestAt) ms(t);
        for (double& t : r.milestones.trackMaxAt) ms(t);
        ms(r.milestones.capAt);
        ms(r.seconds);
        row.plays.push_back(SweepPlay{r.milestones, r.purchases, r.seconds});
    }
    return true;
}

bool SweepPlayer::Play(size_t begin, size_t end, unsigned threads, std::vector<SweepRow>& rows, std::string& why,
                       const std::function<void(size_t)>& onDone) {
    const size_t count = end - begin;
    std::vector<SweepRow> done(count);
    // One char per variant rather than vector<bool>, whose packed bits would make workers
    // finishing neighbouring variants write to the same byte.
    std::vector<char> finished(count, 0);
    std::atomic<size_t> next{0}, played{0};
    std::atomic<bool> stop{false};
    std::mutex failing;
    std::string failure;
    // No more threads than variants, but at least one: for an empty range that one worker finds
    // nothing to take and ends.
    threads = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(threads, count)));
    // Shared before the first worker starts and withdrawn only after the last is joined, so no
    // play sees it change.
    SharedContent::Share(content_.get());
    auto work = [&] {
        for (;;) {
            // Checked only between variants, so a variant already being played runs to its end
            // after a stop.
            if (stop.load()) return;
            // Each worker draws a different index, so done[k] and finished[k] have a single writer
            // and need no lock.
            const size_t k = next.fetch_add(1);
            if (k >= count) return;
            std::string reason;
            if (!PlayVariant(begin + k, done[k], reason)) {
                std::lock_guard<std::mutex> lock(failing);
                // Only the first failure to get the lock is kept; others may follow from variants
                // already under way.
                if (failure.empty()) failure = "variant " + std::to_string(begin + k) + ": " + reason;
                stop = true;
                return;
            }
            finished[k] = 1;
            played.fetch_add(1);
        }
    };
    std::atomic<unsigned> working{threads};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            work();
            working.fetch_sub(1);
        });
    // The calling thread polls instead of joining at once, so it can notice a stop request and
    // report progress. onDone is therefore called from this thread alone.
    while (working.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (StopSignal::Requested()) stop = true;
        if (onDone) onDone(played.load());
    }
    for (std::thread& t : pool) t.join();
    SharedContent::Share(nullptr);
    // The last poll may have read the count before the final variant was added, so the closing
    // figure is reported again.
    if (onDone) onDone(played.load());
    rows.clear();
    // Keeps only the unbroken run from the start. If variants 0, 1, 3 and 4 of five finished, rows
    // holds 0 and 1, though the message below counts four played.
    for (size_t k = 0; k < count && finished[k]; ++k) rows.push_back(std::move(done[k]));
    if (!failure.empty()) {
        why = failure;
        return false;
    }
    // A stop request that came after the last variant was finished leaves no gap and still counts
    // as success.
    if (rows.size() < count) {
        why = "stopped after " + std::to_string(played.load()) + " of " + std::to_string(count) + " variants";
        return false;
    }
    return true;
}

double MeasureOf(const SweepGrid& grid, const SweepRow& row, size_t s, Measure m) {
    const SweepPlay& p = row.plays[s];
    const BotMilestones& ms = p.milestones;
    switch (m) {
        case Measure::Guest2: return Reached(ms.guestAt[2]);
        case Measure::Guest3: return Reached(ms.guestAt[3]);
        case Measure::Guest4: return Reached(ms.guestAt[4]);
        case Measure::HairMax: return Reached(ms.trackMaxAt[0]);
        case Measure::SpeedMax: return Reached(ms.trackMaxAt[1]);
        case Measure::IncomeMax: return Reached(ms.trackMaxAt[2]);
        case Measure::Cap: return Reached(ms.capAt);
        case Measure::Purchases: return p.purchases;
        case Measure::TapsWorth: {
            // a tapping strategy against its idle twin (the same buying rule, never tapping): the
            // share of the idle player's time it saves to the latest milestone both reached
            const Strategy& me = grid.strategies[s];
            // Only a strategy that taps can have a tapping gain; an idle one gets an empty cell.
            if (me.tapEvery <= 0) return kNone;
            for (size_t j = 0; j < grid.strategies.size(); ++j) {
                const Strategy& twin = grid.strategies[j];
                if (twin.tapEvery > 0 || twin.buying != me.buying) continue;
                const BotMilestones& idle = row.plays[j].milestones;
                // Ordered from the full purse down to the second guest; the first pair both
                // players reached decides, so a cap only one of them reached is passed over.
                const double pairs[][2] = {{ms.capAt, idle.capAt},
                                           {ms.guestAt[4], idle.guestAt[4]},
                                           {ms.guestAt[3], idle.guestAt[3]},
                                           {ms.guestAt[2], idle.guestAt[2]}};
                for (const auto& [tapping, idling] : pairs)
                    if (tapping >= 0 && idling > 0) return 100.0 * (idling - tapping) / idling;
                return kNone;
            }
            return kNone;
        }
    }
    return kNone;
}

std::string SweepCsvHeading() {
    // The column order here must match the order SweepCsv writes and the cell positions
    // ReadSweepCsv uses.
    std::string h = "variant,strategy";
    for (const TuningField& f : TuningFields()) h += std::string(",") + f.name;
    h += ",guest2_s,guest3_s,guest4_s,hair_max_s,speed_max_s,income_max_s,cap_s,purchases,taps_worth_pct,game_s\n";
    return h;
}

std::string SweepCsv(const SweepGrid& grid, const std::vector<SweepRow>& rows, bool heading) {
    // Without the heading, the text can be appended to rows written earlier.
    std::string out = heading ? SweepCsvHeading() : "";
    for (const SweepRow& row : rows) {
        for (size_t s = 0; s < row.plays.size(); ++s) {
            const SweepPlay& p = row.plays[s];
            // The key is written without quotes and the reader splits at each comma, so a key must
            // not contain one.
            out += std::to_string(row.variant) + "," + grid.strategies[s].key;
            for (size_t f = 0; f < kTuningFields; ++f) out += "," + TuningText(row.tuning[f], TuningFields()[f].whole);
            for (Measure m : {Measure::Guest2, Measure::Guest3, Measure::Guest4, Measure::HairMax, Measure::SpeedMax,
                              Measure::IncomeMax, Measure::Cap})
                out += "," + Cell(MeasureOf(grid, row, s, m), "%.3f");
            out += "," + std::to_string(p.purchases);
            out += "," + Cell(MeasureOf(grid, row, s, Measure::TapsWorth), "%.2f");
            out += "," + Cell(p.seconds, "%.3f") + "\n";
        }
    }
    return out;
}

// Rebuilds rows from CSV text, expecting each variant's strategies on consecutive lines in the
// grid's order. On failure rows may hold what was read so far, so use it only after true.
bool ReadSweepCsv(const std::string& text, const SweepGrid& grid, std::vector<SweepRow>& rows, std::string& why) {
    rows.clear();
    const std::string heading = SweepCsvHeading();
    // The tuning field names are part of the heading, so a file with other fields is refused at
    // once.
    if (text.compare(0, heading.size(), heading) != 0) {
        why = "line 1 is not a sweep's heading (" + heading.substr(0, heading.size() - 1) + ")";
        return false;
    }
    size_t at = heading.size(), line = 1;
    // Variant and strategy, the tuning fields, then ten result cells.
    const size_t columns = 2 + kTuningFields + 10;
    // a cell: empty (a milestone not reached) or a number within what the sweep writes
    auto number = [](const std::string& cell, double& out) {
        if (cell.empty()) {
            // The same mark the milestones use for never reached, so an empty cell survives the
            // round trip.
            out = -1;
            return true;
        }
        char* end = nullptr;
        out = std::strtod(cell.c_str(), &end);
        // The whole cell must be consumed, so "12x" fails. strtod also accepts "nan" and "inf",
        // which isfinite refuses, and the bound keeps the later cast of purchases within int.
        return end && *end == '\0' && std::isfinite(out) && std::fabs(out) <= 1e9;
    };
    while (at < text.size()) {
        ++line;
        size_t eol = text.find('\n', at);
        // The last line may lack its line break.
        if (eol == std::string::npos) eol = text.size();
        const std::vector<std::string> cells = Split(text.substr(at, eol - at), ',');
        at = eol + 1;
        auto fail = [&](const std::string& what) {
            why = "line " + std::to_string(line) + ": " + what;
            return false;
        };
        if (cells.size() != columns) return fail(std::to_string(cells.size()) + " cells, not " + std::to_string(columns));
        double variant;
        if (!number(cells[0], variant) || variant < 0 || variant != std::floor(variant)) return fail("no variant number");
        // The index of the strategy due next. With three strategies, a variant holding one play
        // expects index 1, and one holding all three means a new variant begins at 0.
        const size_t expect = rows.empty() || rows.back().plays.size() == grid.strategies.size() ? 0 : rows.back().plays.size();
        if (cells[1] != grid.strategies[expect].key)
            return fail("strategy \"" + cells[1] + "\" where the grid's order has \"" + grid.strategies[expect].key + "\"");
        if (expect == 0) {
            // Numbers must rise but may skip or start above zero, as in one shard's file;
            // completeness is left to CheckRowsAreGrid.
            if (!rows.empty() && static_cast<size_t>(variant) <= rows.back().variant)
                return fail("variant " + cells[0] + " is out of order");
            rows.emplace_back();
            rows.back().variant = static_cast<size_t>(variant);
            // The row keeps one tuning for all its strategies, taken from the variant's first
            // line.
            for (size_t f = 0; f < kTuningFields; ++f)
                if (cells[2 + f].empty() || !number(cells[2 + f], rows.back().tuning[f]))
                    return fail(std::string(TuningFields()[f].name) + " \"" + cells[2 + f] + "\" is not a number");
        } else if (static_cast<size_t>(variant) != rows.back().variant) {
            return fail("variant " + cells[0] + " before variant " + std::to_string(rows.back().variant) + " has all its strategies");
        }
        double v[10];
        for (size_t k = 0; k < 10; ++k) {
            const std::string& cell = cells[2 + kTuningFields + k];
            // Cell 8, the taps' worth, is the one that may be negative. Cell numbers in the
            // message count from 1.
            if (!number(cell, v[k]) || (!cell.empty() && v[k] < 0 && k != 8))
                return fail("cell " + std::to_string(3 + kTuningFields + k) + " \"" + cell + "\" is not a time, count or share the sweep writes");
        }
        // An empty purchases cell was read as -1 and is refused here, since a count is written for
        // each play.
        if (v[7] < 0 || v[7] != std::floor(v[7])) return fail("the purchases are not a count");
        SweepPlay p;
        // The cells begin with the second guest, hence the shift by two. The taps' worth in v[8]
        // is not stored, because MeasureOf works it out again from the milestones.
        for (int g = 0; g < 3; ++g) p.milestones.guestAt[static_cast<size_t>(g + 2)] = v[g];
        for (int t = 0; t < 3; ++t) p.milestones.trackMaxAt[static_cast<size_t>(t)] = v[3 + t];
        p.milestones.capAt = v[6];
        p.purchases = static_cast<int>(v[7]);
        p.seconds = v[9];
        rows.back().plays.push_back(p);
    }
    // The loop notices an incomplete variant only when another line follows, so text ending in the
    // middle of one is caught here.
    if (!rows.empty() && rows.back().plays.size() != grid.strategies.size()) {
        why = "the last variant, " + std::to_string(rows.back().variant) + ", lacks strategies";
        return false;
    }
    return true;
}
