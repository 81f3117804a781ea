// Transactions of the preference store: all or nothing, counted nesting, rollback on failure, and
// what a reader of the file sees before and after the outermost commit.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"

namespace fs = std::filesystem;

namespace {
// Runs one contract against two kinds of store, in memory and SQLite, then SQLite-only cases about
// what the database file holds. The parameterized fixture seeds three keys outside a transaction,
// so a test can change them and compare with the seeded values afterwards. Durability is judged
// through a separate read-only connection, because the store itself sees its own uncommitted
// writes. Failures come from outside the store: a trigger, a foreign write lock, a killed child
// process. Log capture is cleared before each test, so message checks see that test's lines.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp rewrites the six X characters in place, so it needs a writable buffer; path is
        // set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "salon-tx-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(path, ec);
    }
};

// What another connection (a later launch) reads under `key`, or "-" when the key is absent.
std::string ReadFromFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    // "?" stays when the file cannot be opened or the query prepared, which keeps a broken read
    // apart from an absent key.
    std::string out = "?";
    // Read-only without the create flag: a missing file fails here instead of springing up empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE \"key\" = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            int rc = sqlite3_step(s);
            out = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "-";
        }
        sqlite3_finalize(s);
    }
    // SQLite can hand out a handle even when opening fails, so the close runs on both paths. The
    // statement must be finalized first, or the close is refused as busy.
    sqlite3_close(db);
    return out;
}

class PrefTransactionContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Log::ClearCapture();
        store = GetParam() ? OpenSqlitePrefStore(path()) : MakeMemoryPrefStore();
        store->SetInt("gold", 100);
        store->SetInt("level", 1);
        store->SetString("name", "before");
    }
    std::string path() const { return dir.path + "/prefs.db"; }
    void ExpectBefore() {
        EXPECT_EQ(store->GetInt("gold"), 100);
        EXPECT_EQ(store->GetInt("level"), 1);
        EXPECT_EQ(store->GetString("name"), "before");
        EXPECT_FALSE(store->HasKey("new"));
    }
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder is removed.
    TempDir dir;
    std::unique_ptr<PrefStore> store;
};

