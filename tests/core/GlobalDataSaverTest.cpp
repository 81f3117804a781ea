// The data-item registry over an in-memory preference store that counts explicit saves.
#include <gtest/gtest.h>

#include <list>
#include <stdexcept>

#include "core/GlobalDataSaver.h"
#include "core/MyPlayerPref.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/World.h"
#include "platform/store/PrefStore.h"

namespace {
// Forwards each call to an in-memory store except Save, which just counts, so tests can tell an
// explicit save from a plain write. The count lives in the fixture because Prefs takes ownership
// of the store; TearDown replaces the store before that counter is destroyed.
class CountingStore : public PrefStore {
public:
    explicit CountingStore(int* saves) : saves_(saves) {}
    bool HasKey(const std::string& k) override { return inner_->HasKey(k); }
    int GetInt(const std::string& k, int f) override { return inner_->GetInt(k, f); }
    float GetFloat(const std::string& k, float f) override { return inner_->GetFloat(k, f); }
    std::string GetString(const std::string& k, const std::string& f) override { return inner_->GetString(k, f); }
    void SetInt(const std::string& k, int v) override { inner_->SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { inner_->SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v); }
    void DeleteKey(const std::string& k) override { inner_->DeleteKey(k); }
    void DeleteAll() override { inner_->DeleteAll(); }
    void Save() override { ++*saves_; }
    void BeginTransaction() override { inner_->BeginTransaction(); }
    bool CommitTransaction() override { return inner_->CommitTransaction(); }
    void RollbackTransaction() override { inner_->RollbackTransaction(); }
    int TransactionDepth() const override { return inner_->TransactionDepth(); }

private:
    std::unique_ptr<PrefStore> inner_ = MakeMemoryPrefStore();
    int* saves_;
};

class GlobalDataSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::SetDebugBuild(true);
        Log::SetConsole(false);
        // The capture is static and outlives a test, so lines of the previous test could satisfy
        // this one's checks.
        Log::ClearCapture();
        Prefs::SetCurrent(std::make_unique<CountingStore>(&saves));
    }
    void TearDown() override { Prefs::SetCurrent(MakeMemoryPrefStore()); }

    static bool Logged(LogLevel level, std::string_view text) { return Log::CapturedContains(level, text); }
    static int CountLogged(std::string_view text) {
        int n = 0;
        for (const LogLine& l : Log::Captured()) n += l.text.find(text) != std::string::npos;
        return n;
    }

    int saves = 0;
    World world;  // the registry belongs to the current world
    WorldScope scope{world};
};
}  // namespace

TEST_F(GlobalDataSaverTest, RegisteringAKeyTwiceIsRefusedAndTheFirstGetterStays) {
    GlobalDataSaver saver("_v2");
    EXPECT_TRUE(saver.RegisterDataItem("Gold", [] { return std::string("10"); }));
    EXPECT_FALSE(saver.RegisterDataItem("Gold", [] { return std::string("99"); }));
    EXPECT_TRUE(Logged(LogLevel::Warning, "Gold 存在同名数据项!"));
    EXPECT_FALSE(saver.RegisterDataItem("", [] { return std::string("x"); })) << "\"\" means every item";
    EXPECT_FALSE(saver.RegisterDataItem("Empty", nullptr));
    // Saving everything shows which getter was kept, 10 rather than 99, and that the null one was
    // left out.
    saver.SaveDataByStore();
    EXPECT_EQ(PlayerPrefs::GetString("Gold_v2"), "10");
    EXPECT_FALSE(PlayerPrefs::HasKey("Empty_v2"));
}

TEST_F(GlobalDataSaverTest, SavingAllSkipsIgnoredItemsButSavingOneByKeyDoesNot) {
    GlobalDataSaver saver("_v2");
    std::vector<std::string> calls;
    // Captured by reference and read when an item is saved, not when it is registered: the later
    // change to 12 is what the second save stores.
    int gold = 7;
    saver.RegisterDataItem("Level", [&] { calls.push_back("Level"); return std::string("3"); });
    saver.RegisterDataItem("Gold", [&] { calls.push_back("Gold"); return std::to_string(gold); });
    saver.RegisterDataItem("Name", [&] { calls.push_back("Name"); return std::string("Ann"); });
    EXPECT_TRUE(saver.RegisterIgnorItem("Gold"));
    EXPECT_FALSE(saver.RegisterIgnorItem("Gold"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "当前忽略列表中存在 Gold,不能重复存储!"));

    EXPECT_TRUE(saver.SaveDataByStore());
    EXPECT_EQ(calls, (std::vector<std::string>{"Level", "Name"})) << "registration order, ignored item skipped";
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(PlayerPrefs::GetString("Level_v2"), "3") << "no product-name prefix, stored as text";
    EXPECT_FALSE(PlayerPrefs::HasKey(MyPlayerPref::FormatKey("Level_v2")));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold_v2"));
    EXPECT_EQ(saver.SaveData().count("Gold"), 0u);

    gold = 12;
    // Naming an item bypasses the ignore list. The same value goes to the store as text and to the
    // table, which is why GetIntData can return 12 without a read from the store.
    EXPECT_TRUE(saver.SaveDataByStore("Gold"));
    EXPECT_EQ(PlayerPrefs::GetString("Gold_v2"), "12");
    EXPECT_EQ(saver.SaveData().at("Gold"), "12");
    EXPECT_EQ(saver.GetIntData("Gold"), 12);
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Info, "SaveDataSuccess==Gold_v2==>12"));
    EXPECT_EQ(saves, 2);

    // Ignoring doesn't unregister: once the list is cleared, Gold is saved again in its old place
    // between Level and Name.
    saver.ClearIgnoreItem();
    calls.clear();
    saver.SaveDataByStore();
    EXPECT_EQ(calls, (std::vector<std::string>{"Level", "Gold", "Name"}));
}

