// The bracketed list text "[a,b,c]" arrays are saved in, read and written in one place: the
// preference helpers (MyPlayerPref) and the data-item registry (GlobalDataSaver) both go through it.
// Reading: the content is what lies after the first "[" up to the last "]" after it (line breaks
// included), split at a separator with empty pieces kept. Writing: "[", the elements joined by the
// separator, "]"; integers in decimal, floats in the general form with up to 7 significant digits.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BracketListText {
// The content between the first "[" and the last "]" that follows it; nothing when there is no such pair.
std::optional<std::string_view> Content(std::string_view text);
// Every piece between separators, empty ones included ("" gives one empty piece).
std::vector<std::string_view> Split(std::string_view content, char divide);
// A 32-bit signed decimal with an optional sign and white space around it; nothing for anything else.
std::optional<int> TryParseInt(std::string_view piece);
// TryParseInt, with `bad` (-2 unless given) for a piece that does not parse.
int ParseInt(std::string_view piece, int bad = -2);
// True only for "true" in any letter case, white space around it ignored.
bool ReadsTrue(std::string_view piece);

// prefix + the elements joined by `split` + outfix: {1, -2, 3} gives "[1,-2,3]", {} gives "[]".
template <class Ints>
std::string Join(const Ints& values, std::string_view split = ",", std::string_view prefix = "[",
                 std::string_view outfix = "]") {
    std::string text(prefix);
    bool first = true;
    for (int v : values) {
        if (!first) text += split;
        first = false;
        text += std::to_string(v);
    }
    text += outfix;
    return text;
}
// "[2,0.25,0.3333333]": "%.7g" form, "." as the decimal separator whatever the locale.
std::string JoinFloats(const std::vector<float>& values);
}  // namespace BracketListText
