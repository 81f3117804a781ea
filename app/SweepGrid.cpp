/*
 * Turns the text of a grid file into axes, strategies and map settings, and works out from them
 * the tuning of any variant by its number. Parsing checks each member as it goes and stops at the
 * first fault with one line of text, so the variant arithmetic can rely on what it accepted. A
 * tuning is an array indexed like the field table; it is read from a scene's JSON, varied by the
 * grid, judged against the content's limits and written back into a copy of the scene. Float
 * fields are rounded to single precision on the way in, so the different steps work with equal
 * values.
 */
#include "app/SweepGrid.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/Json.h"

namespace {
constexpr double kMaxMagnitude = 1e9;  // what a number field of the content takes
// Bounds one field's values, whether listed or stepped, so a tiny step over a wide range is
// refused before its values are stored.
constexpr size_t kMaxSteps = 1'000'000;
constexpr int kScreenMaxLevel = 10;  // where the upgrade screen shows a track's maximum

// SplitMix64: a well-mixed 64-bit value of its input, the same on every machine.
uint64_t Mix(uint64_t x) {
    // The addition comes first because the shifts and multiplications below would leave an input
    // of 0 at 0. Overflow is intended: unsigned arithmetic wraps the same way everywhere.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
// The shift keeps 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
// and 1 itself cannot come out.
double Unit(uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }  // [0, 1)

// Seventeen significant digits tell any two doubles apart, so a message shows the value really
// held: 0.1 appears as 0.10000000000000001.
std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Infinity equals its own floor, so without the finite test it would pass as a whole number.
bool IsWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// A field's value as the component holds it.
double AsField(double v, bool whole) { return whole ? v : static_cast<double>(static_cast<float>(v)); }

// Gives the first match in object order, as a pointer into the scene's own JSON, so it is usable
// only while that scene lives. Null means there is no such component, which SceneTuning reads as
// every field at its default.
const JsonValue* GameManagerComponent(const JsonValue& scene) {
    const JsonValue* objects = scene.Find("objects");
    if (!objects || !objects->IsArray()) return nullptr;
    for (const JsonValue& o : objects->Items()) {
        const JsonValue* comps = o.Find("components");
        if (!comps || !comps->IsArray()) continue;
        for (const JsonValue& c : comps->Items())
            if (c.GetString("type") == "GameManager") return &c;
    }
    return nullptr;
}

// The caller must have set axis.field to a valid index, since it decides whether whole numbers are
// required. On failure the axis may be partly filled and should be dropped.
bool ParseAxis(const std::string& name, const JsonValue& entry, SweepAxis& axis, std::string& why) {
    const TuningField& f = TuningFields()[static_cast<size_t>(axis.field)];
    const std::string at = "fields." + name;
    if (!entry.IsObject()) {
        why = at + " must be an object: {\"values\": [...]} or {\"from\": A, \"to\": B, \"step\": S}";
        return false;
    }
    // A misspelt member is an error because it would otherwise change the sweep silently: a
    // whole-number range with "stpe": 2 would be played with the default step of 1.
    for (const auto& [key, v] : entry.Members())
        if (key != "values" && key != "from" && key != "to" && key != "step") {
            why = at + ": unknown member \"" + key + "\" (values, from, to, step)";
            return false;
        }
    // Shared by list entries and by from, to and step, so a whole-number field also needs a whole
    // step. The magnitude limit keeps such values within a 32-bit int. On failure `out` is left
    // untouched.
    auto number = [&](const JsonValue& v, const std::string& where, double& out) {
        if (!v.IsNumber() || !std::isfinite(v.AsNumber()) || std::fabs(v.AsNumber()) > kMaxMagnitude) {
            why = where + " must be a number of magnitude up to 1e9";
            return false;
        }
        if (f.whole && !IsWhole(v.AsNumber())) {
            why = where + " must be a whole number (" + name + " is an int field), not " + Num(v.AsNumber());
            return false;
        }
        out = v.AsNumber();
        return true;
    };
    if (const JsonValue* values = entry.Find("values")) {
        if (entry.Has("from") || entry.Has("to") || entry.Has("step")) {
            why = at + " gives both a list (values) and a range (from, to, step): one of them";
            return false;
        }
        if (!values->IsArray() || values->Size() == 0) {
            why = at + ".values must be a list of at least one number";
            return false;
        }
        if (values->Size() > kMaxSteps) {
            why = at + ".values has more than " + std::to_string(kMaxSteps) + " entries";
            return false;
        }
        // Order and repeats are kept: a value listed twice makes two variants in a full grid, and
        // is twice as likely to be picked in random draws.
        for (size_t i = 0; i < values->Size(); ++i) {
            double v;
            if (!number((*values)[i], at + ".values[" + std::to_string(i) + "]", v)) return false;
            axis.values.push_back(AsField(v, f.whole));
        }
        return true;
    }
    const JsonValue* from = entry.Find("from");
    const JsonValue* to = entry.Find("to");
    if (!from || !to) {
        why = at + " needs \"values\", or \"from\" and \"to\" (and a \"step\")";
        return false;
    }
    if (!number(*from, at + ".from", axis.from) || !number(*to, at + ".to", axis.to)) return false;
    // Equal ends are allowed and give a single value when there is a step.
    if (axis.from > axis.to) {
        why = at + ": from (" + Num(axis.from) + ") is above to (" + Num(axis.to) + ")";
        return false;
    }
    double step = 0;
    if (const JsonValue* s = entry.Find("step")) {
        if (!number(*s, at + ".step", step)) return false;
        if (step <= 0) {
            why = at + ".step must be above 0, not " + Num(step);
            return false;
        }
    } else if (f.whole) {
        step = 1;  // every whole number of the range
    }
    if (step > 0) {
        // Both ends count when the step fits: 1.5 to 4 by 0.5 gives floor(5) + 1 = 6 values. The
        // small addition rescues divisions that land just below a whole number: 0 to 0.3 by 0.1
        // divides to 2.9999999999999996, which would otherwise lose the last value. The count
        // stays a double until it has been checked, since a huge one might not fit an integer.
        const double count = std::floor((axis.to - axis.from) / step + 1e-9) + 1;
        if (count > static_cast<double>(kMaxSteps)) {
            why = at + " has " + Num(count) + " steps; at most " + std::to_string(kMaxSteps);
            return false;
        }
        // Each value is computed from the start rather than by adding to the previous one, so
        // rounding errors do not build up along the range.
        for (size_t k = 0; k < static_cast<size_t>(count); ++k)
            axis.values.push_back(AsField(axis.from + static_cast<double>(k) * step, f.whole));
    }
    // A float range without a step arrives here with `values` still empty; only from and to
    // describe it, and the caller accepts that only for random draws.
    return true;
}
}  // namespace

// A field's position here is its index in every Tuning and in SweepAxis::field, so entries must
// stay in step with code that stores or compares those indices. The names are also the JSON
// members read from and written to the component.
const std::array<TuningField, kTuningFields>& TuningFields() {
    static const std::array<TuningField, kTuningFields> fields = {{
        {"hairMaxCount", true, 10},
        {"initHairCount", true, 1},
        {"maxGrowSpeedLevel", true, 10},
        {"growSpeedInterval", false, 0.1f},
        {"initGrowSpeedLevel", true, 1},
        {"initGrowTime", false, 6},
        {"maxIncomeLevel", true, 10},
        {"incomeInterval", false, 2.5f},
        {"initIncomeLevel", true, 1},
        {"initGuestCount", true, 1},
    }};
    return fields;
}

// Test the result before using it as an index: -1 cast to size_t is far outside the table.
int TuningFieldIndex(const std::string& name) {
    for (size_t i = 0; i < kTuningFields; ++i)
        if (name == TuningFields()[i].name) return static_cast<int>(i);
    return -1;
}

std::string TuningFieldNames() {
    std::string out;
    for (const TuningField& f : TuningFields()) out += (out.empty() ? "" : ", ") + std::string(f.name);
    return out;
}

Tuning SceneTuning(const JsonValue& scene) {
    Tuning t{};
    const JsonValue* gm = GameManagerComponent(scene);
    for (size_t i = 0; i < kTuningFields; ++i) {
        const TuningField& f = TuningFields()[i];
        // Defaults go through the same rounding as values from the scene, so an interval written
        // as 0.1 and one left out give the same number.
        t[i] = AsField(gm ? gm->GetNumber(f.name, f.initial) : f.initial, f.whole);
    }
    return t;
}

// Builds a new scene and leaves the one passed in unchanged, so one scene can serve many variants.
// Only the path down to a GameManager component is rebuilt; everything beside it is copied across
// as it is.
JsonValue WithTuning(const JsonValue& scene, const Tuning& tuning) {
    JsonValue out = JsonValue::MakeObject();
    for (const auto& [key, value] : scene.Members()) {
        if (key != "objects" || !value.IsArray()) {
            out.Set(key, value);
            continue;
        }
        JsonValue objects = JsonValue::MakeArray();
        for (const JsonValue& o : value.Items()) {
            const JsonValue* comps = o.Find("components");
            bool manager = false;
            if (comps && comps->IsArray())
                for (const JsonValue& c : comps->Items()) manager = manager || c.GetString("type") == "GameManager";
            if (!manager) {
                objects.Push(o);
                continue;
            }
            JsonValue object = JsonValue::MakeObject();
            for (const auto& [okey, ovalue] : o.Members()) {
                if (okey != "components") {
                    object.Set(okey, ovalue);
                    continue;
                }
                JsonValue list = JsonValue::MakeArray();
                for (const JsonValue& c : ovalue.Items()) {
                    if (c.GetString("type") != "GameManager") {
                        list.Push(c);
                        continue;
                    }
                    // Starting from a copy keeps the component's other members. All the tuning
                    // fields are then written, including those the scene had left to their
                    // defaults.
                    JsonValue component = c;
                    for (size_t i = 0; i < kTuningFields; ++i)
                        component.Set(TuningFields()[i].name, JsonValue::MakeNumber(tuning[i]));
                    list.Push(std::move(component));
                }
                object.Set(okey, std::move(list));
            }
            objects.Push(std::move(object));
        }
        out.Set(key, std::move(objects));
    }
    return out;
}

std::string TuningText(double value, bool whole) {
    if (whole) return std::to_string(static_cast<long long>(value));
    char buf[32];
    // The cast back to float matters: 0.1 held as a float is about 0.10000000149 as a double, and
    // only the float overload shortens it to "0.1". The characters written are not
    // zero-terminated, hence the string is built up to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    return std::string(buf, r.ptr);
}

// Reports only the first rule broken, and the order counts: hairMaxCount is checked before
// initHairCount is compared with it, and the interval is known not to be negative before the
// top-level grow time is derived.
std::string CheckTuning(const Tuning& t, const SweepLimits& limits) {
    // Both helpers index with the lookup's result unchecked, so they may be given only names that
    // stand in the field table.
    auto v = [&](const char* name) { return t[static_cast<size_t>(TuningFieldIndex(name))]; };
    auto text = [&](const char* name) {
        int i = TuningFieldIndex(name);
        return std::string(name) + " " + TuningText(t[static_cast<size_t>(i)], TuningFields()[static_cast<size_t>(i)].whole);
    };
    const double hairMax = v("hairMaxCount");
    if (hairMax < 1 || hairMax > limits.strandsPerSeat)
        return text("hairMaxCount") + ": a guest has 1 to " + std::to_string(limits.strandsPerSeat) +
               " strands (the strands a seat holds)";
    // The upgrade screen shows a track at its maximum at level 10 and takes no press there, and the
    // next guest is offered only once every track is at the manager's maximum: a maximum above 10
    // is never reached and the salon would never seat a second guest.
    for (const char* top : {"hairMaxCount", "maxGrowSpeedLevel", "maxIncomeLevel"})
        if (v(top) > kScreenMaxLevel)
            return text(top) + ": the upgrade screen stops a track at level " + std::to_string(kScreenMaxLevel) +
                   ", so a higher maximum is never reached and no second guest is offered";
    if (v("initHairCount") < 1 || v("initHairCount") > hairMax)
        return text("initHairCount") + ": a guest starts with 1 strand up to hairMaxCount (" + TuningText(hairMax, true) + ")";
    // A maximum of 0 is accepted; the starting level must then be 0 as well, by the next check.
    if (v("maxGrowSpeedLevel") < 0) return text("maxGrowSpeedLevel") + ": a level cannot be below 0";
    if (v("initGrowSpeedLevel") < 0 || v("initGrowSpeedLevel") > v("maxGrowSpeedLevel"))
        return text("initGrowSpeedLevel") + ": the grow-speed level starts within 0..maxGrowSpeedLevel (" +
               TuningText(v("maxGrowSpeedLevel"), true) + ")";
    if (v("growSpeedInterval") < 0) return text("growSpeedInterval") + ": a level cannot make the growth slower";
    if (v("initGrowTime") <= 0) return text("initGrowTime") + ": the grow time must be above 0 s";
    // the grow time at the top level, as the game derives it (single precision)
    const float top = static_cast<float>(v("initGrowTime")) -
                      static_cast<float>(v("growSpeedInterval")) * static_cast<float>(v("maxGrowSpeedLevel"));
    // Written as a negation so that a NaN is refused too.
    if (!(top > 0))
        return text("initGrowTime") + " with " + text("growSpeedInterval") + " and " + text("maxGrowSpeedLevel") +
               ": the grow time at the top level would be " + TuningText(top, false) + " s, not above 0";
    if (v("maxIncomeLevel") < 0) return text("maxIncomeLevel") + ": a level cannot be below 0";
    if (v("initIncomeLevel") < 0 || v("initIncomeLevel") > v("maxIncomeLevel"))
        return text("initIncomeLevel") + ": the income level starts within 0..maxIncomeLevel (" +
               TuningText(v("maxIncomeLevel"), true) + ")";
    if (v("incomeInterval") <= 0) return text("incomeInterval") + ": with no income per strand the salon earns nothing";
    if (v("initGuestCount") < 1 || v("initGuestCount") > limits.seats)
        return text("initGuestCount") + ": the salon seats 1 to " + std::to_string(limits.seats) + " guests";
    return "";
}

// The key is what FindMeasure matches and what error messages list; the title is text for display.
// The entries follow the order of the Measure enum.
const std::array<MeasureInfo, kMeasures>& Measures() {
    static constexpr std::array<MeasureInfo, kMeasures> all = {{
        {Measure::Guest2, "guest2", "time to guest 2", true},
        {Measure::Guest3, "guest3", "time to guest 3", true},
        {Measure::Guest4, "guest4", "time to guest 4", true},
        {Measure::HairMax, "hair", "time to the first guest's hair maximum", true},
        {Measure::SpeedMax, "speed", "time to the first guest's speed maximum", true},
        {Measure::IncomeMax, "income", "time to the first guest's income maximum", true},
        {Measure::Cap, "cap", "time to the full purse", true},
        {Measure::Purchases, "purchases", "purchases in all", false},
        {Measure::TapsWorth, "taps", "taps' worth (% of the idle player's time saved)", false},
    }};
    return all;
}

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed. Matching is exact, including case.
const MeasureInfo* FindMeasure(const std::string& key) {
    for (const MeasureInfo& m : Measures())
        if (key == m.key) return &m;
    return nullptr;
}

std::string MeasureKeys() {
    std::string out;
    for (const MeasureInfo& m : Measures()) out += (out.empty() ? "" : ", ") + std::string(m.key);
    return out;
}

// With samples the axes do not affect the count. Otherwise it is the product of their sizes, which
// ParseSweepGrid has already kept within kMaxVariants, so the multiplication cannot overflow for a
// parsed grid.
size_t SweepGrid::VariantCount() const {
    if (samples > 0) return samples;
    size_t n = 1;
    for (const SweepAxis& a : axes) n *= a.values.size();
    return n;
}

Tuning SweepGrid::Variant(size_t i, const Tuning& base) const {
    Tuning t = base;
    if (samples == 0) {  // the combination numbered i, the last field changing fastest
        // Reads i as a number whose digits are the axis positions, the last axis being the lowest
        // digit. With axes of 3 and 5 values, i = 7 gives 7 % 5 = 2 on the last axis and 7 / 5 = 1
        // on the first. An i at or beyond VariantCount() would wrap round to an earlier
        // combination.
        size_t rest = i;
        for (size_t k = axes.size(); k-- > 0;) {
            const SweepAxis& a = axes[k];
            t[static_cast<size_t>(a.field)] = a.values[rest % a.values.size()];
            rest /= a.values.size();
        }
        return t;
    }
    // The seed is mixed before i is combined with it; with a plain XOR, seed 0 with variant 1 and
    // seed 1 with variant 0 would start from the same number and draw the same tuning.
    uint64_t h = Mix(Mix(seed) ^ static_cast<uint64_t>(i));
    for (const SweepAxis& a : axes) {
        // Mixing again for each axis gives every field its own draw. The draws follow axis order,
        // so reordering the fields in a grid changes its random variants even with the same seed.
        h = Mix(h);
        const double u = Unit(h);
        const bool whole = TuningFields()[static_cast<size_t>(a.field)].whole;
        double v;
        if (!a.values.empty()) {
            // Scales the draw to a position: u = 0.5 over 5 values gives 2.5, cut to index 2, the
            // third value. The minimum keeps the index in the list should the product round up to
            // its size.
            v = a.values[std::min(a.values.size() - 1, static_cast<size_t>(u * static_cast<double>(a.values.size())))];
        } else if (whole) {
            v = std::min(a.to, a.from + std::floor(u * (a.to - a.from + 1)));
        } else {
            v = a.from + u * (a.to - a.from);
        }
        // Rounding comes after the draw, so the tuning returned holds the number a float field can
        // really store.
        t[static_cast<size_t>(a.field)] = AsField(v, whole);
    }
    return t;
}

// The order of the steps matters: samples are read before the fields, as they decide whether a
// range may lack a step, and the fields and strategies before the map, which refers to both. On
// failure the grid may be partly filled and must not be used.
bool ParseSweepGrid(const std::string& text, SweepGrid& grid, std::string& why) {
    JsonValue root;
    std::string error;
    if (!ParseJson(text, root, error)) {
        why = "not JSON: " + error;
        return false;
    }
    if (!root.IsObject()) {
        why = "the grid must be a JSON object with \"fields\"";
        return false;
    }
    // Clears whatever the caller's grid held, so members absent from the file get the struct's
    // defaults rather than values from an earlier read.
    grid = SweepGrid{};
    for (const auto& [key, v] : root.Members())
        if (key != "seed" && key != "fields" && key != "samples" && key != "strategies" && key != "maxSeconds" && key != "map") {
            why = "unknown member \"" + key + "\" (seed, fields, samples, strategies, maxSeconds, map)";
            return false;
        }
    // An absent member counts as success and leaves `out` at the default the caller put there;
    // both bounds are included.
    auto count = [&](const char* key, double lo, double hi, double& out) {
        const JsonValue* v = root.Find(key);
        if (!v) return true;
        if (!v->IsNumber() || !IsWhole(v->AsNumber()) || v->AsNumber() < lo || v->AsNumber() > hi) {
            why = std::string(key) + " must be a whole number from " + Num(lo) + " to " + Num(hi);
            return false;
        }
        out = v->AsNumber();
        return true;
    };
    double seed = 1, samples = 0;
    // The seed's upper bound is 2^53. Above it a double no longer holds every whole number, so two
    // different seeds in a file could be read as the same one.
    if (!count("seed", 0, 9007199254740992.0, seed) || !count("samples", 0, static_cast<double>(kMaxVariants), samples))
        return false;
    grid.seed = static_cast<uint64_t>(seed);
    grid.samples = static_cast<size_t>(samples);
    if (const JsonValue* m = root.Find("maxSeconds")) {
        // The negated comparison refuses zero, negative values and NaN in one test.
        if (!m->IsNumber() || !(m->AsNumber() > 0) || m->AsNumber() > 86400) {
            why = "maxSeconds must be game seconds above 0, at most 86400";
            return false;
        }
        grid.maxSeconds = m->AsNumber();
    }
    const JsonValue* fields = root.Find("fields");
    if (!fields || !fields->IsObject() || fields->Size() == 0) {
        why = "\"fields\" must be an object naming at least one tuning field (" + TuningFieldNames() + ")";
        return false;
    }
    for (const auto& [name, entry] : fields->Members()) {
        SweepAxis axis;
        axis.field = TuningFieldIndex(name);
        if (axis.field < 0) {
            why = "fields: \"" + name + "\" is not a tuning field of the game manager (" + TuningFieldNames() + ")";
            return false;
        }
        if (!ParseAxis(name, entry, axis, why)) return false;
        if (axis.values.empty() && grid.samples == 0) {
            why = "fields." + name + " is a range without a step: a grid needs a \"step\" (or \"samples\" for random draws)";
            return false;
        }
        grid.axes.push_back(std::move(axis));
    }
    if (grid.samples == 0) {
        // Multiplied as doubles because a whole-number product could wrap round to a small count
        // and pass: ten fields of 1,000,000 values make 1e60, which a double holds and 64 bits do
        // not. With samples the product is not needed, since the sample count was already bounded.
        double product = 1;
        for (const SweepAxis& a : grid.axes) product *= static_cast<double>(a.values.size());
        if (product > static_cast<double>(kMaxVariants)) {
            why = "the grid has " + Num(product) + " variants; at most " + std::to_string(kMaxVariants);
            return false;
        }
    }
    if (const JsonValue* s = root.Find("strategies")) {
        if (!s->IsArray() || s->Size() == 0) {
            why = "strategies must be a list of strategy keys (" + StrategyKeys() + ")";
            return false;
        }
        for (const JsonValue& k : s->Items()) {
            // An entry that is not a string is treated like an unknown key, so both end in the
            // same message.
            const Strategy* found = k.IsString() ? FindStrategy(k.AsString()) : nullptr;
            if (!found) {
                why = "strategies: " + (k.IsString() ? "\"" + k.AsString() + "\"" : std::string("an entry")) +
                      " is not a strategy (" + StrategyKeys() + ")";
                return false;
            }
            // Keys must be unique because map.strategy picks a strategy by its key alone.
            for (const Strategy& have : grid.strategies)
                if (have.key == found->key) {
                    why = "strategies: \"" + found->key + "\" is listed twice";
                    return false;
                }
            grid.strategies.push_back(*found);
        }
    } else {
        grid.strategies = ReportStrategies();
    }
    // The first axis exists because an empty "fields" was refused above. With a single field mapY
    // stays -1, meaning no second direction.
    grid.mapX = grid.axes[0].field;
    grid.mapY = grid.axes.size() > 1 ? grid.axes[1].field : -1;
    if (const JsonValue* m = root.Find("map")) {
        if (!m->IsObject()) {
            why = "map must be an object: {\"x\": FIELD, \"y\": FIELD, \"measure\": KEY, \"strategy\": KEY}";
            return false;
        }
        for (const auto& [key, v] : m->Members()) {
            if (key != "x" && key != "y" && key != "measure" && key != "strategy") {
                why = "map: unknown member \"" + key + "\" (x, y, measure, strategy)";
                return false;
            }
            // Checked for all members here, so the lookups below can read them as strings without
            // testing again.
            if (!v.IsString()) {
                why = "map." + key + " must be a text";
                return false;
            }
        }
        for (const char* axis : {"x", "y"}) {
            if (!m->Has(axis)) continue;
            const std::string name = m->GetString(axis);
            int field = TuningFieldIndex(name);
            bool swept = false;
            // An unknown name has index -1, which no parsed axis carries, so this one test refuses
            // both names that are not tuning fields and fields the grid does not vary.
            for (const SweepAxis& a : grid.axes) swept = swept || a.field == field;
            if (!swept) {
                why = std::string("map.") + axis + ": \"" + name + "\" is not one of the grid's fields";
                return false;
            }
            (axis[0] == 'x' ? grid.mapX : grid.mapY) = field;
        }
        if (m->Has("measure")) {
            const MeasureInfo* info = FindMeasure(m->GetString("measure"));
            if (!info) {
                why = "map.measure: \"" + m->GetString("measure") + "\" is not a measure (" + MeasureKeys() + ")";
                return false;
            }
            grid.measure = info->measure;
        }
        if (m->Has("strategy")) {
            const std::string key = m->GetString("strategy");
            bool found = false;
            // Stores the position in this sweep's own list, so the index holds only as long as the
            // order of grid.strategies does not change.
            for (size_t i = 0; i < grid.strategies.size() && !found; ++i)
                if (grid.strategies[i].key == key) {
                    grid.mapStrategy = i;
                    found = true;
                }
            if (!found) {
                why = "map.strategy: \"" + key + "\" is not one of the sweep's strategies";
                return false;
            }
        }
    }
    // Tested last, because the map may replace just one of the defaults. With incomeInterval and
    // initGrowTime as the fields, a map giving only x as initGrowTime leaves y at its default,
    // also initGrowTime, and is refused; such a map has to name y too.
    if (grid.mapX == grid.mapY) {
        why = "map: x and y are both " + std::string(TuningFields()[static_cast<size_t>(grid.mapX)].name);
        return false;
    }
    return true;
}
