// Floating-point numbers as text, the same on every platform: what std::to_chars and
// std::from_chars give where the standard library has them for floating point, and the same
// texts and readings built from the C library's printf and strtod where it has not (the web
// compiler's library). Integers need none of this: std::from_chars and std::to_chars for
// integers are everywhere.
#pragma once
#include <charconv>
#include <string>

namespace NumberText {
// The shortest text that reads back as the same value, plain digits unless the exponent form is
// shorter: "1000", "0.5", "1e+07", "-0", "inf", "nan" (std::to_chars(first, last, v)).
std::string Shortest(float v);
std::string Shortest(double v);
// printf's "%.<precision>g" in the C locale (std::to_chars with chars_format::general and a
// precision): "0.1", "1.5e+20".
std::string General(double v, int precision);
// Reads a decimal number from [first, last) as std::from_chars does (chars_format::general): an
// optional '-', digits with an optional point and exponent, or inf, infinity or nan; no leading
// '+' or spaces. A value out of the type's range is result_out_of_range and leaves `out` alone.
std::from_chars_result Parse(const char* first, const char* last, double& out);
std::from_chars_result Parse(const char* first, const char* last, float& out);

// The versions built from printf and strtod, used where the library lacks the floating-point
// forms; always built, so that tests hold them to the library's answers where it has them.
namespace Portable {
std::string Shortest(float v);
std::string Shortest(double v);
std::from_chars_result Parse(const char* first, const char* last, double& out);
std::from_chars_result Parse(const char* first, const char* last, float& out);
}  // namespace Portable

// Whether this build uses the library's floating-point to_chars and from_chars.
bool UsesLibrary();
}  // namespace NumberText
