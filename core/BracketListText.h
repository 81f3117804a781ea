// Reading the bracketed list text "[a,b,c]" the preference helpers store arrays in: the content is
// what lies after the first "[" up to the last "]" after it (line breaks included), split at a
// separator with empty pieces kept.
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
// TryParseInt, with -2 for a piece that does not parse.
int ParseInt(std::string_view piece);
// True only for "true" in any letter case, white space around it ignored.
bool ReadsTrue(std::string_view piece);
}  // namespace BracketListText