TEST_F(GlobalDataSaverTest, SavingAnUnknownItemFailsButStillSavesTheStore) {
    GlobalDataSaver saver("_v2");
    EXPECT_FALSE(saver.SaveDataByStore("Ghost"));
    EXPECT_TRUE(Logged(LogLevel::Error, "Ghost 该数据项不存在!无法保存"));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Ghost_v2"));

    // A value given by the caller needs no registration, so Ghost succeeds here although the save
    // by key failed above.
    EXPECT_TRUE(saver.SaveDataByStoreWithValue("Ghost", "5"));
    EXPECT_EQ(PlayerPrefs::GetString("Ghost_v2"), "5");
    EXPECT_TRUE(Logged(LogLevel::Info, "SaveDataSuccessPrefsWithValue==Ghost_v2==>5"));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(saver.GetIntData("Ghost"), -1) << "saving with a value leaves the table alone";
    EXPECT_EQ(saver.GetStringData("Ghost"), "5") << "the text query reads the store";
}

TEST_F(GlobalDataSaverTest, AThrowingGetterPropagatesAndSavingAllStoresNoneOfTheItems) {
    GlobalDataSaver saver("_v1");
    // An older value under A's key: A's getter succeeds before B's throws, so if each item were
    // committed by itself A_v1 would already hold 1.
    PlayerPrefs::SetString("A_v1", "old");
    saver.RegisterDataItem("A", [] { return std::string("1"); });
    saver.RegisterDataItem("B", []() -> std::string { throw std::runtime_error("broken"); });
    saver.RegisterDataItem("C", [] { return std::string("3"); });
    EXPECT_THROW(saver.SaveDataByStore(), std::runtime_error);
    EXPECT_EQ(PlayerPrefs::GetString("A_v1"), "old") << "saving every item is one commit: all or nothing";
    EXPECT_FALSE(PlayerPrefs::HasKey("C_v1"));
    // A transaction left open by the exception would take in later writes, which would then depend
    // on a commit that nobody makes.
    EXPECT_EQ(Prefs::Current().TransactionDepth(), 0);
}

TEST_F(GlobalDataSaverTest, ReadingAllCountsMissingItemsAndReadsThemAsEmpty) {
    GlobalDataSaver saver("_v2");
    // Lost is registered but has no stored key. It counts as one failure out of three items, and
    // the read still returns true.
    for (const char* k : {"Level", "Gold", "Lost"}) saver.RegisterDataItem(k, [] { return std::string("0"); });
    PlayerPrefs::SetString("Level_v2", "4");
    PlayerPrefs::SetString("Gold_v2", "250");
    EXPECT_TRUE(saver.ReadDataFromStore());
    EXPECT_TRUE(Logged(LogLevel::Warning, "当前不存在 Lost 数据项"));
    EXPECT_TRUE(Logged(LogLevel::Info, "读取数据完毕。当前成功读取数据 2 条，失败读取数据 1 条"));
    EXPECT_EQ(saver.GetIntData("Level"), 4);
    EXPECT_EQ(saver.GetIntData("Gold"), 250);
    EXPECT_EQ(saver.GetStringData("Lost"), "");
    // -2 means the table has the item but its text is no int; an item absent from the table gives
    // -1 instead.
    EXPECT_EQ(saver.GetIntData("Lost"), -2) << "the empty text does not parse";
    EXPECT_EQ(saves, 0) << "reading never saves";
}