INSTANTIATE_TEST_SUITE_P(Stores, PrefTransactionContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST_P(PrefTransactionContract, NestedPairsCommitOnceAtTheOutermostEnd) {
    store->BeginTransaction();
    store->SetInt("level", 2);
    store->BeginTransaction();
    store->SetInt("gold", 80);
    store->SetFloat("new", 0.5f);
    EXPECT_EQ(store->TransactionDepth(), 2);
    // The inner commit only steps back to the outer level, so its success says nothing yet about
    // the file.
    EXPECT_TRUE(store->CommitTransaction());
    // Inside, reads see the transaction's own writes.
    EXPECT_EQ(store->GetInt("gold"), 80);
    if (GetParam()) {
        // The other connection sees the last committed state: level is still the 1 from SetUp,
        // though the store already reads 2.
        EXPECT_EQ(ReadFromFile(path(), "level"), "1") << "an inner commit must not make anything durable";
    }
    EXPECT_TRUE(store->CommitTransaction());
    EXPECT_EQ(store->TransactionDepth(), 0);
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_EQ(store->GetInt("gold"), 80);
    if (GetParam()) {
        EXPECT_EQ(ReadFromFile(path(), "level"), "2");
        EXPECT_EQ(ReadFromFile(path(), "gold"), "80");
    }
}

TEST_P(PrefTransactionContract, RollbackAtAnyDepthUndoesEveryWriteOfTheTransaction) {
    // Outer rollback, with writes, a delete and a delete-all inside.
    store->BeginTransaction();
    store->SetInt("gold", 0);
    store->SetFloat("new", 1.f);
    store->DeleteKey("name");
    // Runs after the other changes, so the undo must bring gold back to 100, not to the 0 it held
    // when this ran, and must leave "new" absent although it existed by then.
    store->DeleteAll();
    store->RollbackTransaction();
    ExpectBefore();

    // An inner rollback dooms the outer transaction: its commit reports the failure.
    store->BeginTransaction();
    store->SetInt("level", 5);
    store->SetInt("new", 3);
    store->BeginTransaction();
    store->SetInt("gold", 1);
    store->SetInt("level", 6);  // written twice: the value from before the first write comes back
    store->RollbackTransaction();
    // Written after the inner rollback but before the outer end, so it still belongs to the doomed
    // transaction and must vanish too.
    store->SetString("name", "after");
    EXPECT_FALSE(store->CommitTransaction());
    ExpectBefore();
    EXPECT_EQ(store->TransactionDepth(), 0);

    // The next transaction starts sound.
    store->BeginTransaction();
    store->SetInt("gold", 7);
    EXPECT_TRUE(store->CommitTransaction());
    EXPECT_EQ(store->GetInt("gold"), 7);
}

// A value written again after the write was undone (a rollback, a delete, another type in
// between) is written again, and a later reader sees it.
TEST_P(PrefTransactionContract, AWriteRepeatedAfterItWasUndoneIsWrittenAgain) {
    store->BeginTransaction();
    store->SetInt("gold", 90);
    store->RollbackTransaction();
    store->SetInt("gold", 90);
    EXPECT_EQ(store->GetInt("gold"), 90);

    store->DeleteKey("level");
    store->SetInt("level", 1);
    EXPECT_EQ(store->GetInt("level"), 1);

    store->SetString("gold", "ninety");
    store->SetInt("gold", 90);
    EXPECT_EQ(store->GetInt("gold"), 90);

    store->DeleteAll();
    store->SetInt("gold", 90);
    EXPECT_EQ(store->GetInt("gold"), 90);
    if (GetParam()) {
        store.reset();  // closed: what the next launch reads
        auto reopened = OpenSqlitePrefStore(path());
        EXPECT_EQ(reopened->GetInt("gold"), 90);
        EXPECT_EQ(reopened->GetInt("level", -1), -1);
    }
}

TEST_P(PrefTransactionContract, ScopeGuardRollsBackUnlessCommittedAndEndsWithoutBeginAreRefused) {
    {
        PrefTransaction tx(*store);
        store->SetInt("gold", 5);
    }
    ExpectBefore();
    {
        PrefTransaction tx(*store);
        store->SetInt("gold", 6);
        EXPECT_TRUE(tx.Commit());
        EXPECT_FALSE(tx.Commit()) << "a second end does nothing";
    }
    // The 6 survives the guard's destructor: once committed, leaving the scope must not roll back.
    EXPECT_EQ(store->GetInt("gold"), 6);

    // No level is open here. Both ends must leave the depth at 0; a negative depth would throw off
    // the count for the next begin.
    EXPECT_FALSE(store->CommitTransaction());
    store->RollbackTransaction();
    EXPECT_EQ(store->TransactionDepth(), 0);
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "commit without a transaction"));
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "rollback without a transaction"));
    EXPECT_EQ(store->GetInt("gold"), 6);
}

// Opens no store and seeds nothing, since the kill test must open the file in the child process
// only.
class SqliteTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Log::ClearCapture();
    }
    std::string path() const { return dir.path + "/prefs.db"; }
    TempDir dir;
};

TEST_F(SqliteTransactionTest, AWriteThatFailsInsideRollsTheWholeTransactionBack) {
    auto store = OpenSqlitePrefStore(path());
    store->SetInt("gold", 100);
    // Another program's rule on the file makes one key unwritable.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        // A trigger is part of the file's schema, so it also fires for the store's connection.
        // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so
        // undoing gold is up to the store.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.\"key\" = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    store->BeginTransaction();
    store->SetInt("gold", 50);
    store->SetInt("bad", 1);
    // Comes after the refused write and is valid by itself, yet it must be lost with the rest.
    store->SetInt("level", 2);
    EXPECT_FALSE(store->CommitTransaction());
    EXPECT_EQ(store->GetInt("gold"), 100);
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_EQ(ReadFromFile(path(), "gold"), "100");
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "cannot write 'bad'"));
}

