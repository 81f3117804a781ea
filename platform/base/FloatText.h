// A float as the log lines write it: the shortest text that reads back the same value, plain digits
// unless the exponent form is shorter ("1000", "0.5", "0.512", "1e+07").
#pragma once
#include <charconv>
#include <string>
#include <system_error>

inline std::string FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}
