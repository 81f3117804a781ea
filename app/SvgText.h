// Text placed inside an SVG picture's elements: the three characters markup reads escaped.
#pragma once
#include <string>

inline std::string SvgEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}
