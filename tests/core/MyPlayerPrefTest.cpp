/*
 * Checks how MyPlayerPref keeps ints, floats, lists, booleans and enums in the preference store,
 * and what each read returns for missing or malformed content. The fixture puts a new SQLite store
 * in place as the current one. Tests then either write through MyPlayerPref and look at the raw
 * entry with PlayerPrefs, or plant raw text and read it back through MyPlayerPref. Both sides meet
 * at the prefixed key that Stored builds. The current store, the log capture and the debug-build
 * flag are shared by the whole process, so SetUp puts them in a known state before each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>

#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"

namespace fs = std::filesystem;

namespace {
// Runs each test against a SQLite store in its own temporary folder, made current for the test.
class MyPlayerPrefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // real folder name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "salon-playerpref-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Prefs::SetCurrent(OpenSqlitePrefStore(folder + "/prefs.db"));
        // Opening the store must already have created the file; a failed assertion here keeps the
        // test body from running.
        ASSERT_TRUE(fs::exists(folder + "/prefs.db"));
        // Missing-key errors are logged only in a debug build, so tests that expect them depend on
        // this flag.
        App::SetDebugBuild(true);
        Log::ClearCapture();
    }
    void TearDown() override {
        App::SetDebugBuild(true);
        // Another store becomes current before the folder is removed, so later code does not reach
        // a store whose file is gone.
        Prefs::SetCurrent(MakeMemoryPrefStore());
        std::error_code ec;
        // This overload reports a failure through ec instead of throwing, so a leftover folder
        // does not fail the test.
        fs::remove_all(folder, ec);
    }
    // The store key a logical key lands under.
    static std::string Stored(const std::string& key) { return MyPlayerPref::gameName() + "_" + key; }

    std::string folder;
};

TEST_F(MyPlayerPrefTest, KeysCarryTheProductNamePrefixOnce) {
    EXPECT_EQ(MyPlayerPref::gameName(), App::ProductName());
    EXPECT_EQ(MyPlayerPref::FormatKey("CurrentGold"), App::ProductName() + "_CurrentGold");
    MyPlayerPref::SetInt("CurrentGold", 5);
    EXPECT_EQ(PlayerPrefs::GetInt(Stored("CurrentGold")), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentGold"));
    EXPECT_TRUE(MyPlayerPref::IsHaveKey("CurrentGold"));
    EXPECT_FALSE(MyPlayerPref::IsHaveKey(Stored("CurrentGold")));  // would be prefixed twice
    EXPECT_EQ(MyPlayerPref::GetInt("CurrentGold"), 5);
}

TEST_F(MyPlayerPrefTest, SaveKeysLandUnderTheTextsExistingInstallsUse) {
    // Two constants end in Level while their stored texts do not. Changing a text to match its
    // constant would make existing saves read as missing.
    const std::pair<const char*, const char*> cases[] = {
        {SaveKey::CurrentGrowSpeedLevel, "CurrentGrowSpeed"},
        {SaveKey::CurrentIncomeLevel, "CurrentIncome"},
        {SaveKey::CurrentGuestCount, "CurrentGuestCount"},
        {SaveKey::IsFirstLoad, "IsFirstLoad"},
    };
    for (const auto& [key, text] : cases) {
        MyPlayerPref::SetInt(key, 3);
        // The -1 default sets a missing key apart from the stored 3.
        EXPECT_EQ(PlayerPrefs::GetInt(Stored(text), -1), 3) << text;
    }
}

TEST_F(MyPlayerPrefTest, MissingKeysReadAsZeroWithoutLogging) {
    EXPECT_EQ(MyPlayerPref::GetInt("Nothing"), 0);
    EXPECT_EQ(MyPlayerPref::GetFloat("Nothing"), 0.f);
    EXPECT_EQ(MyPlayerPref::GetString("Nothing"), "");
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(MyPlayerPrefTest, SetFloatStoresTheIntAsAFloat) {
    MyPlayerPref::SetFloat("Speed", 3);
    EXPECT_EQ(MyPlayerPref::GetFloat("Speed"), 3.f);
    // A read of the wrong type gives the missing value 0; the stored 3.0 is not converted.
    EXPECT_EQ(MyPlayerPref::GetInt("Speed"), 0);  // it is a float in the store
}

TEST_F(MyPlayerPrefTest, ArraysAreWrittenAsBracketedListText) {
    MyPlayerPref::SetIntArray("Ints", {3, -1, 20});
    EXPECT_EQ(PlayerPrefs::GetString(Stored("Ints")), "[3,-1,20]");
    EXPECT_EQ(MyPlayerPref::GetIntArrayData("Ints"), (std::vector<int>{3, -1, 20}));

    // INT_MIN is the hard case: its digits without the sign, 2147483648, do not fit in an int, so
    // a parser that negates at the end would overflow.
    MyPlayerPref::SetIntArray("Edges", {INT_MIN, 0, INT_MAX});
    EXPECT_EQ(MyPlayerPref::GetString("Edges"), "[-2147483648,0,2147483647]");
    EXPECT_EQ(MyPlayerPref::GetIntArrayData("Edges"), (std::vector<int>{INT_MIN, 0, INT_MAX}));

    MyPlayerPref::SetIntArray("One", {7});
    EXPECT_EQ(MyPlayerPref::GetString("One"), "[7]");

    // Floats keep seven significant digits. 1/3 becomes 0.3333333, while 12345678 has eight digits
    // and turns into 1.234568e+07. Negative zero keeps its sign.
    const std::pair<std::vector<float>, const char*> floats[] = {
        {{2.0f, 0.25f, 1.f / 3.f}, "[2,0.25,0.3333333]"},
        {{-1.5f, 100.f, 1234567.f}, "[-1.5,100,1234567]"},
        {{12345678.f, 0.0001f, -0.f}, "[1.234568e+07,0.0001,-0]"},
    };
    for (const auto& [data, text] : floats) {
        MyPlayerPref::SetFloatArray("Floats", data);
        EXPECT_EQ(MyPlayerPref::GetString("Floats"), text);
    }
}

TEST_F(MyPlayerPrefTest, EmptyArrayKeepsTheEarlierValueAndCreatesNoKey) {
    // An empty list is not written at all, so callers cannot clear a stored list this way.
    MyPlayerPref::SetIntArray("Fresh", {});
    MyPlayerPref::SetFloatArray("Fresh", {});
    EXPECT_FALSE(MyPlayerPref::IsHaveKey("Fresh"));
    MyPlayerPref::SetIntArray("Kept", {1, 2});
    MyPlayerPref::SetIntArray("Kept", {});
    MyPlayerPref::SetFloatArray("Kept", {});
    EXPECT_EQ(MyPlayerPref::GetString("Kept"), "[1,2]");
}

TEST_F(MyPlayerPrefTest, IntArrayReadFollowsTheBracketRule) {
    // The content runs from the first "[" to the last "]", is split at commas, and each piece is
    // trimmed and must be a whole int, otherwise it reads as -2. In "a[1,2]b]c" the content is
    // "1,2]b", giving 1 and then -2 for "2]b". In "[[1,2],[3]]" the pieces are "[1", "2]" and
    // "[3]", and all three fail.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"[1,x,3]", {1, -2, 3}},
        {"[ 4 , 5 ]", {4, 5}},
        {"[1,,2]", {1, -2, 2}},
        {"a[1,2]b]c", {1, -2}},  // up to the last "]"
        {"[[1,2],[3]]", {-2, -2, -2}},
        {"[+7,-0,\n8\n]", {7, 0, 8}},  // a sign, and line breaks inside
        {"[2147483647,-2147483648,2147483648,-2147483649]", {INT_MAX, INT_MIN, -2, -2}},
        {"[1.5,1e3,0x10,+-1,-,+]", {-2, -2, -2, -2, -2, -2}},
        {"[]", {-2}},  // the empty content is one empty piece
        {"[1,]", {1, -2}},
    };
    for (const auto& [text, expected] : cases) {
        // Planted through PlayerPrefs, because SetIntArray could not write malformed text.
        PlayerPrefs::SetString(Stored("List"), text);
        EXPECT_EQ(MyPlayerPref::GetIntArrayData("List"), expected) << text;
    }
    // Bad pieces are replaced silently, so a caller cannot tell a stored -2 from an unreadable
    // piece.
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(MyPlayerPrefTest, IntArrayReadWithoutABracketedPartWarnsAndIsEmpty) {
    // The second text has both brackets but in the wrong order, which counts as no bracketed part.
    for (const char* text : {"1,2,3", "]1,2[", "[1,2", ""}) {
        // Cleared each round, so the warning found belongs to this text and not to an earlier one.
        Log::ClearCapture();
        PlayerPrefs::SetString(Stored("List"), text);
        EXPECT_TRUE(MyPlayerPref::GetIntArrayData("List").empty()) << text;
        EXPECT_TRUE(Log::CapturedContains(LogLevel::Warning, Stored("List") + " 未匹配到 int 数组值，当前获取的值内容为 " + text));
    }
}

TEST_F(MyPlayerPrefTest, MissingKeyIsLoggedWithThePrefixedKey) {
    const std::string line = "不存在键值为 " + Stored("Absent") + " 的内容!";
    EXPECT_TRUE(MyPlayerPref::GetIntArrayData("Absent").empty());
    // Exactly one line: a missing key must not also cause the warning about absent brackets.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text, line);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Error);

    Log::ClearCapture();
    EXPECT_FALSE(MyPlayerPref::GetBooleanData("Absent"));
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text, line);

    // The errors go through the debug logger: a release build stays silent.
    Log::ClearCapture();
    // TearDown sets the flag back to true even when an expectation here fails.
    App::SetDebugBuild(false);
    EXPECT_TRUE(MyPlayerPref::GetIntArrayData("Absent").empty());
    EXPECT_FALSE(MyPlayerPref::GetBooleanData("Absent"));
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(MyPlayerPrefTest, BooleanIsTrueOnlyForTheWordTrue) {
    // Case is ignored and white space at the ends is trimmed, but a space inside the word, as in
    // "t rue", makes it false.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"True", true},   {"  TRUE  ", true}, {"\ttRuE\n", true}, {"false", false},
        {"1", false},   {"yes", false},   {"", false},        {"truex", false},   {"t rue", false},
    };
    for (const auto& [text, expected] : cases) {
        PlayerPrefs::SetString(Stored("Flag"), text);
        EXPECT_EQ(MyPlayerPref::GetBooleanData("Flag"), expected) << "'" << text << "'";
    }
    MyPlayerPref::SetInt("Flag", 1);  // not a string: reads as ""
    EXPECT_FALSE(MyPlayerPref::GetBooleanData("Flag"));
}
}  // namespace

// ---- Enumerations over the int forms

namespace {
// The values have gaps, a negative and one above 65535, so storing a position or a 16-bit number
// instead of the value would show.
enum class Stage : int { Hidden = -1, First = 0, Third = 2, Big = 70000 };
}

TEST_F(MyPlayerPrefTest, EnumsAreKeptAsTheirIntegersAndReadBackWithADefault) {
    MyPlayerPref::SetEnum("Stage", Stage::Big);
    EXPECT_EQ(PlayerPrefs::GetInt(Stored("Stage"), 0), 70000);
    EXPECT_EQ(MyPlayerPref::GetEnum("Stage", Stage::First), Stage::Big);
    EXPECT_EQ(MyPlayerPref::GetEnum("Missing", Stage::Third), Stage::Third);
    PlayerPrefs::SetString(Stored("Text"), "2");
    // Parsing the text "2" would give Third, so getting Hidden proves the default was used.
    EXPECT_EQ(MyPlayerPref::GetEnum("Text", Stage::Hidden), Stage::Hidden) << "a string is not an integer value";

    MyPlayerPref::SetEnumArray("Stages", std::vector<Stage>{Stage::Third, Stage::Hidden, Stage::First});
    EXPECT_EQ(MyPlayerPref::GetString("Stages"), "[2,-1,0]");
    EXPECT_EQ(MyPlayerPref::GetEnumArray("Stages", Stage::First),
              (std::vector<Stage>{Stage::Third, Stage::Hidden, Stage::First}));
    MyPlayerPref::SetEnumArray("Stages", std::vector<Stage>{});
    EXPECT_EQ(MyPlayerPref::GetString("Stages"), "[2,-1,0]") << "an empty array keeps the earlier value";

    // The pieces "x" and "" become the given default, not the -2 of the int form. The last piece,
    // -1, is Hidden's own number.
    PlayerPrefs::SetString(Stored("Odd"), "[2,x,,-1]");
    EXPECT_EQ(MyPlayerPref::GetEnumArray("Odd", Stage::Hidden),
              (std::vector<Stage>{Stage::Third, Stage::Hidden, Stage::Hidden, Stage::Hidden}));
    // The default stands in for bad elements only; a missing key gives an empty list.
    EXPECT_TRUE(MyPlayerPref::GetEnumArray("Nothing", Stage::First).empty());
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "不存在键值为 " + Stored("Nothing") + " 的内容!"));
}
