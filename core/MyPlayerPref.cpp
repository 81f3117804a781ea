#include "core/MyPlayerPref.h"

#include <charconv>
#include <cstddef>
#include <string_view>

#include "kit/services/MyLogger.h"
#include "platform/base/App.h"
#include "platform/object/WorldOne.h"
#include "platform/store/PrefStore.h"

namespace {
// The buffer SetInt builds its full key in.
struct SetIntKey {
    std::string text;
};
constexpr std::string_view kSpace = " \t\n\r\f\v";

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// A 32-bit signed decimal with an optional sign; `bad` for anything else.
int ParseElement(std::string_view piece, int bad) {
    piece = Trim(piece);
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return bad;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || ptr != piece.data() + piece.size() || piece.empty()) return bad;
    return value;
}

template <class T, class Format>
std::string ListText(const std::vector<T>& data, Format format) {
    std::string text(1, MyPlayerPref::start);
    for (size_t i = 0; i < data.size(); ++i) {
        if (i) text += MyPlayerPref::divide;
        char buf[32];
        text.append(buf, format(buf, data[i]));
    }
    text += MyPlayerPref::end;
    return text;
}

void LogMissing(const std::string& formatted) { MyLogger::LogError("不存在键值为 " + formatted + " 的内容!"); }
}  // namespace

// The product name as it stands now: project settings may set it after a key was first formed.
const std::string& MyPlayerPref::gameName() { return App::ProductName(); }

std::string MyPlayerPref::FormatKey(const std::string& key) { return gameName() + "_" + key; }

bool MyPlayerPref::IsHaveKey(const std::string& key) { return PlayerPrefs::HasKey(FormatKey(key)); }

void MyPlayerPref::SetInt(const std::string& key, int value) {
    // Written at game events in play: the full key is built in a buffer the world keeps (a fresh
    // one with no world).
    std::string local;
    SetIntKey* kept = WorldOne<SetIntKey, Lifetime::OnFirstUse>::InCurrent([] { return new SetIntKey(); });
    std::string* full = kept ? &kept->text : &local;
    full->assign(gameName()).append("_").append(key);
    PlayerPrefs::SetInt(*full, value);
}

void MyPlayerPref::SetFloat(const std::string& key, int value) {
    PlayerPrefs::SetFloat(FormatKey(key), static_cast<float>(value));
}

void MyPlayerPref::SetIntArray(const std::string& key, const std::vector<int>& data) {
    if (data.empty()) return;
    PlayerPrefs::SetString(FormatKey(key), ListText(data, [](char* buf, int v) {
                               return static_cast<size_t>(std::to_chars(buf, buf + 32, v).ptr - buf);
                           }));
}

void MyPlayerPref::SetFloatArray(const std::string& key, const std::vector<float>& data) {
    if (data.empty()) return;
    // to_chars ignores the C locale, so the separator is always ".".
    PlayerPrefs::SetString(FormatKey(key), ListText(data, [](char* buf, float v) {
                               return static_cast<size_t>(
                                   std::to_chars(buf, buf + 32, v, std::chars_format::general, 7).ptr - buf);
                           }));
}

int MyPlayerPref::GetInt(const std::string& key) { return PlayerPrefs::GetInt(FormatKey(key), 0); }
float MyPlayerPref::GetFloat(const std::string& key) { return PlayerPrefs::GetFloat(FormatKey(key), 0.f); }
std::string MyPlayerPref::GetString(const std::string& key) { return PlayerPrefs::GetString(FormatKey(key), ""); }

bool MyPlayerPref::GetBooleanData(const std::string& key) {
    std::string formatted = FormatKey(key);
    if (!PlayerPrefs::HasKey(formatted)) {
        LogMissing(formatted);
        return false;
    }
    std::string text = PlayerPrefs::GetString(formatted, "");
    std::string_view word = Trim(text);
    constexpr std::string_view kTrue = "true";
    if (word.size() != kTrue.size()) return false;
    for (size_t i = 0; i < kTrue.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kTrue[i]) return false;
    }
    return true;
}

std::vector<int> MyPlayerPref::GetIntArrayData(const std::string& key) { return ReadIntArray(key, -2); }

int MyPlayerPref::GetIntOr(const std::string& key, int fallback) { return PlayerPrefs::GetInt(FormatKey(key), fallback); }

std::vector<int> MyPlayerPref::ReadIntArray(const std::string& key, int bad) {
    std::string formatted = FormatKey(key);
    if (!PlayerPrefs::HasKey(formatted)) {
        LogMissing(formatted);
        return {};
    }
    std::string text = PlayerPrefs::GetString(formatted, "");
    // The pattern's reading: greedy and across lines, from after the first "[" to the last "]".
    size_t open = text.find(start);
    size_t close = text.rfind(end);
    if (open == std::string::npos || close == std::string::npos || close < open) {
        MyLogger::LogWarning(formatted + " 未匹配到 int 数组值，当前获取的值内容为 " + text);
        return {};
    }
    std::string_view content = std::string_view(text).substr(open + 1, close - open - 1);
    std::vector<int> values;
    for (size_t from = 0;;) {
        size_t at = content.find(divide, from);
        values.push_back(ParseElement(content.substr(from, at == std::string_view::npos ? at : at - from), bad));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return values;
}
