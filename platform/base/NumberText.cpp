/*
 * Turns floating-point values into text and back by two routes: the standard library's to_chars
 * and from_chars, and a portable pair built on snprintf, strtof and strtod. The portable pair is
 * compiled in every build, and the feature macro only decides which route the public Shortest and
 * Parse forward to. Writing finds the fewest digits that read back equal, then picks the shorter
 * of two layouts. Reading first marks where the number ends and then hands just that piece to the
 * C library. The portable route relies on the C numeric locale, since it looks for '.' as the
 * point.
 */
#include "platform/base/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

// libstdc++ names the floating-point forms with this macro once it has them all.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define SALON_LIBRARY_FLOAT_CHARCONV 1
#endif

namespace NumberText {
namespace {
// Reads in T's own precision: going through double and then rounding to float can land on a
// neighbouring float and spoil the round-trip test.
template <class T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The shortest digits that read back as `v` (finite, not zero), with the decimal exponent of the
// first digit: printf's correctly rounded "%.*e" at growing precision, the first that reads back.
template <class T>
void ShortestDigits(T v, std::string& digits, int& exponent) {
    char buf[64];
    // max_digits10 (9 for float, 17 for double) tells any two values of T apart, so the last pass
    // needs no test.
    constexpr int kMost = std::numeric_limits<T>::max_digits10;
    for (int p = 1; p <= kMost; ++p) {
        // The precision counts digits after the point, so p - 1 gives p significant digits.
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
        if (p == kMost || ReadBack<T>(buf) == v) break;
    }
    // buf: [-]d[.ddd]e(+|-)XX
    const char* q = buf + (buf[0] == '-');
    // For 1500 the buffer is "1.5e+03", which leaves the digits "15" and the exponent 3.
    digits.clear();
    for (; *q != 'e'; ++q)
        if (*q != '.') digits += *q;
    exponent = std::atoi(q + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <class T>
std::string PortableShortest(T v) {
    // NaN, infinity and zero leave early because ShortestDigits needs a finite value other than
    // zero.
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    // signbit rather than v < 0, so that negative zero keeps its sign.
    std::string sign = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return sign + "0";
    std::string d;
    int e = 0;
    ShortestDigits(v, d, e);
    const int n = static_cast<int>(d.size());
    // the exponent form: d[.ddd]e(+|-)XX, at least two exponent digits
    std::string sci = d.substr(0, 1);
    if (n > 1) sci += "." + d.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    sci += exp;
    // plain digits
    std::string fixed;
    // True when no digit falls behind the point: 1500 has n = 2 and e = 3.
    if (e >= n - 1) {
        // a whole number: its exact digits (printf's %.0f is exact), as the library writes them
        char whole[512];
        // The largest double has 309 digits before the point, so the buffer holds any finite
        // value.
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
        fixed = whole;
    }
    else if (e >= 0)
        fixed = d.substr(0, static_cast<size_t>(e + 1)) + "." + d.substr(static_cast<size_t>(e + 1));
    else
        fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + d;
    // A tie goes to plain digits: 0.001 and 1e-03 are both five characters, so 0.001 is kept,
    // while 100000 loses to 1e+05.
    return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

bool Digit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// `word` must be lower case, since only the text is lowered before comparing.
bool StartsWithWord(const char* p, const char* last, std::string_view word) {
    if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(p[i]) != word[i]) return false;
    return true;
}

// The end of the number from_chars would read at `first`, or null when there is none.
const char* NumberEnd(const char* first, const char* last, bool& special) {
    const char* p = first;
    special = false;
    if (p < last && *p == '-') ++p;
    if (StartsWithWord(p, last, "inf")) {
        special = true;
        return p + (StartsWithWord(p, last, "infinity") ? 8 : 3);
    }
    if (StartsWithWord(p, last, "nan")) {
        special = true;
        p += 3;
        // nan(n-char-sequence)
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (Digit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
            // Without the closing parenthesis the number ends right after "nan".
            if (q < last && *q == ')') p = q + 1;
        }
        return p;
    }
    const char* digitsStart = p;
    while (p < last && Digit(*p)) ++p;
    bool any = p > digitsStart;
    if (p < last && *p == '.') {
        const char* f = ++p;
        while (p < last && Digit(*p)) ++p;
        // One digit on either side of the point is enough: ".5" and "5." pass, "." alone does not.
        any = any || p > f;
    }
    if (!any) return nullptr;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        // The exponent is taken only when a digit follows, so "2e+" ends after the 2.
        if (q < last && Digit(*q)) {
            while (q < last && Digit(*q)) ++q;
            p = q;
        }
    }
    return p;
}

template <class T>
std::from_chars_result PortableParse(const char* first, const char* last, T& out) {
    bool special = false;
    const char* end = NumberEnd(first, last, special);
    if (!end) return {first, std::errc::invalid_argument};
    // The copy supplies the closing null strtod needs and stops it from reading further than
    // NumberEnd allows, as it would with the hexadecimal "0x10".
    std::string text(first, end);
    if (special && text.find("nan") != std::string::npos) {
        // the payload of nan(...) is not kept; the sign is
        out = text[0] == '-' ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {end, std::errc()};
    }
    T v = ReadBack<T>(text.c_str());
    // out of range: an overflow to infinity, or digits that are not all zero read as zero
    bool zeroDigits = true;
    // Digits after the e do not count: 0e5 is a true zero, but 1e-400 has a nonzero digit and
    // still reads as zero, so it is out of range.
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') zeroDigits = false;
    }
    // `out` stays untouched here, yet the returned pointer is past the number, so a caller can
    // skip it. A spelled-out "inf" is no overflow.
    if ((!special && std::isinf(v)) || (v == 0 && !zeroDigits)) return {end, std::errc::result_out_of_range};
    out = v;
    return {end, std::errc()};
}
}  // namespace

namespace Portable {
std::string Shortest(float v) { return PortableShortest(v); }
std::string Shortest(double v) { return PortableShortest(v); }
std::from_chars_result Parse(const char* first, const char* last, double& out) { return PortableParse(first, last, out); }
std::from_chars_result Parse(const char* first, const char* last, float& out) { return PortableParse(first, last, out); }
}  // namespace Portable

std::string General(double v, int precision) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    // snprintf returns the length it wanted, so a text too long for the buffer becomes "?" instead
    // of a cut number.
    return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<size_t>(n)) : std::string("?");
}

#ifdef SALON_LIBRARY_FLOAT_CHARCONV
namespace {
template <class T>
std::string LibraryShortest(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no closing null, so the string is built from the range it reports.
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}
}  // namespace
std::string Shortest(float v) { return LibraryShortest(v); }
std::string Shortest(double v) { return LibraryShortest(v); }
std::from_chars_result Parse(const char* first, const char* last, double& out) { return std::from_chars(first, last, out); }
std::from_chars_result Parse(const char* first, const char* last, float& out) { return std::from_chars(first, last, out); }
bool UsesLibrary() { return true; }
#else
std::string Shortest(float v) { return Portable::Shortest(v); }
std::string Shortest(double v) { return Portable::Shortest(v); }
std::from_chars_result Parse(const char* first, const char* last, double& out) { return Portable::Parse(first, last, out); }
std::from_chars_result Parse(const char* first, const char* last, float& out) { return Portable::Parse(first, last, out); }
bool UsesLibrary() { return false; }
#endif
}  // namespace NumberText
