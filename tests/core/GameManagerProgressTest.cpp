// Progress against the save file: the first run and a resume through a real SQLite file, the keys
// and their texts, the purse's bound, and restored values the game cannot hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <map>

#include "core/GameWorld.h"
#include "core/GoldPanel.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "kit/ui/PanelManager.h"
#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"
#include "platform/ui/TextLabel.h"
#include "support/Harness.h"

namespace {
// Every key and integer value in the file, read with SQLite itself rather than through the store.
std::map<std::string, long long> KeysInFile(const std::string& path) {
    std::map<std::string, long long> out;
    sqlite3* db = nullptr;
    // Opened read-only without the create flag, so a missing file stays missing and can't be made
    // by the check itself.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT \"key\", value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
            // Finalize comes before the close: sqlite3_close refuses to close a connection that
            // still has a live statement.
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return out;
}

// Joins the stored key by hand, without MyPlayerPref::FormatKey, so a changed key format in the
// file fails these tests.
std::string K(const char* logical) { return MyPlayerPref::gameName() + "_" + logical; }

// Puts a SQLite file behind the current preferences for the length of one test. TearDown drops the
// store before the members are destroyed, so it goes while the harness still exists.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = h.TempFolder() + "/prefs.db";
        Prefs::SetCurrent(OpenSqlitePrefStore(path));
    }
    // Closes the file (as the end of a launch does) and opens it again for the next launch.
    void Relaunch() {
        // Two calls are needed: in SetCurrent(OpenSqlitePrefStore(path)) alone the argument is
        // evaluated first, so the new store would open the file while the old one still held it.
        Prefs::SetCurrent(nullptr);
        Prefs::SetCurrent(OpenSqlitePrefStore(path));
    }
    void TearDown() override { Prefs::SetCurrent(nullptr); }

    Harness h;
    std::string path;
};

TEST_F(ProgressTest, FirstRunStoresTheTracksButNeitherGoldNorLevel) {
    GameWorld game(h.world());
    // Set between construction and Start, because the manager's start hook runs in the first
    // frame; a start that wrote a default purse would lose the 7.
    game.gm->gold = 7;  // the creation value stays on the first run
    game.Start();

    EXPECT_TRUE(game.gm->isFirstGame);
    const std::map<std::string, long long> expected = {
        {K("IsFirstLoad"), 1},   {K("CurrentHairCount"), 1},  {K("CurrentGrowSpeed"), 1},
        {K("CurrentIncome"), 1}, {K("CurrentGuestCount"), 1},
    };
    EXPECT_EQ(KeysInFile(path), expected);
    EXPECT_EQ(game.gm->gold, 7);
    // Level 1 at one guest, cut toward zero: 1.35 x 15 = 20.25 gives 20, 1.31 x 15.2 = 19.912
    // gives 19 and 1.33 x 15 = 19.95 gives 19.
    EXPECT_EQ(game.gm->currentAddHairLevelMoney, 20);
    EXPECT_EQ(game.gm->currentUpGrowLevelMoney, 19);
    EXPECT_EQ(game.gm->currentUpIncomeLevelMoney, 19);
    EXPECT_EQ(game.gm->currentAddGuestMoney, 2500);
    EXPECT_FLOAT_EQ(game.gm->currentGrowTime, 5.9f);
    EXPECT_FLOAT_EQ(game.gm->currentIncomeCount, 2.5f);
    EXPECT_EQ(game.CurrentLevelName(), "Level0");
    EXPECT_EQ(PanelManager::Instance().panels.size(), 1u);
    EXPECT_EQ(game.TopScreenName(), "MainMenu");
    EXPECT_TRUE(h.Logged("-----------------"));
}

TEST_F(ProgressTest, ResumeReadsEveryTrackBeforeRepricingAndWritesThemBack) {
    {
        // Each launch has its own World; this one is gone at the closing brace, before Relaunch,
        // so the second game has to take its progress from the file.
        World first;
        GameWorld game(first, 3);
        game.Start();
        game.gm->GameMangerGoldUpdate(500);
        game.gm->GameManagerUpdateHairCount(3);  // 4 strands
        game.gm->GameManagerUpdateGuestCount(2);  // 3 guests
        game.gm->NextLevel();
        game.gm->NextLevel();  // row 2
    }
    Relaunch();
    World second;
    GameWorld game(second, 3);
    game.Start();

    EXPECT_FALSE(game.gm->isFirstGame);
    EXPECT_EQ(game.gm->gold, 500);
    EXPECT_EQ(game.gm->curLevel, 2);
    EXPECT_EQ(game.CurrentLevelName(), "Level2");
    EXPECT_EQ(game.gm->currentHairCount, 4);
    EXPECT_EQ(game.gm->currentGuestCount, 3);
    // (1.35^4 x 15) x 100^2 in single precision, with the restored guest count
    EXPECT_EQ(game.gm->currentAddHairLevelMoney, 498225);
    // The grow speed was left at level 1, yet its price also carries the factor 100^2 of three
    // guests. Repricing before the guest count was read would give 19.
    EXPECT_EQ(game.gm->currentUpGrowLevelMoney, 199119);
    EXPECT_EQ(game.gm->currentAddGuestMoney, 25000000);
    auto keys = KeysInFile(path);
    EXPECT_EQ(keys[K("CurrentGold")], 500);
    EXPECT_EQ(keys[K("CurrentLevel")], 2);
}