TEST_F(SqliteTransactionTest, ABeginThatCannotStartTakesNoWritesAndReportsFailure) {
    auto store = OpenSqlitePrefStore(path());
    store->SetInt("gold", 100);
    // A second program holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->BeginTransaction();
    store->SetInt("gold", 50);
    EXPECT_FALSE(store->CommitTransaction()) << "nothing of it reached the file";
    EXPECT_EQ(ReadFromFile(path(), "gold"), "100");
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "cannot begin a transaction"));
    // a busy file passes: the event is held whole and written once the file can be written
    EXPECT_EQ(store->GetInt("gold"), 50);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->Save();
    EXPECT_EQ(ReadFromFile(path(), "gold"), "50");
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Warning, "writing works again"));
}

// An event whose writes change nothing needs no write lock: it commits while another program holds
// one. Once a write changes something, the begin is asked for and the whole event fails with it.
TEST_F(SqliteTransactionTest, AnEventThatChangesNothingCommitsWithoutTheWriteLock) {
    auto store = OpenSqlitePrefStore(path());
    store->SetInt("gold", 100);
    store->SetString("name", "kept");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PrefTransaction event(*store);
        store->SetInt("gold", 100);
        store->SetString("name", "kept");
        EXPECT_TRUE(event.Commit());
    }
    EXPECT_FALSE(Log::CapturedContains(LogLevel::Error, "preference store"));
    {
        PrefTransaction event(*store);
        store->SetInt("gold", 100);
        store->SetInt("gold", 90);
        store->SetString("name", "changed");
        EXPECT_FALSE(event.Commit());
    }
    EXPECT_EQ(ReadFromFile(path(), "gold"), "100") << "nothing of the event is in the file";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "cannot begin a transaction"));
    store->Save();  // held whole, and written whole once the file is free
    EXPECT_EQ(ReadFromFile(path(), "gold"), "90");
    EXPECT_EQ(store->GetString("name"), "changed");
}

TEST_F(SqliteTransactionTest, KillInsideATransactionLosesAllOfItAndKeepsWhatWasCommitted) {
    // Fork before any database is open: a SQLite connection must not be carried into a child
    // process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = OpenSqlitePrefStore(path());
        store->BeginTransaction();
        store->SetInt("level", 2);
        store->SetInt("gold", 80);
        store->CommitTransaction();
        store->BeginTransaction();
        store->SetInt("level", 3);
        store->SetInt("gold", 10);
        store->Save();  // deferred to the commit that never comes
        // SIGKILL cannot be caught, so no destructor, rollback or close runs and the file is left
        // as a crash would leave it.
        kill(getpid(), SIGKILL);
        // Reached only if the kill failed; a normal exit then makes the WIFSIGNALED check fail.
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto reopened = OpenSqlitePrefStore(path());
    EXPECT_EQ(reopened->GetInt("level"), 2);
    EXPECT_EQ(reopened->GetInt("gold"), 80);
}

TEST_F(SqliteTransactionTest, SaveAskedInsideHappensAfterTheCommit) {
    auto store = OpenSqlitePrefStore(path());
    store->BeginTransaction();
    store->SetInt("gold", 42);
    store->Save();
    EXPECT_TRUE(store->CommitTransaction());
    EXPECT_FALSE(Log::CapturedContains(LogLevel::Error, "save failed"));
    // The checkpoint moved the commit into the database file itself.
    std::error_code ec;
    // Checked while the store is open, because closing the last connection normally deletes the
    // log. A missing log would fail too: file_size then returns the largest value, not 0.
    EXPECT_EQ(fs::file_size(path() + "-wal", ec), 0u);
    EXPECT_EQ(ReadFromFile(path(), "gold"), "42");
}
}  // namespace
