/*
 * Checks that the in-memory and the SQLite preference stores behave alike, and that the SQLite one
 * keeps its data through reopening, a killed process and damaged files. The contract tests run
 * once per store, chosen by a bool parameter; the disk tests open a store on a path, let it go,
 * and then inspect the files or open the path again. Each fixture has its own temporary folder, so
 * no database is shared between tests. The captured log and the current store behind PlayerPrefs
 * are shared by the process, so tests clear the first before relying on it and put a memory store
 * back into the second.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"

namespace fs = std::filesystem;

namespace {
// A fresh folder per test, removed with everything in it afterwards.
struct TempDir {
    // Stays empty when the folder could not be made.
    std::string path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "salon-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real name only after the call succeeds.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Replaces the whole file, byte for byte. The stream closes on return, so the content is there for
// a store opened next.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that can't be opened reads as an empty string, so a caller that must tell missing from
// empty checks for existence first.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the database if the path has none. A failed ASSERT leaves only this helper: the calling
// test is marked failed but goes on.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Names of the moved-aside databases in `folder` (without their -wal/-shm companions), sorted.
std::vector<std::string> MovedAside(const std::string& folder) {
    static const std::regex name(R"(prefs\.db\.corrupt-\d{14}-\d+)");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        // The whole name has to match, which keeps out companions ending in -wal or -shm. The full
        // path is stored, so callers can read the file or append "-wal" to it.
        if (std::regex_match(file, name)) found.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Both texts must occur in the same error line; two lines with one text each don't count.
bool ErrorNames(const std::string& a, const std::string& b) {
    for (const LogLine& line : Log::Captured())
        if (line.level == LogLevel::Error && line.text.find(a) != std::string::npos &&
            line.text.find(b) != std::string::npos)
            return true;
    return false;
}

// ---- The contract every store keeps -------------------------------------------------------------

class PrefStoreContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            store = OpenSqlitePrefStore(dir.path + "/prefs.db");
            // An unusable location yields a working memory store, so without this check the SQLite
            // runs could pass while testing the memory store twice.
            ASSERT_TRUE(fs::exists(dir.path + "/prefs.db")) << "fell back to memory";
        } else {
            store = MakeMemoryPrefStore();
        }
    }
    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is removed.
    TempDir dir;
    std::unique_ptr<PrefStore> store;
};

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST_P(PrefStoreContract, ValuesAndKeysRoundTripExactly) {
    // The keys cover quotes, SQL text, multi-byte characters and an embedded NUL. The last one
    // needs its length given, or the string would end at "a".
    const std::string keys[] = {"CurrentGold", "", "it's", "'; DROP TABLE prefs; --", "金币 Gold", std::string("a\0b", 3)};
    for (const std::string& key : keys) {
        SCOPED_TRACE("key '" + key + "'");
        for (int v : {0, -1, INT_MAX, INT_MIN}) {
            store->SetInt(key, v);
            EXPECT_TRUE(store->HasKey(key));
            // The fallback 99 is not among the values written, so a lost write can't look like a
            // match.
            EXPECT_EQ(store->GetInt(key, 99), v);
        }
        for (float v : {0.1f, -2.5f, FLT_MAX, FLT_MIN, INFINITY, -0.f}) {
            store->SetFloat(key, v);
            EXPECT_EQ(store->GetFloat(key, 99.f), v);
            // -0 and 0 compare equal, so the sign is checked separately.
            EXPECT_EQ(std::signbit(store->GetFloat(key)), std::signbit(v));
        }
        // NaN is not equal even to itself, hence isnan; the fallback 1 would show if the value had
        // been dropped.
        store->SetFloat(key, NAN);
        EXPECT_TRUE(std::isnan(store->GetFloat(key, 1.f)));
        for (const std::string& v : {std::string(""), std::string("[3,-1,20]"), std::string("不存在\n第二行"),
                                     std::string("x\0y", 3)}) {
            store->SetString(key, v);
            EXPECT_EQ(store->GetString(key, "fallback"), v);
        }
    }
    // The keys are distinct entries: "a\0b" is not "a".
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("CurrentGold"));
}

// Types are never converted on read: a key that holds another type answers as a missing key does,
// with the caller's fallback or the default 0 or empty text. HasKey still reports such a key as
// present.
TEST_P(PrefStoreContract, ReadOfAnotherTypeGivesTheFallback) {
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "7");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"i", 5, 0.f, ""},
        {"f", 0, 2.5f, ""},  // an int read of a float key gives 0, not 2
        {"s", 0, 0.f, "7"},  // no parsing of strings either
        {"missing", 0, 0.f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key), c.asFloat);
        EXPECT_EQ(store->GetString(c.key), c.asString);
        EXPECT_EQ(store->HasKey(c.key), std::string(c.key) != "missing");
    }
    EXPECT_EQ(store->GetInt("f", -3), -3);
    EXPECT_EQ(store->GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("i", "none"), "none");
    EXPECT_EQ(store->GetInt("missing", 8), 8);
}

// A key holds one value of one type. After the text is written, the int read gives -1, not the
// earlier 1, so the old value is gone and not kept beside the new one.
TEST_P(PrefStoreContract, WriteReplacesValueAndType) {
    store->SetInt("k", 1);
    store->SetString("k", "text");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "text");
    store->SetFloat("k", 0.5f);
    EXPECT_EQ(store->GetString("k", "none"), "none");
    EXPECT_EQ(store->GetFloat("k"), 0.5f);
}

TEST_P(PrefStoreContract, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetFloat("b", 2.f);
    store->SetString("c", "3");
    store->DeleteKey("a");
    // Deleting an absent key is allowed and leaves the others alone.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    // Saving an emptied store must work, and it must still accept writes afterwards.
    store->Save();
    store->SetInt("a", 4);
    EXPECT_EQ(store->GetInt("a"), 4);
}

// ---- The store on disk ---------------------------------------------------------------------------

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        Log::ClearCapture();
    }
    TempDir dir;
    // Built from dir, so it has to stay declared after it.
    std::string path = dir.path + "/prefs.db";
};

// The inner block closes the first store before the second opens the same file, so the values have
// to come from disk. The pass without Save shows that closing alone keeps them, and 1/3 compared
// exactly shows that the float loses no bits.
TEST_F(SqlitePrefStoreTest, ValuesAndTypesSurviveReopen) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "with Save" : "without Save");
        {
            auto store = OpenSqlitePrefStore(path);
            store->SetInt("i", 12);
            store->SetFloat("f", 1.f / 3.f);
            store->SetString("s", "12");
            if (save) store->Save();
        }
        auto store = OpenSqlitePrefStore(path);
        EXPECT_EQ(store->GetInt("i"), 12);
        EXPECT_EQ(store->GetFloat("f"), 1.f / 3.f);
        EXPECT_EQ(store->GetString("s"), "12");
        EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
        EXPECT_EQ(store->GetString("f", "none"), "none");
        EXPECT_EQ(store->GetInt("s", -1), -1);
        // Empties the file for the next pass, which could otherwise succeed on values left by this
        // one.
        store->DeleteAll();
    }
    EXPECT_FALSE(Log::CapturedContains(LogLevel::Error, "preference store"));
}

// Follows one write through SQLite's write-ahead log: the commit lands in the -wal file, and Save
// moves it into the database and cuts the log to zero bytes. The store stays open throughout,
// since closing would checkpoint by itself and hide what Save does. The log must still exist after
// Save, because file_size throws for a missing file.
TEST_F(SqlitePrefStoreTest, SaveLeavesEverythingInTheDatabaseFile) {
    auto store = OpenSqlitePrefStore(path);
    store->SetInt("gold", 300);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);  // committed into the WAL first
    store->Save();
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);  // checkpointed and truncated
    EXPECT_EQ(store->GetInt("gold"), 300);
}

// A write of exactly the value and type a key holds leaves the file alone (no commit grows the
// log); any difference in type, bits or bytes is written.
TEST_F(SqlitePrefStoreTest, AWriteOfTheHeldValueCommitsNothing) {
    // One NaN used for both writes, so they carry the same bits.
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> first, second;
        bool written;
    };
    // Sameness means type and bits, not numeric equality: 0 and -0 compare equal but differ in the
    // sign bit, and int 2 and float 2 differ in type, so both pairs must be written. Two writes of
    // the same NaN must not be, although NaN == NaN is false.
    const Case cases[] = {
        {"same int", [](PrefStore& s) { s.SetInt("k", 7); }, [](PrefStore& s) { s.SetInt("k", 7); }, false},
        {"other int", [](PrefStore& s) { s.SetInt("k", 7); }, [](PrefStore& s) { s.SetInt("k", 8); }, true},
        {"same float", [](PrefStore& s) { s.SetFloat("k", 0.1f); }, [](PrefStore& s) { s.SetFloat("k", 0.1f); }, false},
        {"0 then -0", [](PrefStore& s) { s.SetFloat("k", 0.f); }, [](PrefStore& s) { s.SetFloat("k", -0.f); }, true},
        {"NaN twice", [nan](PrefStore& s) { s.SetFloat("k", nan); }, [nan](PrefStore& s) { s.SetFloat("k", nan); }, false},
        {"same text", [](PrefStore& s) { s.SetString("k", "ab"); }, [](PrefStore& s) { s.SetString("k", "ab"); }, false},
        {"empty text twice", [](PrefStore& s) { s.SetString("k", ""); }, [](PrefStore& s) { s.SetString("k", ""); }, false},
        {"longer text", [](PrefStore& s) { s.SetString("k", "ab"); }, [](PrefStore& s) { s.SetString("k", "abc"); }, true},
        {"int then float", [](PrefStore& s) { s.SetInt("k", 2); }, [](PrefStore& s) { s.SetFloat("k", 2.f); }, true},
        {"int then text", [](PrefStore& s) { s.SetInt("k", 2); }, [](PrefStore& s) { s.SetString("k", "2"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = OpenSqlitePrefStore(path);
        // All cases use one path and one key, so the key has to be gone before the first write.
        store->DeleteAll();
        c.first(*store);
        // Log growth stands for a commit. There must be no Save between the two measurements,
        // since truncating the log would break the comparison.
        const auto before = fs::file_size(path + "-wal");
        c.second(*store);
        EXPECT_EQ(fs::file_size(path + "-wal") > before, c.written);
        // Whatever was skipped, the file reads as the second write left it.
        auto other = MakeMemoryPrefStore();
        // The memory store receives only the second write and so gives the expected answer.
        // Reading it as all three types also catches a value that was kept under the wrong type.
        c.second(*other);
        EXPECT_EQ(store->GetInt("k", -1), other->GetInt("k", -1));
        EXPECT_EQ(store->GetString("k", "-"), other->GetString("k", "-"));
        const float got = store->GetFloat("k", -1.f), want = other->GetFloat("k", -1.f);
        // Comparing bytes tells -0 from 0, which == would not; two NaNs pass whatever their bits.
        EXPECT_TRUE(std::memcmp(&got, &want, sizeof got) == 0 || (std::isnan(got) && std::isnan(want)));
    }
    EXPECT_FALSE(Log::CapturedContains(LogLevel::Error, "preference store"));
}

// SIGKILL can't be caught, so no destructor or Save runs in the child and only what the setters
// had already committed can be read by the parent. The log left behind must be recovered on
// opening and not treated as damage, hence no file moved aside.
TEST_F(SqlitePrefStoreTest, WriteSurvivesKillOfTheProgramRightAfterItReturns) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = OpenSqlitePrefStore(path);
        store->SetInt("CurrentGold", 4242);
        store->SetFloat("speed", 1.25f);
        raise(SIGKILL);
        // Reached only if the signal failed. It ends the child without returning into the test
        // runner, and the parent then sees a normal exit and fails.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    auto store = OpenSqlitePrefStore(path);
    EXPECT_EQ(store->GetInt("CurrentGold"), 4242);
    EXPECT_EQ(store->GetFloat("speed"), 1.25f);
    EXPECT_TRUE(MovedAside(dir.path).empty());
}

// One way to spoil a store: make receives the database path in an empty folder and leaves a file
// there that can't be used as it is.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// The stale log matters as well: it has to move together with its file, or it would lie beside the
// fresh database under the name SQLite looks for.
void Garbage(const std::string& path) {
    WriteFile(path, "this is not a database at all \x01\x02\x03 and never was");
    WriteFile(path + "-wal", "stale journal bytes");
}
// A healthy SQLite database, but without a prefs table.
void ForeignDatabase(const std::string& path) { ExecSql(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); }
// The table name matches and the columns don't, so finding a table called prefs is not enough to
// accept the file.
void WrongShape(const std::string& path) { ExecSql(path, "CREATE TABLE prefs(k TEXT PRIMARY KEY, v)"); }
// 300 values of 100 bytes make at least 30000 bytes, well over the 12288 the size check asks for.
// Bytes 4096 to 12287 are then overwritten, while the first 4096 with the SQLite header stay
// intact, so the file still looks like a database at its start.
void DamagedPages(const std::string& path) {
    {
        auto store = OpenSqlitePrefStore(path);
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'x'));
    }  // closing checkpoints everything into the file
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 3u * 4096);
    std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\x5a');
    WriteFile(path, bytes);
}

TEST_F(SqlitePrefStoreTest, DamagedOrForeignFileIsMovedAsideAndAFreshStoreStarts) {
    const Damage cases[] = {
        {"garbage with a stale -wal", Garbage},
        {"another program's database", ForeignDatabase},
        {"a prefs table of another shape", WrongShape},
        {"damaged pages", DamagedPages},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::string file = folder.path + "/prefs.db";
        c.make(file);
        // Taken before the store opens, to compare with the moved file byte for byte.
        std::string original = ReadFile(file);
        bool hadWal = fs::exists(file + "-wal");
        std::string wal = hadWal ? ReadFile(file + "-wal") : "";
        Log::ClearCapture();

        auto store = OpenSqlitePrefStore(file);

        std::vector<std::string> aside = MovedAside(folder.path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), original);
        // Holds in both directions: an existing log moves along, and none appears where there was
        // none.
        EXPECT_EQ(fs::exists(aside[0] + "-wal"), hadWal);
        if (hadWal) {
            EXPECT_EQ(ReadFile(aside[0] + "-wal"), wal);
        }
        // The moved file's path begins with the original path, so it would satisfy a search for
        // that alone. The added space requires the original to be named on its own.
        EXPECT_TRUE(ErrorNames(file + " ", aside[0])) << "one error line naming both files";

        store->SetInt("gold", 7);
        EXPECT_EQ(store->GetInt("gold"), 7);
        // Closes the store, so the next read comes from the file.
        store.reset();
        EXPECT_EQ(OpenSqlitePrefStore(file)->GetInt("gold"), 7) << "the fresh store is at the original path";
        // Opening the fresh store again must not move it aside too.
        EXPECT_EQ(MovedAside(folder.path).size(), 1u);
    }
}

TEST_F(SqlitePrefStoreTest, SecondDamageNeverOverwritesTheFirstMovedAsideFile) {
    WriteFile(path, "first damage");
    WriteFile(path + "-wal", "first wal");
    // The returned store is dropped at the end of the statement, so the database is closed before
    // the path is overwritten with the second damage.
    OpenSqlitePrefStore(path);
    WriteFile(path, "second damage");
    WriteFile(path + "-wal", "second wal");
    OpenSqlitePrefStore(path);

    std::vector<std::string> aside = MovedAside(dir.path);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
    std::vector<std::string> wals = {ReadFile(aside[0] + "-wal"), ReadFile(aside[1] + "-wal")};
    // The names need not sort in the order of the damage, so the contents are sorted before they
    // are compared.
    std::sort(contents.begin(), contents.end());
    std::sort(wals.begin(), wals.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
    EXPECT_EQ(wals, (std::vector<std::string>{"first wal", "second wal"}));
}

// In the first case the parent is a regular file, in the second the path itself is a directory.
// Both must give a usable store that logs an error and accepts Save; neither obstacle is damage,
// so nothing may be renamed and the directory must remain.
TEST_F(SqlitePrefStoreTest, UnusableLocationFallsBackToMemory) {
    WriteFile(dir.path + "/plainfile", "x");
    fs::create_directory(dir.path + "/adir");
    const std::pair<const char*, std::string> cases[] = {
        {"folder is a file", dir.path + "/plainfile/prefs.db"},
        {"file is a folder", dir.path + "/adir"},
    };
    for (const auto& [name, where] : cases) {
        SCOPED_TRACE(name);
        Log::ClearCapture();
        auto store = OpenSqlitePrefStore(where);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "kept in memory"));
        store->SetInt("gold", 5);
        EXPECT_EQ(store->GetInt("gold"), 5);
        store->Save();
    }
    EXPECT_TRUE(MovedAside(dir.path).empty());
    EXPECT_TRUE(fs::is_directory(dir.path + "/adir"));
}

// Switches the store behind PlayerPrefs from disk to memory and back. The int is found again only
// through the file, and the text written in between must not reach it.
TEST_F(SqlitePrefStoreTest, PlayerPrefsServesTheCurrentStore) {
    Prefs::SetCurrent(OpenSqlitePrefStore(path));
    PlayerPrefs::SetInt("gold", 11);
    PlayerPrefs::Save();
    Prefs::SetCurrent(nullptr);  // back to a memory store
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    PlayerPrefs::SetString("name", "memory only");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "memory only");
    Prefs::SetCurrent(OpenSqlitePrefStore(path));
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 11);
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    // The current store outlives this test, so it is replaced before the fixture removes the
    // folder with the database.
    Prefs::SetCurrent(MakeMemoryPrefStore());
}
}  // namespace