TEST_F(ProgressTest, ResumeWithOnlyTheMarkerAndGoldFallsBackToTheInitialTracks) {
    // With the marker stored this counts as a resume, although no track key exists: each track
    // takes its init value, and that value is written back.
    MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
    MyPlayerPref::SetInt(SaveKey::CurrentGold, 42);
    GameWorld game(h.world());
    game.gm->initHairCount = 2;
    game.gm->initGuestCount = 2;
    game.Start();

    EXPECT_FALSE(game.gm->isFirstGame);
    EXPECT_EQ(game.gm->gold, 42);
    auto keys = KeysInFile(path);
    EXPECT_EQ(keys[K("CurrentHairCount")], 2);
    EXPECT_EQ(keys[K("CurrentGrowSpeed")], 1);
    EXPECT_EQ(keys[K("CurrentIncome")], 1);
    EXPECT_EQ(keys[K("CurrentGuestCount")], 2);
    EXPECT_EQ(keys.count(K("CurrentLevel")), 0u);
    // 1.35^2 x 15 = 27.3375, times 100 for the second guest: 2733.75, cut to 2733.
    EXPECT_EQ(game.gm->currentAddHairLevelMoney, GameManager::TrackPrice(1.35f, 15.f, 2, 2));
}

TEST_F(ProgressTest, ClearedStoreStartsTheNextLaunchAsAFirstRun) {
    {
        World first;
        GameWorld game(first);
        game.Start();
        game.gm->GameMangerGoldUpdate(900);
        // No purse update may follow the clear within this launch: GameMangerGoldUpdate would
        // store the 900 still held in the field, and the file would no longer be empty.
        game.gm->ClearAllStore();
        EXPECT_TRUE(KeysInFile(path).empty());
        EXPECT_EQ(game.gm->gold, 900);  // the running game keeps its fields
    }
    Relaunch();
    World second;
    GameWorld game(second);
    game.Start();
    EXPECT_TRUE(game.gm->isFirstGame);
    EXPECT_EQ(game.gm->gold, 0);
    EXPECT_EQ(game.gm->curLevel, 0);
}

// ---------------------------------------------------------------- in memory

class GoldTest : public ::testing::Test {
protected:
    Harness h;
    // Built from h, so it must be declared after it; it is also destroyed first, while the
    // harness's world still exists.
    GameWorld game{h.world()};
    void SetUp() override { game.Start(); }
};

TEST_F(GoldTest, PurseSaturatesAtTheThirtyTwoBitBoundsInsteadOfWrapping) {
    // The sums go just past each bound: INT_MAX - 5 + 10 lies 5 beyond and stays at INT_MAX,
    // INT_MIN + 1 - 2 lies 1 below and stays at INT_MIN. The case 10 - 25 = -15 shows that a
    // negative purse isn't raised to zero.
    const struct {
        int start, add, expected;
    } cases[] = {{INT_MAX - 5, 10, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {10, -25, -15}, {INT_MIN + 1, -2, INT_MIN}};
    for (const auto& c : cases) {
        game.gm->gold = c.start;
        game.gm->GameMangerGoldUpdate(c.add);
        EXPECT_EQ(game.gm->gold, c.expected) << c.start << " + " << c.add;
        EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), c.expected);
    }
}

TEST_F(GoldTest, EveryRegisteredCounterShowsThePurseAfterAnyUpdate) {
    TextLabel* labels[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* go = h.world().CreateGameObject("Counter" + std::to_string(i), nullptr, true);
        labels[i] = go->AddComponent<TextLabel>();
        GoldPanel* counter = go->AddComponent<GoldPanel>();
        counter->bindTMP = Ref<TextLabel>(labels[i]);
        // Writes the starting purse, so the 1.23K checked below has to come from the manager's
        // update.
        counter->UpdateGoldText(game.gm->gold);
    }
    game.gm->gold = 1234;
    game.gm->GameMangerGoldUpdate(0);  // nothing changes, and still every counter is rewritten
    EXPECT_EQ(labels[0]->text, "1.23K");
    EXPECT_EQ(labels[1]->text, "1.23K");
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), 1234);
}

TEST_F(GoldTest, DebugMoneyReachesOnlyTheStoreAndIsOverwrittenByTheNextUpdate) {
    game.gm->GameMangerGoldUpdate(100);
    game.gm->AddMoney();
    // 100 in the store plus 80,000,000. The gold field stays at 100, and since a purse update
    // stores the field, even an update by 0 puts 100 back.
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), 80000100);
    EXPECT_EQ(game.gm->gold, 100);
    game.gm->GameMangerGoldUpdate(0);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentGold), 100);
}

