// The save file tampered with, case by case, over the real SQLite file: each time the store
// starts, says what it did, and keeps everything of the player's that was still readable (the
// backup of the last cleanly closed save stands in for a file that is not).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"

namespace fs = std::filesystem;

namespace {
// Damages or blocks a real preference database in a temporary folder, reopens it through
// OpenSqlitePrefStore, and checks the values, the log lines and the files left behind. PlayerSave
// writes a known save and closes it, which also leaves the backup that recovery depends on. The
// first test runs a table of damages through one sequence: save, tamper, reopen, read, write,
// reopen. The others cover a cleared store, a read-only folder, a full disk and two stores on one
// file. A store has to be closed before its file is changed or opened again, because a second open
// counts as another copy of the game.
struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "salon-tamper-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the string must be writable.
        // The path is taken over only on success.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        // The overload with an error code does not throw for file system errors, which matters
        // inside a destructor.
        fs::remove_all(path, ec);
    }
};

// A file that does not exist reads as an empty string, so the test can take a snapshot of a "-wal"
// without first checking that there is one.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

// Changes the file through its own SQLite connection, behind the store's back. The function has to
// return void, because ASSERT_EQ leaves it with a plain return.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The player's progress, written and closed cleanly (which also leaves the backup), with enough
// other rows that the file has pages to damage.
void PlayerSave(const std::string& path, int gold = 1500) {
    // Closed when the function returns, and it is this clean close that writes the backup.
    auto store = OpenSqlitePrefStore(path);
    store->SetInt("gold", gold);
    store->SetInt("guests", 3);
    store->SetFloat("speed", 1.25f);
    store->SetString("items", "[1,2]");
    // 300 values of 100 bytes are at least 30000 bytes, well past the 12288 that the damaged pages
    // case overwrites up to.
    for (int i = 0; i < 300; ++i) store->SetString("filler" + std::to_string(i), std::string(100, 'x'));
}

// A save of another install, killed before its log was folded into its file: "-wal" and "-shm"
// as they lay beside it.
void OtherSaveSideFiles(const std::string& folder, const std::function<void(sqlite3*)>& fill) {
    std::string other = folder + "/other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    // The log and its "-shm" file exist only in WAL mode, so this has to come before fill writes
    // anything.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    fill(db);
    // Copied while the connection is still open: the log is not folded in yet.
    fs::copy_file(other + "-wal", folder + "/prefs.db-wal", fs::copy_options::overwrite_existing);
    fs::copy_file(other + "-shm", folder + "/prefs.db-shm", fs::copy_options::overwrite_existing);
    // Closing the last connection folds the log into the file and normally deletes both side
    // files. The removals below tolerate files that are already gone.
    sqlite3_close(db);
    fs::remove(other);
    fs::remove(other + "-wal");
    fs::remove(other + "-shm");
}