TEST_F(GlobalDataSaverTest, ReadingOneItemNeedsItsStoredKeyOnly) {
    GlobalDataSaver saver("_v2");
    // Fails because the store has no Gold_v2, not because Gold is unregistered: the same call
    // succeeds once the key is set.
    EXPECT_FALSE(saver.ReadDataFromStore("Gold"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "Gold 该数据项不存在!无法读取!"));
    PlayerPrefs::SetString("Gold_v2", "[1,2]");
    EXPECT_TRUE(saver.ReadDataFromStore("Gold")) << "an unregistered item can be read";
    EXPECT_EQ(saver.GetIntArrayData("Gold"), (std::vector<int>{1, 2}));
}

TEST_F(GlobalDataSaverTest, QueriesOfAnItemNeverSavedOrReadLogAndGiveTheNeutralValue) {
    GlobalDataSaver saver("_v2");
    PlayerPrefs::SetString("Gold_v2", "5");  // in the store, but never read into the table
    Log::ClearCapture();
    EXPECT_EQ(saver.GetIntData("Gold"), -1);
    EXPECT_FALSE(saver.GetBooleanData("Gold"));
    EXPECT_TRUE(saver.GetIntArrayData("Gold").empty());
    EXPECT_TRUE(saver.GetBooleanArrayData("Gold").empty());
    // One line per query above. GetStringData is not among them, as it reads the store and would
    // find the 5.
    EXPECT_EQ(CountLogged("不存在键值为 Gold 的内容!"), 4);
    EXPECT_TRUE(Logged(LogLevel::Error, "不存在键值为 Gold 的内容!"));
}

TEST_F(GlobalDataSaverTest, TypedReadsOfTheTable) {
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
        std::vector<int> ints;
        std::vector<bool> bools;
    };
    // 2147483648 is one past INT_MAX, so it fails as an int with -2 instead of wrapping. Blanks
    // around a value are dropped, and true matches whatever its letter case. An empty piece is
    // kept, [1,,2] giving three entries. In a[1,2]b]c the list runs to the last closing bracket,
    // so the pieces are 1 and 2]b, hence {1, -2}; stopping at the first one would give {1, 2}.
    const Case cases[] = {
        {"42", 42, false, {}, {}},
        {" -7 ", -7, false, {}, {}},
        {"2147483648", -2, false, {}, {}},
        {" True ", -2, true, {}, {}},
        {"yes", -2, false, {}, {}},
        {"[1,x,3]", -2, false, {1, -2, 3}, {false, false, false}},
        {"[ 4 , 5 ]", -2, false, {4, 5}, {false, false}},
        {"[1,,2]", -2, false, {1, -2, 2}, {false, false, false}},
        {"[true,TRUE , false]", -2, false, {-2, -2, -2}, {true, true, false}},
        {"a[1,2]b]c", -2, false, {1, -2}, {false, false}},
        {"[]", -2, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new registry per case: in a shared one the second registration of K would be refused
        // and the first text, 42, would be tested each time.
        GlobalDataSaver saver("_t");
        std::string text = c.text;
        saver.RegisterDataItem("K", [text] { return text; });
        saver.SaveDataByStore("K");
        EXPECT_EQ(saver.GetIntData("K"), c.asInt);
        EXPECT_EQ(saver.GetBooleanData("K"), c.asBool);
        if (text.find('[') != std::string::npos) {
            EXPECT_EQ(saver.GetIntArrayData("K"), c.ints);
            EXPECT_EQ(saver.GetBooleanArrayData("K"), c.bools);
        }
    }
}

TEST_F(GlobalDataSaverTest, ArrayReadsOfTextWithoutAListWarnAndGiveNothing) {
    GlobalDataSaver saver("_t");
    saver.RegisterDataItem("K", [] { return std::string("12"); });
    saver.SaveDataByStore("K");
    // 12 is a valid int, yet an array read doesn't take it for a list of one.
    EXPECT_TRUE(saver.GetIntArrayData("K").empty());
    EXPECT_TRUE(Logged(LogLevel::Warning, "K 未匹配到 int 数组值，当前获取的值内容为 12"));
    EXPECT_TRUE(saver.GetBooleanArrayData("K").empty());
    EXPECT_TRUE(Logged(LogLevel::Warning, "K 未匹配到 bool 数组值，当前获取的值内容为 12"));
}

TEST_F(GlobalDataSaverTest, ClearingAVersionRemovesOnlyThatVersionOfRegisteredItems) {
    GlobalDataSaver saver("_v2");
    saver.RegisterDataItem("Level", [] { return std::string("2"); });
    saver.RegisterDataItem("Gold", [] { return std::string("9"); });
    PlayerPrefs::SetString("Level_v1", "1");  // an old version of one item only
    saver.SaveDataByStore();
    // Resets the count after the save above, so the 0 at the end speaks for the clearing alone.
    saves = 0;
    // The given version replaces the registry's own _v2 suffix while the registered items are
    // walked: Level_v1 is deleted, Gold_v1 doesn't exist and counts as one failure, and the result
    // is still true.
    EXPECT_TRUE(saver.ClearDataFromStore("_v1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level_v1"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Level_v2"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Gold_v2"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "当前不存在 Gold 数据项"));
    EXPECT_TRUE(Logged(LogLevel::Info, "删除 _v1数据完毕。当前成功删除数据 1 条，失败删除数据 1 条"));
    EXPECT_EQ(saves, 0) << "clearing a version asks for no explicit save";
}

