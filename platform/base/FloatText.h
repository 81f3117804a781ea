// A float as the log lines write it: the shortest text that reads back the same value, plain digits
// unless the exponent form is shorter ("1000", "0.5", "0.512", "1e+07").
// (NumberText: the library's to_chars where it has the floating-point form, the same text from
// printf where it has not.)
#pragma once
#include <string>

#include "platform/base/NumberText.h"

inline std::string FloatText(float v) { return NumberText::Shortest(v); }
