/*
 * Turns logical keys into prefixed store keys and moves typed values through PlayerPrefs. Scalars
 * go straight to the store, while arrays are joined into one text by BracketListText and parsed
 * back through it on reading. The boolean and array readers test for the key first and log an
 * error when it is absent; the plain getters hand back a default without logging.
 */
#include "core/MyPlayerPref.h"

#include "core/BracketListText.h"
#include "kit/services/MyLogger.h"
#include "platform/base/App.h"
#include "platform/object/WorldOne.h"
#include "platform/store/PrefStore.h"

namespace {
// The buffer SetInt builds its full key in.
struct SetIntKey {
    std::string text;
};

void LogMissing(const std::string& formatted) { MyLogger::LogError("不存在键值为 " + formatted + " 的内容!"); }
}  // namespace

// The product name as it stands now: project settings may set it after a key was first formed.
const std::string& MyPlayerPref::gameName() { return App::ProductName(); }

std::string MyPlayerPref::FormatKey(const std::string& key) { return gameName() + "_" + key; }

bool MyPlayerPref::IsHaveKey(const std::string& key) { return PlayerPrefs::HasKey(FormatKey(key)); }

void MyPlayerPref::SetInt(std::string_view key, int value) {
    // Written at game events in play: the full key is built in a buffer the world keeps (a fresh
    // one with no world).
    std::string local;
    SetIntKey* kept = WorldOne<SetIntKey, Lifetime::OnFirstUse>::InCurrent([] { return new SetIntKey(); });
    std::string* full = kept ? &kept->text : &local;
    // This must spell the same text as FormatKey, or GetInt would look under a different key. The
    // assign replaces whatever the previous call left in the kept buffer.
    full->assign(gameName()).append("_").append(key);
    PlayerPrefs::SetInt(*full, value);
}

void MyPlayerPref::SetFloat(const std::string& key, int value) {
    // The conversion is exact up to 16,777,216 in size; beyond that a whole number may be rounded
    // to a neighbouring float.
    PlayerPrefs::SetFloat(FormatKey(key), static_cast<float>(value));
}

void MyPlayerPref::SetIntArray(const std::string& key, const std::vector<int>& data) {
    if (data.empty()) return;
    // The separator is a lone char with no terminating zero, so it is passed as a view of length
    // one.
    PlayerPrefs::SetString(FormatKey(key), BracketListText::Join(data, std::string_view(&divide, 1)));
}

void MyPlayerPref::SetFloatArray(const std::string& key, const std::vector<float>& data) {
    if (data.empty()) return;
    PlayerPrefs::SetString(FormatKey(key), BracketListText::JoinFloats(data));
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
    return BracketListText::ReadsTrue(PlayerPrefs::GetString(formatted, ""));
}

std::vector<int> MyPlayerPref::GetIntArrayData(const std::string& key) { return ReadIntArray(key, -2); }

int MyPlayerPref::GetIntOr(const std::string& key, int fallback) { return PlayerPrefs::GetInt(FormatKey(key), fallback); }

// Shared by GetIntArrayData and GetEnumArray, which differ in the value they want for an
// unreadable piece.
std::vector<int> MyPlayerPref::ReadIntArray(const std::string& key, int bad) {
    std::string formatted = FormatKey(key);
    if (!PlayerPrefs::HasKey(formatted)) {
        LogMissing(formatted);
        return {};
    }
    std::string text = PlayerPrefs::GetString(formatted, "");
    auto content = BracketListText::Content(text);
    if (!content) {
        // Text without a bracketed part gives the same empty result as a missing key; the log
        // tells the two apart, a warning here and an error there.
        MyLogger::LogWarning(formatted + " 未匹配到 int 数组值，当前获取的值内容为 " + text);
        return {};
    }
    // An unreadable piece keeps its place, so later elements do not shift: "[4,x,7]" read with bad
    // = -2 gives 4, -2, 7.
    std::vector<int> values;
    for (std::string_view piece : BracketListText::Split(*content, divide))
        values.push_back(BracketListText::ParseInt(piece, bad));
    return values;
}
