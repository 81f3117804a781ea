// A purse read back from a tampered save is brought into the range the game can hold, with one
// line, like the other restored values; a wrapped 64-bit value never becomes a debt.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <sqlite3.h>

#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"
#include "salon/SalonGame.h"

TEST(RestoredPurse, GoldOutsideThePurseIsClampedWithOneLine) {
    struct Case {
        long long stored;
        int gold;
        const char* line;  // empty: no line
    };
    const Case cases[] = {
        {-5000, 0, "Saved gold -5000 is outside 0..2147483647; using 0"},
        {2147483648LL, INT_MAX, "outside the integer range; read as 2147483647"},
        {4294967298LL, INT_MAX, "outside the integer range; read as 2147483647"},
        {INT_MIN, 0, "Saved gold -2147483648 is outside 0..2147483647; using 0"},
        {1234, 1234, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SalonGame g;
        const std::string path = g.h.TempFolder() + "/prefs.db";
        {
            Prefs::SetCurrent(OpenSqlitePrefStore(path));
            SalonGame::Saved(2);
            Prefs::SetCurrent(nullptr);  // closed
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = ?2", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, c.stored);
        const std::string key = MyPlayerPref::FormatKey(SaveKey::CurrentGold);
        sqlite3_bind_text(s, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);

        Prefs::SetCurrent(OpenSqlitePrefStore(path));
        Log::ClearCapture();
        ASSERT_TRUE(g.Launch());
        EXPECT_EQ(g.gm().gold, c.gold);
        if (*c.line) {
            EXPECT_TRUE(g.h.Logged(c.line));
        }
        Prefs::SetCurrent(nullptr);
    }
}
