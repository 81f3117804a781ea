#include "core/MoneyText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/object/WorldOne.h"

double RoundHalfEven(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    // nearbyint rounds ties to even in the default rounding mode
    return std::nearbyint(v * scale) / scale;
}

// to_chars never looks at the locale, so the decimal separator is always "."
std::string FormatGeneral15(double v) {
    if (v == 0) return "0";  // no "-0"
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

std::string FormatGeneral7(float v) {
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

namespace {
struct LastMoneyText {
    uint32_t lastBits = 0;
    bool lastK = false, known = false;
    std::string last;
};

std::string FormatMoneyTextNow(float value, bool Kdowninteger) {
    float m = value / 1000000.f;
    if (m > 1.f) return FormatGeneral15(RoundHalfEven(static_cast<double>(m), 2)) + "M";
    if (value / 10000.f > 1.f) return FormatGeneral15(RoundHalfEven(static_cast<double>(value / 1000.f), 1)) + "K";
    float k = value / 1000.f;
    if (k > 1.f) return FormatGeneral15(RoundHalfEven(static_cast<double>(k), 2)) + "K";
    if (Kdowninteger) return FormatGeneral15(RoundHalfEven(static_cast<double>(value), 0));
    int decimals = value / 100.f > 1.f ? 1 : 2;
    return FormatGeneral15(RoundHalfEven(static_cast<double>(value), decimals));
}
}  // namespace

std::string FormatMoneyText(float value, bool Kdowninteger) {
    // A counting label asks every frame, and once the purse is full it asks for the same amount
    // for the whole count: the last answer is kept (the amount compared bit for bit).
    // The cache is the current world's; with no world the text is made afresh.
    LastMoneyText* c = WorldOne<LastMoneyText, Lifetime::OnFirstUse>::InCurrent([] { return new LastMoneyText(); });
    if (!c) return FormatMoneyTextNow(value, Kdowninteger);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (!c->known || bits != c->lastBits || Kdowninteger != c->lastK) {
        c->last = FormatMoneyTextNow(value, Kdowninteger);
        c->lastBits = bits;
        c->lastK = Kdowninteger;
        c->known = true;
    }
    return c->last;
}
