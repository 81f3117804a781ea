#include "core/MoneyText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/object/WorldOne.h"

#include "platform/base/NumberText.h"

double RoundHalfEven(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    // nearbyint rounds ties to even in the default rounding mode
    return std::nearbyint(v * scale) / scale;
}

// printf's %g in the C locale (the program never sets another), so the decimal separator is always "."
std::string FormatGeneral15(double v) {
    if (v == 0) return "0";  // no "-0"
    return NumberText::General(v, 15);
}

std::string FormatGeneral7(float v) {
    if (v == 0) return "0";
    std::string s = NumberText::General(v, 7);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

namespace {
// The amount as it is shown: the number rounded for its unit, and the unit ("M", "K" or none).
// The text is a function of these two alone.
struct MoneyParts {
    double rounded = 0;
    const char* unit = "";
};

MoneyParts PartsOf(float value, bool Kdowninteger) {
    float m = value / 1000000.f;
    if (m > 1.f) return {RoundHalfEven(static_cast<double>(m), 2), "M"};
    if (value / 10000.f > 1.f) return {RoundHalfEven(static_cast<double>(value / 1000.f), 1), "K"};
    float k = value / 1000.f;
    if (k > 1.f) return {RoundHalfEven(static_cast<double>(k), 2), "K"};
    if (Kdowninteger) return {RoundHalfEven(static_cast<double>(value), 0), ""};
    int decimals = value / 100.f > 1.f ? 1 : 2;
    return {RoundHalfEven(static_cast<double>(value), decimals), ""};
}

struct LastMoneyText {
    uint64_t roundedBits = 0;
    const char* unit = nullptr;
    std::string last;
};
}  // namespace

std::string FormatMoneyText(float value, bool Kdowninteger) {
    // A counting label asks every frame, with amounts that differ in bits but not in what is shown
    // (a count from the full purse to the full purse, a count through one rounded step): the last
    // text is kept, keyed by the rounded number and its unit (compared bit for bit), so only the
    // decimal conversion is saved. The cache is the current world's; with no world the text is
    // made afresh.
    const MoneyParts parts = PartsOf(value, Kdowninteger);
    LastMoneyText* c = WorldOne<LastMoneyText, Lifetime::OnFirstUse>::InCurrent([] { return new LastMoneyText(); });
    if (!c) return FormatGeneral15(parts.rounded) + parts.unit;
    uint64_t bits;
    std::memcpy(&bits, &parts.rounded, sizeof bits);
    if (c->unit != parts.unit || bits != c->roundedBits) {
        c->last = FormatGeneral15(parts.rounded) + parts.unit;
        c->roundedBits = bits;
        c->unit = parts.unit;
    }
    return c->last;
}
