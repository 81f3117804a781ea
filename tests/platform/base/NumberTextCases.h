// The texts and readings every build must give for floating-point numbers (the desktop's library
// and the web build's printf/strtod versions alike): shared by the unit test and the web build's
// own test program (tests/web/number_text_main.cc).
#pragma once
#include <cmath>
#include <limits>
#include <system_error>

namespace NumberTextCases {
// Holds expected results for number formatting and parsing as constant tables, which a test walks
// entry by entry. Two tables pair a value with its shortest text that reads back the same, one
// adds a precision, and the last pairs a text with the outcome of parsing it. They are plain data
// with no test framework in them, so different programs can include them.
struct FloatText {
    float value;
    const char* text;
};
// The shorter of plain and exponent form is expected: 1000 beats 1e+03, but 1e+07 beats 10000000.
// 123456789.f reads 123456792 because that is the nearest float.
inline const FloatText kShortestFloat[] = {
    {0.5f, "0.5"},          {1000.f, "1000"},       {1e7f, "1e+07"},          {2.5f, "2.5"},
    {5.f, "5"},             {0.1f, "0.1"},          {1.f / 3.f, "0.33333334"}, {123456789.f, "123456792"},
    {1e-5f, "1e-05"},       {0.0001f, "1e-04"},    {-0.f, "-0"},             {0.f, "0"},
    {3.4028235e38f, "3.4028235e+38"},               {1e-45f, "1e-45"},        {-17.25f, "-17.25"},
    {16777216.f, "16777216"}, {1e10f, "1e+10"},     {123.456f, "123.456"},
    {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
};
struct DoubleText {
    double value;
    const char* text;
};
inline const DoubleText kShortestDouble[] = {
    {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"}, {1e22, "1e+22"}, {1e21, "1e+21"},
    {123456.789, "123456.789"}, {5e-324, "5e-324"}, {-2.5e-8, "-2.5e-08"}, {100.0, "100"},
};
struct General {
    double value;
    int precision;
    const char* text;
};
// Precision counts significant digits, not decimals: at 7, 1234567 fits whole while 12345678 is
// rounded to 1.234568e+07. Trailing zeros are dropped.
inline const General kGeneral[] = {
    {0.1, 15, "0.1"}, {1.5e20, 15, "1.5e+20"}, {1234567.0, 7, "1234567"}, {12345678.0, 7, "1.234568e+07"},
    {0.000012345, 7, "1.2345e-05"}, {static_cast<float>(2.1f), 7, "2.1"}, {-3.25, 15, "-3.25"}, {99.995, 15, "99.995"},
};
struct Reading {
    const char* text;
    std::errc ec;
    int used;      // characters read
    double value;  // when read (ec is no error)
};
// Parsing takes the longest valid start of the text: "1e" uses one character because an exponent
// needs digits, and "0x10" stops at the x. Unlike strtod, a leading space or plus is refused.
inline const Reading kReadings[] = {
    {"1.5", std::errc(), 3, 1.5},           {"-2", std::errc(), 2, -2.0},
    {".5", std::errc(), 2, 0.5},            {"5.", std::errc(), 2, 5.0},
    {"1e5", std::errc(), 3, 1e5},           {"1e", std::errc(), 1, 1.0},
    {"1e+", std::errc(), 1, 1.0},           {"2E-3x", std::errc(), 4, 2e-3},
    {"1.5abc", std::errc(), 3, 1.5},        {"0x10", std::errc(), 1, 0.0},
    {"inf", std::errc(), 3, HUGE_VAL},      {"-Infinity", std::errc(), 9, -HUGE_VAL},
    {"4.9e-324", std::errc(), 8, 4.9e-324}, {"0.1", std::errc(), 3, 0.1},
    {"+1", std::errc::invalid_argument, 0, 0}, {" 1", std::errc::invalid_argument, 0, 0},
    {"abc", std::errc::invalid_argument, 0, 0}, {"", std::errc::invalid_argument, 0, 0},
    {".", std::errc::invalid_argument, 0, 0},  {"-", std::errc::invalid_argument, 0, 0},
    {"1e400", std::errc::result_out_of_range, 5, 0}, {"1e-400", std::errc::result_out_of_range, 6, 0},
};
}  // namespace NumberTextCases
