// The money text: amounts shortened to thousands ("K") and millions ("M") with at most two
// decimals, "." as the decimal separator whatever the locale. The thresholds are strict, so the
// exact values fall to the lower branch: 1,000 stays 1000, 10,000 is 10K, 1,000,000 is 1000K.
#pragma once
#include <string>

std::string FormatMoneyText(float value, bool Kdowninteger = false);

// A double in its shortest general decimal form with up to 15 significant digits.
std::string FormatGeneral15(double v);
// A float in the single-precision general format: up to 7 significant digits, exponent form
// ("1E+07") from 10,000,000 on.
std::string FormatGeneral7(float v);
// Rounded to `decimals` places: scaled by 10^d, nearest integer with ties to even, scaled back.
double RoundHalfEven(double v, int decimals);