TEST_F(GoldTest, HairAtNineStepsToTenAndPricesTheLevelTenStep) {
    // Setting the field stores nothing; the step by 1 both stores 10 and reprices: 1.35^10 x 15 =
    // 301.6, cut to 301.
    game.gm->currentHairCount = 9;
    game.gm->GameManagerUpdateHairCount(1);
    EXPECT_EQ(MyPlayerPref::GetInt(SaveKey::CurrentHairCount), 10);
    EXPECT_EQ(game.gm->currentAddHairLevelMoney, 301);
}

// ---------------------------------------------------------------- damaged saves

TEST(DamagedSave, RestoredValuesOutsideWhatTheGameHoldsAreBroughtIntoRangeWithOneLineEach) {
    // One bad value per case, with the other progress keys absent. Counts and track levels go to
    // the nearest bound, 9 guests to 4 and grow speed -1 to 0, but a level row without a match
    // goes to 0: row 5 of a two-row sheet becomes 0, not 1. Hair starts at 1, while grow speed may
    // be 0.
    const struct {
        const char* key;
        int stored;
        int GameManager::*field;
        int expected;
        const char* line;
    } cases[] = {
        {SaveKey::CurrentLevel, 5, &GameManager::curLevel, 0, "Saved level row 5 has no row in the level sheet"},
        {SaveKey::CurrentLevel, -1, &GameManager::curLevel, 0, "Saved level row -1 has no row"},
        {SaveKey::CurrentGuestCount, 0, &GameManager::currentGuestCount, 1, "Saved guest count 0 is outside 1..4"},
        {SaveKey::CurrentGuestCount, 9, &GameManager::currentGuestCount, 4, "Saved guest count 9 is outside 1..4"},
        // A guest has at least its first strand: a count of 0 would grow a cycle with no strand.
        {SaveKey::CurrentHairCount, -3, &GameManager::currentHairCount, 1, "Saved hair count -3 is outside 1..10"},
        {SaveKey::CurrentHairCount, 0, &GameManager::currentHairCount, 1, "Saved hair count 0 is outside 1..10"},
        {SaveKey::CurrentHairCount, 99, &GameManager::currentHairCount, 10, "Saved hair count 99 is outside 1..10"},
        {SaveKey::CurrentGrowSpeedLevel, 70, &GameManager::currentGrowSpeedLevel, 10, "Saved grow-speed level 70"},
        {SaveKey::CurrentGrowSpeedLevel, -1, &GameManager::currentGrowSpeedLevel, 0, "Saved grow-speed level -1"},
        {SaveKey::CurrentIncomeLevel, 11, &GameManager::currentIncomeLevel, 10, "Saved income level 11"},
    };
    for (const auto& c : cases) {
        Harness h;
        MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
        MyPlayerPref::SetInt(c.key, c.stored);
        GameWorld game(h.world(), 2);
        game.Start();
        EXPECT_EQ(game.gm->*c.field, c.expected) << c.key << " " << c.stored;
        EXPECT_TRUE(h.Logged(LogLevel::Warning, c.line)) << c.line;
        int lines = 0;
        for (const LogLine& l : Log::Captured()) lines += l.text.rfind("Saved ", 0) == 0;
        EXPECT_EQ(lines, 1) << c.key << " " << c.stored;
        // Values derived from the corrected fields must be usable as well, so the correction has
        // to come before they are computed.
        EXPECT_GT(game.gm->currentGrowTime, 0.f);
        EXPECT_GT(game.gm->currentAddHairLevelMoney, 0);
    }
}

TEST(DamagedSave, ValuesInsideTheRangeAreKeptWithoutAMessage) {
    Harness h;
    MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
    MyPlayerPref::SetInt(SaveKey::CurrentLevel, 1);
    MyPlayerPref::SetInt(SaveKey::CurrentHairCount, 10);
    MyPlayerPref::SetInt(SaveKey::CurrentGuestCount, 4);
    MyPlayerPref::SetInt(SaveKey::CurrentIncomeLevel, 0);
    // Two rows make row 1 the last valid one. The other three values sit on a bound too, 10
    // strands, 4 guests and income level 0, so a range check that is off by one would log or
    // change a value.
    GameWorld game(h.world(), 2);
    game.Start();
    EXPECT_EQ(game.gm->curLevel, 1);
    EXPECT_EQ(game.gm->currentHairCount, 10);
    EXPECT_EQ(game.gm->currentGuestCount, 4);
    EXPECT_EQ(game.gm->currentIncomeLevel, 0);
    EXPECT_FALSE(h.Logged("Saved "));
}
}  // namespace

// A second game manager in the content keeps the rule it always had (the first stays the game's),
// and the author hears of it in one line naming both objects.
TEST_F(GoldTest, ASecondGameManagerIsNamedAndTheFirstStays) {
    Log::ClearCapture();
    GameObject* extra = h.world().CreateGameObject("SpareManager");
    // No frame is run after this: the check for an existing manager and the warning take place
    // while the component is added.
    extra->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), game.gm);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "a second GameManager, on \"SpareManager\" (the first is on \"" +
                                                game.gm->gameObject()->name + "\"); the first stays in use"));
}