// Counts lines of one level that contain the fragment, so a test can require that a message was
// given exactly once.
int Lines(LogLevel level, const std::string& fragment) {
    return static_cast<int>(std::count_if(Log::Captured().begin(), Log::Captured().end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

// Sets of moved-aside files (a database with its side files, or side files alone).
int MovedAsideCount(const std::string& folder) {
    std::set<std::string> stems;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (name.find(".corrupt-") == std::string::npos) continue;
        // Cuts the four characters of the suffix, so that a database and its side files give one
        // name. For example x.corrupt-1, x.corrupt-1-wal and x.corrupt-1-shm count as one set, and
        // so does a lone x.corrupt-1-wal.
        if (name.ends_with("-wal") || name.ends_with("-shm")) name.resize(name.size() - 4);
        stems.insert(name);
    }
    return static_cast<int>(stems.size());
}

// Mounting needs privileges. On false the callers skip their test instead of failing it.
bool MountTmpfs(const std::string& where, const char* options) {
    return ::mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
}
}  // namespace

TEST(TamperedSave, EachDamageStartsSaysWhatItDidAndKeepsWhatWasReadable) {
    struct Case {
        // Also chooses expected values: the checks on guests, speed and items below search this
        // name for "type number", "float key" and "text key", so rewording a case can change what
        // it expects.
        const char* name;
        std::function<void(const std::string& folder, const std::string& path)> tamper;
        const char* said;  // a fragment of the line that says what the store did ("" for nothing)
        // -1 is the default passed to GetInt, meaning that the gold was lost. -2 marks the case in
        // which either of two values is accepted.
        int gold;          // what the gold then reads
        bool movedAside;
    };
    const Case cases[] = {
        {"zero length", [](auto&, auto& p) { Write(p, ""); },
         "(the file is empty); moved it aside to", 1500, true},
        {"random bytes", [](auto&, auto& p) { Write(p, std::string(5000, '\x9c').append("noise")); },
         "(not a SQLite database); moved it aside", 1500, true},
        {"damaged pages",
         [](auto&, auto& p) {
             std::string bytes = Read(p);
             // Bytes 4096 to 12287 are overwritten while the first 4096, with the SQLite header,
             // stay whole. The file still looks like a database, so the damage has to be found by
             // the quick check.
             std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\x5a');
             Write(p, bytes);
         },
         "quick check failed", 1500, true},
        {"dropped table", [](auto&, auto& p) { Sql(p, "DROP TABLE prefs"); },
         "(not a preference database (no table prefs(key, type, value)))", 1500, true},
        {"wrong type in the gold key", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET value = 'lots' WHERE key = 'gold'"); },
         "'gold' should hold an integer but holds a text; read as the default", -1, false},
        {"wrong type in a float key", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET value = x'00ff' WHERE key = 'speed'"); },
         "'speed' should hold a number but holds a blob; read as the default", 1500, false},
        {"wrong type in a text key", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET value = 42 WHERE key = 'items'"); },
         "'items' should hold a text but holds an integer; read as the default", 1500, false},
        {"a type number no store writes", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET type = 9 WHERE key = 'guests'"); },
         "", 1500, false},
        {"huge gold", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET value = 2147483648 WHERE key = 'gold'"); },
         "'gold' holds 2147483648, outside the integer range; read as 2147483647", INT_MAX, false},
        {"huge negative gold", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET value = -9000000000 WHERE key = 'gold'"); },
         "read as -2147483648", INT_MIN, false},
        {"negative gold (the game clamps it)", [](auto&, auto& p) { Sql(p, "UPDATE prefs SET value = -5000 WHERE key = 'gold'"); },
         "", -5000, false},
        {"stale side files of another save of this game",
         [](auto& f, auto&) {
             OtherSaveSideFiles(f, [](sqlite3* db) {
                 // The same table layout as the store's own, so the replayed log fits this save,
                 // and 9999 shows whether it was taken.
                 sqlite3_exec(db, "CREATE TABLE prefs(\"key\" TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                                  "INSERT INTO prefs VALUES('gold', 0, 9999)", nullptr, nullptr, nullptr);
             });
         },
         "", -2, false},  // replayed: see below
        {"side files of a foreign database",
         [](auto& f, auto&) {
             OtherSaveSideFiles(f, [](sqlite3* db) {
                 // This log describes a table the store does not know, so the files are expected
                 // to be set aside and the gold to come back from the backup as 1500.
                 sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1)",
                              nullptr, nullptr, nullptr);
             });
         },
         "and restored the backup of the last cleanly closed save", 1500, true},
        {"a -wal with no database", [](auto& f, auto& p) {
             // The backup goes too, so nothing is left to restore: the gold reads as the default
             // -1, and the lone log is the one set moved aside.
             fs::remove(p);
             fs::remove(p + ".backup");
             Write(p + "-wal", std::string(4096, 'w'));
         },
         "(a -wal file without its database); moved it aside", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so files moved aside by one case are not counted in
        // the next.
        Folder folder;
        const std::string path = folder.path + "/prefs.db";
        PlayerSave(path);
        ASSERT_TRUE(fs::exists(path + ".backup"));
        c.tamper(folder.path, path);
        // Taken after the tampering and before the store opens, since opening may move or rewrite
        // the files.
        const std::string before = Read(path), wal = Read(path + "-wal");
        Log::ClearCapture();

        auto store = OpenSqlitePrefStore(path);
        // The defaults here and below differ from what PlayerSave wrote, so a lost value cannot
        // pass for a kept one.
        const int gold = store->GetInt("gold", -1);
        const int guests = store->GetInt("guests", -1);
        const float speed = store->GetFloat("speed", -1.f);
        const std::string items = store->GetString("items", "none");
        // Reading the same bad value again must not repeat its message, which the count of 1 below
        // depends on.
        for (int again = 0; again < 3; ++again) store->GetInt("gold", -1);
        if (*c.said) {
            // Adds up both levels, so the check does not fix whether the line is an error or a
            // warning, just that there is one.
            EXPECT_EQ(Lines(LogLevel::Error, c.said) + Lines(LogLevel::Warning, c.said), 1) << "said once what it did";
        }
        if (c.gold == -2) {
            // SQLite cannot tell another save's log of the same table from this save's own: it is
            // replayed. The backup of the last clean close is what is left to go back to.
            EXPECT_TRUE(gold == 9999 || gold == 1500) << gold;
        } else {
            EXPECT_EQ(gold, c.gold);
        }
        EXPECT_EQ(MovedAsideCount(folder.path), c.movedAside ? 1 : 0);
        if (c.movedAside) {
            // Moved aside exactly as found, the log included.
            for (const auto& e : fs::directory_iterator(folder.path)) {
                std::string name = e.path().string();
                if (name.find(".corrupt-") == std::string::npos) continue;
                if (name.ends_with("-wal")) {
                    // The log must match byte for byte. The "-shm" file is left out of the
                    // comparison, and the database is compared below.
                    EXPECT_EQ(Read(name), wal);
                } else if (!name.ends_with("-shm")) {
                    EXPECT_EQ(Read(name), before);
                }
            }
        } else if (c.gold != -2) {
            // Only the tampered value is lost; every other one reads as written.
            const std::string name = c.name;
            // An unknown type number makes guests read as the default without a message, as that
            // case has no fragment to look for. In the remaining cases of this branch guests is
            // still 3.
            EXPECT_EQ(guests, name.find("type number") != std::string::npos ? -1 : 3);
            EXPECT_EQ(speed, name.find("float key") != std::string::npos ? -1.f : 1.25f);
            EXPECT_EQ(items, name.find("text key") != std::string::npos ? "none" : "[1,2]");
            EXPECT_EQ(store->GetString("filler7"), std::string(100, 'x'));
        }
        // Whatever happened, the store takes writes and keeps them.
        store->SetInt("gold", 42);
        // Closes the store before the next line opens the file again, so the 42 is read back from
        // disk and not from memory.
        store.reset();
        EXPECT_EQ(OpenSqlitePrefStore(path)->GetInt("gold"), 42);
    }
}

TEST(TamperedSave, ClearingTheStoreDropsTheBackupSoNothingDeletedComesBack) {
    Folder folder;
    const std::string path = folder.path + "/prefs.db";
    PlayerSave(path);
    {
        auto store = OpenSqlitePrefStore(path);
        store->DeleteAll();
        // Checked while the store is still open: the backup must go with the clear itself and not
        // wait for the close.
        EXPECT_FALSE(fs::exists(path + ".backup"));
    }
    // With the file unreadable the store would turn to a backup. Had the old one survived, the
    // deleted gold would come back here.
    Write(path, "damaged after the clear");
    auto store = OpenSqlitePrefStore(path);
    EXPECT_FALSE(store->HasKey("gold")) << "a fresh store, not the progress from before the clear";
}

TEST(TamperedSave, AReadOnlyFolderPlaysOnFromTheSaveAndSaysOnceThatNothingIsSaved) {
    Folder folder;
    if (!MountTmpfs(folder.path, "size=4m")) GTEST_SKIP() << "no tmpfs can be mounted here (needs root): read-only case not run";
    const std::string path = folder.path + "/prefs.db";
    // Written while the mount still allows it. The remount below then makes the same folder
    // read-only with the save in place.
    PlayerSave(path);
    ASSERT_EQ(::mount("tmpfs", folder.path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m"), 0);
    Log::ClearCapture();
    {
        auto store = OpenSqlitePrefStore(path);
        EXPECT_EQ(store->GetInt("gold"), 1500) << "the saved progress, not a fresh game";
        EXPECT_EQ(store->GetFloat("speed"), 1.25f);
        EXPECT_EQ(Lines(LogLevel::Error, "cannot be written (Read-only file system); playing on from the saved progress, "
                                         "but progress will NOT be saved this run"),
                  1);
        // Ends at 1500 + 99 = 1599. A hundred writes that cannot reach the file must not add a
        // hundred lines to the log.
        for (int i = 0; i < 100; ++i) store->SetInt("gold", 1500 + i);
        store->Save();
        EXPECT_EQ(store->GetInt("gold"), 1599) << "play goes on in memory";
    }
    // Counts lines of every level after the store has closed, so neither the writes, the Save nor
    // the close may add one.
    EXPECT_EQ(Log::Captured().size(), 1u) << "nothing more is said";
    ::umount2(folder.path.c_str(), MNT_DETACH);
}

TEST(TamperedSave, AFullDiskLosesNothingAndIsReportedOnceUntilWritingWorks) {
    Folder folder;
    // A small mount of its own, so that filling it does not touch the real disk.
    if (!MountTmpfs(folder.path, "size=1m")) GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk case not run";
    const std::string path = folder.path + "/prefs.db";
    auto store = OpenSqlitePrefStore(path);
    store->SetInt("gold", 1500);
    store->SetString("old", "to be deleted");
    const std::string filler = folder.path + "/filler";
    // Writes blocks until the stream fails, which takes up the space left on the mount. The file
    // stays in place, so the disk remains full until it is removed.
    auto fill = [&] {
        std::ofstream out(filler, std::ios::binary);
        std::string block(4096, 'f');
        while (out.write(block.data(), block.size())) {
        }
    };
    Log::ClearCapture();
    fill();
    // what the game writes while the disk is full: single writes, a deletion, transactions
    for (int i = 0; i < 40; ++i) store->SetString("big" + std::to_string(i), std::string(1000, 'a' + i % 26));
    // Ends at 1600, the value that must be readable from memory while the disk is full.
    for (int i = 1; i <= 100; ++i) store->SetInt("gold", 1500 + i);
    store->DeleteKey("old");
    {
        // Committed while nothing can be written, so level 3 and speed 2.5 have to be held
        // together until there is space again.
        PrefTransaction t(*store);
        store->SetInt("level", 3);
        store->SetFloat("speed", 2.5f);
        t.Commit();
    }
    {
        PrefTransaction t(*store);
        store->SetInt("level", 99);
        // The 99 must vanish although the earlier changes are being held: level reads 3 below and
        // again after the reopen.
        t.Rollback();  // the game's own rollback stays a rollback
    }
    store->Save();
    // More than 140 failed writes, two transactions and a Save give a single line.
    EXPECT_EQ(Lines(LogLevel::Error, "progress is not being saved"), 1);
    EXPECT_EQ(Lines(LogLevel::Warning, "writing works again"), 0);
    EXPECT_EQ(store->GetInt("gold"), 1600) << "the game reads what it wrote";
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_EQ(store->GetInt("level"), 3);

    // Frees the space, so the next attempt can write what has been held back.
    fs::remove(filler);
    store->SetInt("gold", 1601);  // tries are a quarter second apart while the disk is full
    store->Save();                // a save always tries
    EXPECT_EQ(Lines(LogLevel::Warning, "writing works again"), 1) << "said once everything held is written";
    fill();
    store->SetInt("gold", 1602);
    // The capture has not been cleared since the first failure, so 2 means one line for each of
    // the two full periods.
    EXPECT_EQ(Lines(LogLevel::Error, "progress is not being saved"), 2) << "a new failure after the recovery";
    // Has to happen before the store closes, or the held 1602 would have no room to be written.
    fs::remove(filler);
    store.reset();  // the close writes what is held
    auto back = OpenSqlitePrefStore(path);
    EXPECT_EQ(back->GetInt("gold"), 1602);
    EXPECT_EQ(back->GetInt("level"), 3);
    EXPECT_EQ(back->GetFloat("speed"), 2.5f);
    EXPECT_FALSE(back->HasKey("old"));
    // Rebuilds each value by the formula used for writing. The letters repeat after 26, so big0
    // and big26 both hold a row of 'a'.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(back->GetString("big" + std::to_string(i)), std::string(1000, 'a' + i % 26)) << i;
    // Closes the database before the mount beneath it is detached.
    back.reset();
    ::umount2(folder.path.c_str(), MNT_DETACH);
}

TEST(TamperedSave, ASecondCopyOnTheSameSavePlaysWithoutSavingAndSaysSo) {
    Folder folder;
    const std::string path = folder.path + "/prefs.db";
    auto first = OpenSqlitePrefStore(path);
    first->SetInt("gold", 1000);
    Log::ClearCapture();
    // The first store stays open on purpose, as it is what holds the lock.
    auto second = OpenSqlitePrefStore(path);  // another open of the lock counts as another copy
    EXPECT_EQ(Lines(LogLevel::Error, "another copy of the game is using this save"), 1);
    EXPECT_EQ(second->GetInt("gold"), 1000) << "it plays on from the save as found";
    second->SetInt("gold", 5);
    second.reset();
    // Reads 1000 and not the 5 of the second store, so the sum is 1001. Had the 5 reached the file
    // and been read back, it would be 6.
    first->SetInt("gold", first->GetInt("gold") + 1);
    first.reset();
    EXPECT_EQ(OpenSqlitePrefStore(path)->GetInt("gold"), 1001) << "the second copy wrote nothing";
}
