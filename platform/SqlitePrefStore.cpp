#include "platform/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/App.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
// The type column: a value keeps the type it was written with.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(\"key\" TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Resets a statement when a step is done with it, so no read transaction stays open.
struct ResetGuard {
    sqlite3_stmt* s;
    ~ResetGuard() { sqlite3_reset(s); }
};

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class SqlitePrefStore final : public PrefStore {
public:
    SqlitePrefStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}
    ~SqlitePrefStore() override {
        // Statements go before the connection; closing the last connection checkpoints the WAL.
        _has.reset();
        _get.reset();
        _set.reset();
        _delete.reset();
        _deleteAll.reset();
        _checkpoint.reset();
        sqlite3_close_v2(_db);
    }

    // The result code of the first statement that does not prepare.
    int Prepare() {
        const std::pair<Stmt*, const char*> all[] = {
            {&_has, "SELECT 1 FROM prefs WHERE \"key\" = ?1"},
            {&_get, "SELECT type, value FROM prefs WHERE \"key\" = ?1"},
            {&_set, "INSERT OR REPLACE INTO prefs(\"key\", type, value) VALUES(?1, ?2, ?3)"},
            {&_delete, "DELETE FROM prefs WHERE \"key\" = ?1"},
            {&_deleteAll, "DELETE FROM prefs"},
            {&_checkpoint, "PRAGMA wal_checkpoint(TRUNCATE)"},
        };
        for (const auto& [slot, sql] : all) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
            if (rc != SQLITE_OK) return rc;
            slot->reset(s);
        }
        return SQLITE_OK;
    }

    bool HasKey(const std::string& key) override {
        sqlite3_stmt* s = _has.get();
        ResetGuard guard{s};
        BindKey(s, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail("read", key);
        return false;
    }

    int GetInt(const std::string& key, int fallback) override {
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        if (!Find(s, key, kInt)) return fallback;
        return sqlite3_column_int(s, 1);
    }

    float GetFloat(const std::string& key, float fallback) override {
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        if (!Find(s, key, kFloat)) return fallback;
        // SQLite keeps a NaN as NULL.
        if (sqlite3_column_type(s, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(s, 1));
    }

    std::string GetString(const std::string& key, const std::string& fallback) override {
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        if (!Find(s, key, kString)) return fallback;
        const unsigned char* text = sqlite3_column_text(s, 1);
        if (!text) return "";
        return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    }

    void SetInt(const std::string& key, int value) override {
        sqlite3_stmt* s = BeginSet(key, kInt);
        sqlite3_bind_int(s, 3, value);
        Run(s, "write", key);
    }

    void SetFloat(const std::string& key, float value) override {
        sqlite3_stmt* s = BeginSet(key, kFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(value));
        Run(s, "write", key);
    }

    void SetString(const std::string& key, const std::string& value) override {
        sqlite3_stmt* s = BeginSet(key, kString);
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        Run(s, "write", key);
    }

    void DeleteKey(const std::string& key) override {
        sqlite3_stmt* s = _delete.get();
        BindKey(s, key);
        Run(s, "delete", key);
    }

    void DeleteAll() override { Run(_deleteAll.get(), "delete", "every key"); }

    void Save() override {
        // A checkpoint cannot run inside the connection's own write transaction.
        if (_depth > 0) {
            _saveAfterCommit = true;
            return;
        }
        sqlite3_stmt* s = _checkpoint.get();
        ResetGuard guard{s};
        int rc = sqlite3_step(s);
        bool complete = false;
        if (rc == SQLITE_ROW) {
            // (busy, frames in the WAL, frames checkpointed); -1 frames when not in WAL mode.
            int busy = sqlite3_column_int(s, 0);
            int frames = sqlite3_column_int(s, 1);
            complete = busy == 0 && frames == sqlite3_column_int(s, 2) && frames >= 0;
        } else {
            Log::Error("preference store " + _path + ": save failed: " + sqlite3_errmsg(_db));
        }
        // A completed checkpoint has synced the database file. Otherwise (another reader, or no WAL)
        // the committed frames are made durable where they are.
        if (!complete) {
            SyncPath(_path + "-wal", O_RDONLY);
            SyncPath(_path, O_RDONLY);
        }
        // A newly created file is only durable once its folder entry is.
        std::string folder = fs::path(_path).parent_path().string();
        SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    }

    // ---- Transactions: one SQLite write transaction for the outermost Begin/Commit pair. It is
    // taken with BEGIN IMMEDIATE, so the write lock is held from the start and no write inside can
    // meet a busy database halfway.
    void BeginTransaction() override {
        if (_depth++ > 0) return;
        _doomed = false;
        _open = Exec("BEGIN IMMEDIATE", "begin a transaction");
        // Without a transaction its writes are dropped (all or nothing) and its end reports failure.
        if (!_open) _doomed = true;
    }

    bool CommitTransaction() override {
        if (_depth == 0) {
            Log::Error("preference store " + _path + ": commit without a transaction");
            return false;
        }
        if (--_depth > 0) return !_doomed;
        bool committed = false;
        if (_open && !_doomed) {
            committed = Exec("COMMIT", "commit");
            if (!committed && !sqlite3_get_autocommit(_db)) Exec("ROLLBACK", "roll back");
        } else if (_open) {
            Exec("ROLLBACK", "roll back");
        }
        _open = false;
        _doomed = false;
        if (std::exchange(_saveAfterCommit, false)) Save();
        return committed;
    }

    void RollbackTransaction() override {
        if (_depth == 0) {
            Log::Error("preference store " + _path + ": rollback without a transaction");
            return;
        }
        _doomed = true;
        CommitTransaction();
    }

    int TransactionDepth() const override { return _depth; }

private:
    bool Exec(const char* sql, const char* what) {
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        Log::Error("preference store " + _path + ": cannot " + what + ": " + sqlite3_errmsg(_db));
        return false;
    }

    static void BindKey(sqlite3_stmt* s, const std::string& key) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    // Steps the lookup; true when the key holds a value of `type` (the row stays current).
    bool Find(sqlite3_stmt* s, const std::string& key, int type) {
        BindKey(s, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return sqlite3_column_int(s, 0) == type;
        if (rc != SQLITE_DONE) Fail("read", key);
        return false;
    }

    sqlite3_stmt* BeginSet(const std::string& key, int type) {
        sqlite3_stmt* s = _set.get();
        BindKey(s, key);
        sqlite3_bind_int(s, 2, type);
        return s;
    }

    // One statement: committed when this returns, or with the transaction it is part of. A failed
    // write dooms that transaction; a transaction that could not begin takes no writes.
    void Run(sqlite3_stmt* s, const char* what, const std::string& key) {
        ResetGuard guard{s};
        if (_depth > 0 && !_open) {
            Log::Error("preference store " + _path + ": '" + key + "' not written: its transaction could not begin");
            return;
        }
        if (sqlite3_step(s) == SQLITE_DONE) return;
        Fail(what, key);
        if (_depth > 0) _doomed = true;
    }

    void Fail(const char* what, const std::string& key) {
        Log::Error("preference store " + _path + ": cannot " + what + " '" + key + "': " + sqlite3_errmsg(_db));
    }

    sqlite3* _db;
    std::string _path;
    Stmt _has, _get, _set, _delete, _deleteAll, _checkpoint;
    int _depth = 0;                 // begun, not yet ended
    bool _open = false;             // the SQLite transaction of the outermost Begin is open
    bool _doomed = false;           // the outermost end rolls back
    bool _saveAfterCommit = false;  // Save() was asked inside the transaction
};

enum class OpenStatus { Ok, Damaged, Failed };

struct Opened {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
    std::unique_ptr<SqlitePrefStore> store;
};

// Runs one statement and collects the first column of every row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    Stmt s(raw);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!rows) continue;
        const unsigned char* text = sqlite3_column_text(raw, 0);
        rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// True when the file exists with bytes that do not start as a SQLite database. Checked before
// SQLite sees the file: opening such a file would already discard a -wal lying beside it.
bool IsForeignFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[sizeof kMagic];
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // An empty file is a fresh database; an unreadable one (a folder) is for SQLite to refuse.
    if (n <= 0) return false;
    return n < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0;
}

Opened TryOpen(const std::string& path) {
    Opened out;
    if (IsForeignFile(path)) {
        out.status = OpenStatus::Damaged;
        out.reason = "not a SQLite database";
        return out;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        out.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return out;
    }
    // Owns the connection from here on; it finalizes its statements before closing.
    auto store = std::make_unique<SqlitePrefStore>(db, path);
    sqlite3_busy_timeout(db, 1000);

    auto failed = [&](int code, std::string what) {
        out.status = IsDamage(code) ? OpenStatus::Damaged : OpenStatus::Failed;
        out.reason = std::move(what) + ": " + sqlite3_errmsg(db);
        return std::move(out);
    };

    std::vector<std::string> rows;
    if ((rc = Query(db, "PRAGMA quick_check(1)", &rows)) != SQLITE_OK) return failed(rc, "quick check");
    if (rows.empty() || rows[0] != "ok") {
        out.status = OpenStatus::Damaged;
        out.reason = "quick check failed: " + (rows.empty() ? std::string("no result") : rows[0]);
        return out;
    }

    rows.clear();
    if ((rc = Query(db, "SELECT name FROM sqlite_master", &rows)) != SQLITE_OK) return failed(rc, "schema");
    bool fresh = rows.empty();
    if (!fresh) {
        rows.clear();
        if ((rc = Query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", &rows)) != SQLITE_OK)
            return failed(rc, "schema");
        if (rows != std::vector<std::string>{"key", "type", "value"}) {
            out.status = OpenStatus::Damaged;
            out.reason = "not a preference database (no table prefs(key, type, value))";
            return out;
        }
    }

    rows.clear();
    if ((rc = Query(db, "PRAGMA journal_mode=WAL", &rows)) != SQLITE_OK) return failed(rc, "journal mode");
    if (rows.empty() || rows[0] != "wal")
        Log::Warning("preference store " + path + ": WAL journal not available, using " +
                     (rows.empty() ? std::string("the default") : rows[0]));
    if ((rc = Query(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, "synchronous mode");
    if (fresh && (rc = Query(db, kCreateTable)) != SQLITE_OK) return failed(rc, "create table");
    if ((rc = store->Prepare()) != SQLITE_OK) return failed(rc, "prepare");

    out.status = OpenStatus::Ok;
    out.store = std::move(store);
    return out;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Moves `path` and its -wal/-shm files to a name no earlier damage used. On failure `error` says why.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    char stamp[32] = "00000000000000";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);

    aside.clear();
    for (int n = 1; n <= 100000 && aside.empty(); ++n) {
        std::string candidate = path + ".corrupt-" + stamp + "-" + std::to_string(n);
        if (!Exists(candidate) && !Exists(candidate + "-wal") && !Exists(candidate + "-shm")) aside = candidate;
    }
    if (aside.empty()) {
        error = "no free name for " + path + ".corrupt-" + stamp;
        return false;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string from = path + suffix;
        if (*suffix && !Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            error = "cannot move " + from + " to " + aside + suffix + ": " + ec.message();
            return false;
        }
    }
    return true;
}
}  // namespace

std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (!folder.empty() && !App::EnsureFolder(folder)) {
        Log::Error("preference store " + path + ": its folder cannot be created; preferences are kept in memory for this run");
        return MakeMemoryPrefStore();
    }

    Opened opened = TryOpen(path);
    if (opened.status == OpenStatus::Damaged) {
        std::string aside, error;
        if (!MoveAside(path, aside, error)) {
            Log::Error("preference store " + path + " is damaged (" + opened.reason + ") and could not be moved aside (" +
                       error + "); preferences are kept in memory for this run");
            return MakeMemoryPrefStore();
        }
        Log::Error("preference store " + path + " is damaged (" + opened.reason + "); moved it aside to " + aside +
                   " and started a fresh store");
        opened = TryOpen(path);
    }
    if (opened.status != OpenStatus::Ok) {
        Log::Error("preference store " + path + " cannot be opened (" + opened.reason +
                   "); preferences are kept in memory for this run");
        return MakeMemoryPrefStore();
    }
    return std::move(opened.store);
}

std::string DefaultPrefsPath() { return App::DataFolder() + "/prefs.db"; }
