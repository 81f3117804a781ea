/*
 * Takes saved list text apart and writes float lists back. A reader calls Content for the part
 * inside the brackets, Split for the pieces, then TryParseInt, ParseInt or ReadsTrue on a piece;
 * those trim white space, Split does not. Content and Split return views into the caller's text,
 * which must outlive them.
 */
#include "core/BracketListText.h"

#include <charconv>

namespace {
constexpr std::string_view kSpace = " \t\n\r\f\v";

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}
}  // namespace

std::optional<std::string_view> BracketListText::Content(std::string_view text) {
    // The read rule "(?is)(?<=\[)(.*)(?=\])": greedy and across lines.
    size_t open = text.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = text.rfind(']');
    if (close == std::string_view::npos || close < open) return std::nullopt;
    // "x[1,[2]]y" gives "1,[2]". "[]" gives an empty view, which is not the same as nullopt.
    return text.substr(open + 1, close - open - 1);
}

std::vector<std::string_view> BracketListText::Split(std::string_view content, char divide) {
    std::vector<std::string_view> pieces;
    for (size_t from = 0;;) {
        size_t at = content.find(divide, from);
        if (at == std::string_view::npos) {
            pieces.push_back(content.substr(from));
            return pieces;
        }
        pieces.push_back(content.substr(from, at - from));
        // After a trailing separator from equals the size, which substr accepts: "1,,2," gives
        // "1", "", "2" and "".
        from = at + 1;
    }
}

std::optional<int> BracketListText::TryParseInt(std::string_view piece) {
    piece = Trim(piece);
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        // from_chars takes a minus but no plus, so the plus is stripped above; without this test
        // "+-5" would read as -5.
        if (!piece.empty() && piece.front() == '-') return std::nullopt;
    }
    if (piece.empty()) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The error code catches overflow such as 2147483648, the pointer test leftovers such as
    // "12x".
    if (ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
    return value;
}

int BracketListText::ParseInt(std::string_view piece, int bad) { return TryParseInt(piece).value_or(bad); }

std::string BracketListText::JoinFloats(const std::vector<float>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        char buf[32];
        // to_chars ignores the C locale, so the separator is always ".".
        char* end = std::to_chars(buf, buf + sizeof buf, values[i], std::chars_format::general, 7).ptr;
        text.append(buf, static_cast<size_t>(end - buf));
    }
    text += ']';
    return text;
}

bool BracketListText::ReadsTrue(std::string_view piece) {
    std::string_view word = Trim(piece);
    constexpr std::string_view kTrue = "true";
    // Equal lengths keep word[i] in range below.
    if (word.size() != kTrue.size()) return false;
    for (size_t i = 0; i < kTrue.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kTrue[i]) return false;
    }
    return true;
}
