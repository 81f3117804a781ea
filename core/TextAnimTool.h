// Text helpers of the game: the money text and a label counting from one amount to another.
#pragma once
#include <string>

class TextLabel;

class TextAnimTool {
public:
    TextAnimTool() = delete;

    // The same text as GameManager::FormatMoneyValue.
    static std::string FormatMoneyValue(float value, bool Kdowninteger = false);
    // Runs `text` from `start` to `end` over 0.5 s (default easing). Each step writes the money text
    // when UnitConversion is set, otherwise the value rounded down in the single-precision general
    // format (1E+07 from ten million on). The tween is not kept: overlapping counts all write.
    static void UpdateText(TextLabel* text, float start, float end, bool UnitConversion = false,
                           bool Kdowninteger = false);
};