TEST_F(GlobalDataSaverTest, ClearingWithTheEmptyVersionOrAllWipesTheWholeStore) {
    for (bool viaClearAll : {false, true}) {
        SCOPED_TRACE(viaClearAll ? "ClearAllFromStore" : "ClearDataFromStore(\"\")");
        GlobalDataSaver saver("_v2");
        saver.RegisterDataItem("Level", [] { return std::string("2"); });
        saver.SaveDataByStore();
        // Neither this key nor Other belongs to the registry, so finding them gone shows a wipe of
        // the whole store instead of a walk over the registered items.
        MyPlayerPref::SetInt("CurrentGold", 5);
        PlayerPrefs::SetInt("Other", 1);
        saves = 0;
        bool result = viaClearAll ? saver.ClearAllFromStore() : saver.ClearDataFromStore("");
        // Both paths wipe and save once, but their results differ: ClearAllFromStore gives true,
        // ClearDataFromStore with an empty version gives false.
        EXPECT_EQ(result, viaClearAll);
        for (const std::string& k : {std::string("Level_v2"), MyPlayerPref::FormatKey("CurrentGold"), std::string("Other")})
            EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
        EXPECT_EQ(saves, 1);
    }
}

TEST_F(GlobalDataSaverTest, ListTextsBuildAndReadBack) {
    EXPECT_EQ(GlobalDataSaver::BuildString(std::vector<int>{1, 2, 3}), "[1,2,3]");
    EXPECT_EQ(GlobalDataSaver::BuildString(std::vector<int>{1, 2, 3}, "+"), "[1+2+3]");
    EXPECT_EQ(GlobalDataSaver::BuildString(std::list<int>{-4, 5}, ";", "<", ">"), "<-4;5>");
    EXPECT_EQ(GlobalDataSaver::BuildString(std::vector<int>{}), "[]");
    // BuildString joins with a comma by default while the int reader splits on +, so a round trip
    // has to pass + when building.
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideIntArray(GlobalDataSaver::BuildString(std::vector<int>{1, 2, 3}, "+")),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideIntArray("[3+4+5]"), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(GlobalDataSaver::RegexMatchToDivideIntArray("3+4+5").empty()) << "the brackets are required";
    EXPECT_TRUE(GlobalDataSaver::RegexMatchToDivideIntArray(GlobalDataSaver::BuildString(std::vector<int>{})).empty());
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideIntArray("[3,4]"), (std::vector<int>{-2})) << "\"3,4\" is one piece";
    // This reader splits on a comma by default, and keeps the empty piece between two commas.
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideString("[a,b,,c]"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideString("[a;b]", ';'), (std::vector<std::string>{"a", "b"}));
    // The word true counts in either letter case and with a blank before it, while 1 reads as
    // false.
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideBooleanArray("[true+False+1+ TRUE]"),
              (std::vector<bool>{true, false, false, true}));
    enum class Colour { Red, Green, Blue };
    // A piece is taken as the enumerator's number, 2 for Blue and 0 for Red; x is no number and
    // takes the fallback, Green.
    EXPECT_EQ(GlobalDataSaver::RegexMatchToDivideEnumArray("[2+x+0]", Colour::Green),
              (std::vector<Colour>{Colour::Blue, Colour::Green, Colour::Red}));
}

TEST_F(GlobalDataSaverTest, TheFirstRegistryIsTheInstanceWhileItLives) {
    Log::ClearCapture();
    // Without a registry the call logs an error and returns null, so callers must check the
    // result.
    EXPECT_EQ(GlobalDataSaver::Instance(), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "GlobalDataSaver 未创建！请查看LevelManager！"));
    {
        GlobalDataSaver first("_a");
        // A second registry doesn't take over the role. The two are destroyed in reverse order,
        // first being the last to go, and the instance is null after that.
        GlobalDataSaver second("_b");
        EXPECT_EQ(GlobalDataSaver::Instance(), &first);
    }
    EXPECT_EQ(GlobalDataSaver::Instance(), nullptr) << "a destroyed registry must not stay the instance";
    GlobalDataSaver third("_c");
    EXPECT_EQ(GlobalDataSaver::Instance(), &third);
}
