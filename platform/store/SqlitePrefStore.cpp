#include "platform/store/SqlitePrefStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/store/SqliteMemory.h"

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

std::string BackupPath(const std::string& path) { return path + ".backup"; }

void RemoveBackup(const std::string& path) {
    ::unlink(BackupPath(path).c_str());
    ::unlink((BackupPath(path) + "-new").c_str());
}

void SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A value as written, or a deletion: what a write that has not reached the file yet holds.
struct Written {
    enum Kind { Int, Float, String, Deleted } kind = Deleted;
    int i = 0;
    float f = 0;
    std::string s;
};

// Writes kept in memory, by key; `cleared` when every key went before them. The entries past
// `count` keep their storage for the next writes, so that a store which holds the same few keys
// again and again (the income between two writes to the file) allocates nothing.
struct Overlay {
    struct Entry {
        std::string key;
        Written w;
    };
    std::vector<Entry> entries;
    size_t count = 0;
    bool cleared = false;

    bool empty() const { return count == 0 && !cleared; }
    size_t size() const { return count; }
    const Entry* begin() const { return entries.data(); }
    const Entry* end() const { return entries.data() + count; }

    void Put(const std::string& key, const Written& w) {
        Entry* e = Slot(key);
        if (!e) {
            if (count == entries.size()) entries.emplace_back();
            e = &entries[count++];
            e->key.assign(key);
        }
        e->w.kind = w.kind;
        e->w.i = w.i;
        e->w.f = w.f;
        e->w.s.assign(w.s);
    }
    void Clear() {
        count = 0;
        cleared = true;
    }
    // Empty again, its storage kept.
    void Reset() {
        count = 0;
        cleared = false;
    }
    // Later writes over earlier ones.
    void Merge(const Overlay& later) {
        if (later.cleared) Clear();
        for (const Entry& e : later) Put(e.key, e.w);
    }
    // The value `key` has here: null with `known` false when the overlay does not know the key.
    const Written* Find(const std::string& key, bool& known) const {
        const Entry* e = const_cast<Overlay*>(this)->Slot(key);
        known = e || cleared;
        return e ? &e->w : nullptr;
    }

private:
    Entry* Slot(const std::string& key) {
        for (size_t i = 0; i < count; ++i)
            if (entries[i].key == key) return &entries[i];
        return nullptr;
    }
};

class SqlitePrefStore final : public PrefStore {
public:
    SqlitePrefStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}
    ~SqlitePrefStore() override {
        // A transaction still open at close is dropped, as closing the connection would.
        if (_open) Step(_rollback.get());
        _depth = 0;
        _open = false;
        _waiting = false;
        _tx.Reset();
        // Held income goes to the file first, as at every close.
        WriteLate();
        // A clean close: everything into the database file, then that file becomes the backup.
        if (_keepBackup) {
            Save();
            if (_pending.empty()) WriteBackup();
        }
        if (!_pending.empty())
            Log::Error("preference store " + _path + ": " + std::to_string(_pending.size()) +
                       " values could not be written before the game closed (" + sqlite3_errmsg(_db) + ")");
        if (_lockFd >= 0) ::close(_lockFd);
        // Statements go before the connection.
        _has.reset();
        _get.reset();
        _set.reset();
        _delete.reset();
        _deleteAll.reset();
        _checkpoint.reset();
        _begin.reset();
        _commit.reset();
        _rollback.reset();
        sqlite3_close_v2(_db);
    }

    // Set once the store opened healthy for writing; only such a store leaves a backup behind.
    void KeepBackupOnClose() { _keepBackup = true; }
    // The lock that keeps a second copy of the game off this save, released at close.
    void HoldLock(int fd) { _lockFd = fd; }

    // Every readable value into `out`, each read by its own type's rules.
    void CopyInto(PrefStore& out) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(_db, "SELECT \"key\", type, typeof(value) FROM prefs", -1, &raw, nullptr) != SQLITE_OK)
            return;
        Stmt keys(raw);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(raw, 0);
            const unsigned char* c = sqlite3_column_text(raw, 2);
            if (!k || !c) continue;
            std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
            std::string stored(reinterpret_cast<const char*>(c));
            int type = sqlite3_column_int(raw, 1);
            if (type == kInt && stored == "integer") out.SetInt(key, GetInt(key, 0));
            if (type == kFloat && stored != "text" && stored != "blob") out.SetFloat(key, GetFloat(key, 0.f));
            if (type == kString && (stored == "text" || stored == "null")) out.SetString(key, GetString(key, ""));
        }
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
            {&_begin, "BEGIN IMMEDIATE"},
            {&_commit, "COMMIT"},
            {&_rollback, "ROLLBACK"},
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
        bool known = false;
        const Written* w = Kept(key, known);
        if (known) return w && w->kind != Written::Deleted;
        sqlite3_stmt* s = _has.get();
        ResetGuard guard{s};
        BindKey(s, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail("read", key);
        return false;
    }

    int GetInt(const std::string& key, int fallback) override {
        bool known = false;
        const Written* w = Kept(key, known);
        if (known) return w && w->kind == Written::Int ? w->i : fallback;
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        if (!Find(s, key, kInt)) return fallback;
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return WrongValue(key, s, "an integer", fallback);
        // The column holds 64 bits; a value outside the int range is brought to its nearer end
        // rather than wrapped (2^31 gold must not read as a debt).
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v > INT_MAX || v < INT_MIN) {
            int near = v > INT_MAX ? INT_MAX : INT_MIN;
            WarnOnce(key, "'" + key + "' holds " + std::to_string(v) + ", outside the integer range; read as " +
                              std::to_string(near));
            return near;
        }
        return static_cast<int>(v);
    }

    float GetFloat(const std::string& key, float fallback) override {
        bool known = false;
        const Written* w = Kept(key, known);
        if (known) return w && w->kind == Written::Float ? w->f : fallback;
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        if (!Find(s, key, kFloat)) return fallback;
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
            case SQLITE_FLOAT:
            case SQLITE_INTEGER: return static_cast<float>(sqlite3_column_double(s, 1));
            default: return WrongValue(key, s, "a number", fallback);
        }
    }

    std::string GetString(const std::string& key, const std::string& fallback) override {
        bool known = false;
        const Written* w = Kept(key, known);
        if (known) return w && w->kind == Written::String ? w->s : fallback;
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        if (!Find(s, key, kString)) return fallback;
        int stored = sqlite3_column_type(s, 1);
        if (stored == SQLITE_NULL) return "";
        if (stored != SQLITE_TEXT) return WrongValue(key, s, "a text", fallback);
        const unsigned char* text = sqlite3_column_text(s, 1);
        if (!text) return "";
        return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    }

    // A write of the value the key already holds (the capped purse credited again) changes
    // nothing in the file: it is left out, and so is the commit of an event made only of such
    // writes.
    void SetInt(const std::string& key, int value) override {
        if (Keep(key, {Written::Int, value, 0, {}})) return;
        // The integers this store wrote are remembered, so the game's most frequent write (the
        // purse after each payment) is compared without a read of the file.
        auto known = _knownInts.find(key);
        if (known != _knownInts.end() && known->second == value) return;
        // A key remembered with another value is written without looking; one not remembered is
        // looked up first.
        if (known != _knownInts.end() || !Holds(key, kInt, [value](sqlite3_stmt* s) {
                return sqlite3_column_type(s, 1) == SQLITE_INTEGER && sqlite3_column_int64(s, 1) == value;
            })) {
            sqlite3_stmt* s = BeginSet(key, kInt);
            sqlite3_bind_int(s, 3, value);
            if (!Run(s, "write", key)) return KeepFailed(key, {Written::Int, value, 0, {}});
        }
        if (known != _knownInts.end()) known->second = value;
        else _knownInts.emplace(key, value);
    }

    void SetFloat(const std::string& key, float value) override {
        if (Keep(key, {Written::Float, 0, value, {}})) return;
        _knownInts.erase(key);
        const double d = static_cast<double>(value);
        if (Holds(key, kFloat, [d](sqlite3_stmt* s) {
                // Bit for bit: 0 and -0 differ; a NaN is kept as NULL.
                const int stored = sqlite3_column_type(s, 1);
                if (std::isnan(d)) return stored == SQLITE_NULL;
                if (stored != SQLITE_FLOAT) return false;
                const double was = sqlite3_column_double(s, 1);
                return std::memcmp(&was, &d, sizeof d) == 0;
            }))
            return;
        sqlite3_stmt* s = BeginSet(key, kFloat);
        sqlite3_bind_double(s, 3, d);
        if (!Run(s, "write", key)) KeepFailed(key, {Written::Float, 0, value, {}});
    }

    void SetString(const std::string& key, const std::string& value) override {
        if (Keep(key, {Written::String, 0, 0, value})) return;
        _knownInts.erase(key);
        if (Holds(key, kString, [&value](sqlite3_stmt* s) {
                if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return false;
                const void* text = sqlite3_column_blob(s, 1);
                size_t n = static_cast<size_t>(sqlite3_column_bytes(s, 1));
                return n == value.size() && (n == 0 || std::memcmp(text, value.data(), n) == 0);
            }))
            return;
        sqlite3_stmt* s = BeginSet(key, kString);
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (!Run(s, "write", key)) KeepFailed(key, {Written::String, 0, 0, value});
    }

    void DeleteKey(const std::string& key) override {
        if (Keep(key, {})) return;
        _knownInts.erase(key);
        sqlite3_stmt* s = _delete.get();
        BindKey(s, key);
        if (!Run(s, "delete", key)) KeepFailed(key, {});
    }

    void DeleteAll() override {
        _knownInts.clear();
        // Nothing deleted may come back: the backup of the last clean close goes too.
        RemoveBackup(_path);
        // Held income goes with every other value.
        if (_depth == 0) _late.Reset();
        if (_depth > 0) _tx.Clear();
        // Inside a transaction that may wait, the deletion waits with it.
        if (_waiting) return;
        if (!_pending.empty()) {
            if (_depth == 0) {
                _pending.Clear();
                Flush();
            }
            return;
        }
        if (!Run(_deleteAll.get(), "delete", "every key") && Passing()) {
            if (_depth == 0) _pending.Clear();
            else _txFailed = true;
        }
    }

    void Save() override {
        // A checkpoint cannot run inside the connection's own write transaction.
        if (_depth > 0) {
            _saveAfterCommit = true;
            return;
        }
        // Held income and what could not be written before go first; while they cannot, the
        // file stays as it is.
        WriteLate();
        if (!_pending.empty() && !Flush()) return;
        sqlite3_stmt* s = _checkpoint.get();
        ResetGuard guard{s};
        int rc = sqlite3_step(s);
        bool complete = false;
        if (rc == SQLITE_ROW) {
            // (busy, frames in the WAL, frames checkpointed); -1 frames when not in WAL mode.
            int busy = sqlite3_column_int(s, 0);
            int frames = sqlite3_column_int(s, 1);
            complete = busy == 0 && frames == sqlite3_column_int(s, 2) && frames >= 0;
            Recovered();
        } else {
            WriteFailed("save", "");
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
    // taken with BEGIN IMMEDIATE at the first write that changes the file, so the write lock is
    // held before anything is written and no write inside can meet a busy database halfway; a
    // transaction that changes nothing takes no lock and commits nothing.
    void BeginTransaction() override { Begin(false); }

    // A transaction that may wait is never written on its own: its commit adds its writes to the
    // held income (`_late`), which reaches the file in one SQLite transaction, before any other
    // write, or from WriteDue.
    void BeginWaitingTransaction() override { Begin(true); }

    bool WriteDue() override {
        if (_late.empty() || _depth > 0) return false;
        if (std::chrono::steady_clock::now() < _lateSince + kWriteAfter) return false;
        return WriteLate();
    }

    bool CommitTransaction() override {
        if (_depth == 0) {
            Log::Error("preference store " + _path + ": commit without a transaction");
            return false;
        }
        if (--_depth > 0) return !_doomed;
        if (_waiting) return CommitWaiting();
        bool committed = !_doomed;
        if (_open && !_doomed) {
            committed = Exec(_commit.get(), "commit");
            if (committed) Recovered();
            if (!committed && !sqlite3_get_autocommit(_db)) Exec(_rollback.get(), "roll back");
            if (!committed) _txFailed = true;
        } else if (_open) {
            Exec(_rollback.get(), "roll back");
        }
        // A transaction that did not commit leaves values this store no longer knows.
        if (!committed) _knownInts.clear();
        // One that the game meant to keep but that could not be written (or was held in memory
        // from the start) is kept, all of it, to be written together once writing works.
        const bool held = !_pending.empty() || _txFailed;
        if (held && !_rolledBack) _pending.Merge(_tx);
        _tx.Reset();
        _open = false;
        _doomed = false;
        _beginFailed = false;
        if (held && !_rolledBack) Flush();
        if (std::exchange(_saveAfterCommit, false)) Save();
        return committed;
    }

    void RollbackTransaction() override {
        if (_depth == 0) {
            Log::Error("preference store " + _path + ": rollback without a transaction");
            return;
        }
        _doomed = true;
        _rolledBack = true;
        CommitTransaction();
    }

    int TransactionDepth() const override { return _depth; }

private:
    // Held income is written once it is this old: a frame late, it is still well within kMostWait.
    static constexpr std::chrono::milliseconds kWriteAfter{static_cast<int>(kMostWait * 500)};

    void Begin(bool waiting) {
        if (_depth > 0) {
            ++_depth;  // nested: part of the outermost, as it was begun
            return;
        }
        // An ordinary transaction (a purchase, a level) is durable at its end, and so is all the
        // income before it.
        if (!waiting) WriteLate();
        _depth = 1;
        _waiting = waiting;
        _doomed = false;
        _beginFailed = false;
        _open = false;
        _rolledBack = false;
        _txFailed = false;
        _tx.Reset();
    }

    // The outermost end of a transaction that may wait: nothing of it is in the file yet.
    bool CommitWaiting() {
        const bool kept = !_doomed;
        if (kept && !_tx.empty()) {
            if (!_pending.empty()) {
                _pending.Merge(_tx);  // writing fails: held with the rest, written with it
            } else {
                if (_late.empty()) _lateSince = std::chrono::steady_clock::now();
                _late.Merge(_tx);
            }
        }
        _tx.Reset();
        _waiting = false;
        _open = false;
        _doomed = false;
        _beginFailed = false;
        if (std::exchange(_saveAfterCommit, false)) Save();
        else if (!_pending.empty() && std::chrono::steady_clock::now() >= _nextFlush) Flush();
        else WriteDue();
        return kept;
    }

    // The held income into the file, in one transaction; true when it wrote. When that fails it
    // is held like any other write that could not reach the file.
    bool WriteLate() {
        if (_late.empty() || _depth > 0) return false;
        if (_pending.empty()) std::swap(_pending, _late);
        else _pending.Merge(_late);
        _late.Reset();
        return Flush();
    }

    // Steps a statement that returns no rows; false when it fails.
    static bool Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    // A failure is reported like a failed write: once, until writing works again.
    bool Exec(sqlite3_stmt* s, const char* what) {
        if (Step(s)) return true;
        WriteFailed(what, "");
        return false;
    }

    // Inside a transaction, its SQLite transaction is begun before the first write. Without one its
    // writes are dropped (all or nothing) and its end reports failure.
    void OpenTransaction() {
        if (_depth == 0 || _open || _beginFailed) return;
        _open = Exec(_begin.get(), "begin a transaction");
        if (!_open) {
            _beginFailed = true;
            _doomed = true;
            _txFailed = Passing();
        }
    }

    // ---- Writes that did not reach the file. Once one fails, it and every write after it are
    // held in memory (reads see them) and written together, in one transaction, at the next write
    // outside a transaction and at each Save, until that works: only then is "writing works
    // again" said, and the file holds everything the game holds.

    // The value `key` has among the writes not yet in the file (the open transaction's first).
    const Written* Kept(const std::string& key, bool& known) const {
        known = false;
        if (_pending.empty() && _late.empty() && !_waiting) return nullptr;
        if (_depth > 0 && (_waiting || !_pending.empty())) {
            const Written* w = _tx.Find(key, known);
            if (known) return w;
        }
        if (!_pending.empty()) {
            const Written* w = _pending.Find(key, known);
            if (known) return w;
        }
        return _late.Find(key, known);
    }

    // Every write inside a transaction is noted, in case the transaction does not reach the file.
    // While writes are held, a write is held too (true); else false, for the file.
    bool Keep(const std::string& key, const Written& w) {
        // A write outside a transaction is durable at once, and so is the income before it.
        if (_depth == 0) WriteLate();
        if (_depth > 0) _tx.Put(key, w);
        if (_waiting) return true;
        if (_pending.empty()) return false;
        if (_depth == 0) {
            _pending.Put(key, w);
            // while the disk stays full, a try every quarter second is enough (a fast headless
            // run writes the purse thousands of times a second)
            if (std::chrono::steady_clock::now() >= _nextFlush) Flush();
        }
        return true;
    }

    // A write outside a transaction failed: it is held. (Inside one, the transaction fails and
    // its end holds all of it.)
    // Only a failure that passes (a full disk, the file busy or unreadable for a while) is held:
    // a write the file refuses for good (a constraint) would block every later one.
    void KeepFailed(const std::string& key, const Written& w) {
        if (!Passing()) return;
        if (_depth > 0) {
            _txFailed = true;
            return;
        }
        _pending.Put(key, w);
    }

    bool Passing() const {
        switch (sqlite3_errcode(_db) & 0xff) {
            case SQLITE_FULL:
            case SQLITE_IOERR:
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_CANTOPEN:
            case SQLITE_PROTOCOL: return true;
            default: return false;
        }
    }

    // Writes everything held in one transaction; true when it is all in the file.
    bool Flush() {
        if (_pending.empty()) return true;
        if (_depth > 0) return false;
        if (!Step(_begin.get())) {
            WriteFailed("write", "");
            _nextFlush = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            return false;
        }
        bool ok = !_pending.cleared || Step(_deleteAll.get());
        for (const auto& [key, w] : _pending) {
            if (!ok) break;
            sqlite3_stmt* s = w.kind == Written::Deleted ? _delete.get() : BeginSet(key, w.kind == Written::Int ? kInt : w.kind == Written::Float ? kFloat : kString);
            BindKey(s, key);
            if (w.kind == Written::Int) sqlite3_bind_int(s, 3, w.i);
            if (w.kind == Written::Float) sqlite3_bind_double(s, 3, static_cast<double>(w.f));
            if (w.kind == Written::String) sqlite3_bind_text(s, 3, w.s.data(), static_cast<int>(w.s.size()), SQLITE_STATIC);
            ok = Step(s);
        }
        ok = ok && Step(_commit.get());
        if (!ok) {
            WriteFailed("write", "");
            _nextFlush = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            const bool passing = Passing();
            if (!sqlite3_get_autocommit(_db)) Step(_rollback.get());
            if (!passing) {
                Log::Error("preference store " + _path + ": " + std::to_string(_pending.size()) +
                           " held values are refused by the file for good and are dropped");
                _pending.Reset();
            }
            return false;
        }
        // The file holds what was written: its integers are known again (none when it was cleared).
        if (_pending.cleared) _knownInts.clear();
        for (const auto& [key, w] : _pending) {
            if (w.kind != Written::Int) {
                _knownInts.erase(key);
            } else if (auto it = _knownInts.find(key); it != _knownInts.end()) {
                it->second = w.i;
            } else {
                _knownInts.emplace(key, w.i);
            }
        }
        _pending.Reset();
        Recovered();
        return true;
    }

    // True when `key` holds a value of `type` that `same` finds equal to the one to be written.
    // A key that cannot be read is written.
    template <class Same>
    bool Holds(const std::string& key, int type, Same&& same) {
        sqlite3_stmt* s = _get.get();
        ResetGuard guard{s};
        BindKey(s, key);
        return sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == type && same(s);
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
    bool Run(sqlite3_stmt* s, const char* what, const std::string& key) {
        ResetGuard guard{s};
        OpenTransaction();
        if (_depth > 0 && !_open) {
            Log::Error("preference store " + _path + ": '" + key + "' not written: its transaction could not begin");
            return false;
        }
        if (sqlite3_step(s) == SQLITE_DONE) {
            if (_depth == 0) Recovered();  // inside a transaction, only its commit tells
            return true;
        }
        WriteFailed(what, key);
        if (_depth > 0) _doomed = true;
        return false;
    }

    // A full disk fails every write: one line when writing starts failing, one when it works
    // again, and a new line only for a new failure after that.
    void WriteFailed(const char* what, const std::string& key) {
        _knownInts.clear();
        if (_writeFailing) return;
        _writeFailing = true;
        Log::Error("preference store " + _path + ": cannot " + what + (key.empty() ? "" : " '" + key + "'") + ": " +
                   sqlite3_errmsg(_db) +
                   "; progress is not being saved until writing works again: it is held and written then "
                   "(reported again only once writing has worked)");
    }
    void Recovered() {
        if (!_writeFailing) return;
        _writeFailing = false;
        Log::Warning("preference store " + _path + ": writing works again");
    }

    void Fail(const char* what, const std::string& key) {
        if (FirstTime(key))
            Log::Error("preference store " + _path + ": cannot " + what + " '" + key + "': " + sqlite3_errmsg(_db));
    }

    // A damaged value read every frame must not fill the log: one line per key for the life of the store.
    bool FirstTime(const std::string& key) { return _warned.insert(key).second; }
    void WarnOnce(const std::string& key, const std::string& text) {
        if (FirstTime(key)) Log::Warning("preference store " + _path + ": " + text);
    }

    template <class T>
    T WrongValue(const std::string& key, sqlite3_stmt* s, const char* wanted, T fallback) {
        static const char* const kinds[] = {"?", "an integer", "a real number", "a text", "a blob", "null"};
        int stored = sqlite3_column_type(s, 1);
        WarnOnce(key, "'" + key + "' should hold " + wanted + " but holds " + kinds[stored >= 1 && stored <= 5 ? stored : 0] +
                          "; read as the default");
        return fallback;
    }

    // The database copied whole (a consistent snapshot made by SQLite itself) to "<path>.backup",
    // through a temporary name so that a crash never leaves half a backup.
    void WriteBackup() {
        const std::string backup = BackupPath(_path), temp = backup + "-new";
        ::unlink(temp.c_str());
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(_db, "VACUUM INTO ?1", -1, &raw, nullptr) != SQLITE_OK) return;
        Stmt vacuum(raw);
        sqlite3_bind_text(raw, 1, temp.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(raw) != SQLITE_DONE) {
            Log::Warning("preference store " + _path + ": the backup could not be written: " + sqlite3_errmsg(_db));
            ::unlink(temp.c_str());
            return;
        }
        SyncPath(temp, O_RDONLY);
        if (::rename(temp.c_str(), backup.c_str()) != 0) {
            ::unlink(temp.c_str());
            return;
        }
        std::string folder = fs::path(_path).parent_path().string();
        SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    }

    sqlite3* _db;
    std::string _path;
    Stmt _has, _get, _set, _delete, _deleteAll, _checkpoint, _begin, _commit, _rollback;
    int _depth = 0;                 // begun, not yet ended
    bool _open = false;             // the SQLite transaction of the outermost Begin is open
    bool _beginFailed = false;      // it was asked for and could not begin
    bool _doomed = false;           // the outermost end rolls back
    bool _saveAfterCommit = false;  // Save() was asked inside the transaction
    bool _keepBackup = false;
    bool _writeFailing = false;
    bool _rolledBack = false;  // the outermost transaction was rolled back by the game
    bool _txFailed = false;    // a write of it could not reach the file
    Overlay _tx;               // the outermost transaction's writes
    Overlay _pending;          // writes held until they can be written
    // Income held by choice (transactions that may wait), since `_lateSince`: never at the same
    // time as `_pending`, which takes it over when it cannot be written.
    Overlay _late;
    std::chrono::steady_clock::time_point _lateSince;
    bool _waiting = false;  // the outermost transaction may wait
    int _lockFd = -1;
    std::chrono::steady_clock::time_point _nextFlush;  // no try to write what is held before this
    std::unordered_set<std::string> _warned;
    // Integer values as this store last wrote them (or found them when a write would have changed
    // nothing), own uncommitted writes included; forgotten whenever a write fails or a transaction
    // ends without its commit. The store is the only writer of its file while it is open.
    std::unordered_map<std::string, int> _knownInts;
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
    // An empty file is judged by the caller; an unreadable one (a folder) is for SQLite to refuse.
    if (n <= 0) return false;
    return n < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    uintmax_t n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

// Look: a read-only connection that can neither write nor checkpoint, so whatever it finds the
// files stay exactly as they were. Write: the store's own connection.
enum class Mode { Look, Write };

Opened TryOpen(const std::string& path, Mode mode) {
    Opened out;
    if (IsForeignFile(path)) {
        out.status = OpenStatus::Damaged;
        out.reason = "not a SQLite database";
        return out;
    }
    const bool existed = Exists(path);
    std::error_code ec;
    if (existed && !fs::is_regular_file(path, ec)) {
        out.reason = "it is not a file";
        return out;
    }
    if (existed && SizeOf(path) == 0 && SizeOf(path + "-wal") == 0) {
        // The store never leaves an empty file behind: its table is created as it opens.
        out.status = OpenStatus::Damaged;
        out.reason = "the file is empty";
        return out;
    }
    const int flags = mode == Mode::Look ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        out.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return out;
    }
    // Only an explicit checkpoint (Save, a clean close) moves the log into the file: a connection
    // that finds damage and closes must not fold a foreign log into the player's database first.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Owns the connection from here on; it finalizes its statements before closing.
    auto store = std::make_unique<SqlitePrefStore>(db, path);
    sqlite3_busy_timeout(db, 1000);

    auto failed = [&](int code, std::string what) {
        out.status = IsDamage(code) ? OpenStatus::Damaged : OpenStatus::Failed;
        out.reason = std::move(what) + ": " + sqlite3_errmsg(db);
        return std::move(out);
    };

    std::vector<std::string> rows;
    if (mode == Mode::Write) {
        // First, before anything is read: a connection that reads and then changes the journal
        // mode finds its first checkpoint refused ("database table is locked").
        if ((rc = Query(db, "PRAGMA journal_mode=WAL", &rows)) != SQLITE_OK) return failed(rc, "journal mode");
        if (rows.empty() || rows[0] != "wal")
            Log::Warning("preference store " + path + ": WAL journal not available, using " +
                         (rows.empty() ? std::string("the default") : rows[0]));
        rows.clear();
    }
    if ((rc = Query(db, "PRAGMA quick_check(1)", &rows)) != SQLITE_OK) return failed(rc, "quick check");
    if (rows.empty() || rows[0] != "ok") {
        out.status = OpenStatus::Damaged;
        out.reason = "quick check failed: " + (rows.empty() ? std::string("no result") : rows[0]);
        return out;
    }

    rows.clear();
    if ((rc = Query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", &rows)) != SQLITE_OK)
        return failed(rc, "schema");
    if (existed && rows != std::vector<std::string>{"key", "type", "value"}) {
        // Also a file whose table was dropped: the store creates it in the same opening that
        // creates the file, so a database without it was never a healthy save.
        out.status = OpenStatus::Damaged;
        out.reason = "not a preference database (no table prefs(key, type, value))";
        return out;
    }
    if (mode == Mode::Look) {
        out.status = OpenStatus::Ok;
        return out;
    }

    if ((rc = Query(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, "synchronous mode");
    if (!existed && (rc = Query(db, kCreateTable)) != SQLITE_OK) return failed(rc, "create table");
    if ((rc = store->Prepare()) != SQLITE_OK) return failed(rc, "prepare");

    out.status = OpenStatus::Ok;
    out.store = std::move(store);
    return out;
}

// Moves `path` and its -wal/-shm files, those of them that exist, to a name no earlier damage
// used. On failure `error` says why.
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
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            error = "cannot move " + from + " to " + aside + suffix + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Copies the backup of the last clean close to `path` (through a temporary name); false when
// there is none or it cannot be copied.
bool RestoreBackup(const std::string& path) {
    const std::string backup = BackupPath(path);
    if (!Exists(backup) || Exists(path)) return false;
    const std::string temp = path + ".restoring";
    std::error_code ec;
    fs::copy_file(backup, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// A new store is made whole under a temporary name and then renamed into place, so that a crash
// while it is made never leaves a half-made file (an empty one, or one without its table) that
// the next start would have to take for damage.
bool CreateFresh(const std::string& path, std::string& why) {
    const std::string temp = path + ".new-" + std::to_string(::getpid());
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((temp + suffix).c_str());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    why = rc == SQLITE_OK ? "" : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) {
        SyncPath(temp, O_RDONLY);
        if (::rename(temp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    }
    if (!why.empty()) {
        for (const char* suffix : {"", "-journal"}) ::unlink((temp + suffix).c_str());
        return false;
    }
    std::string folder = fs::path(path).parent_path().string();
    SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return true;
}

// Why the store cannot write at `path`, or "" when it can.
std::string WhyNotWritable(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK) != 0) return "the folder " + folder + " cannot be written (" + std::strerror(errno) + ")";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string file = path + suffix;
        if (Exists(file) && ::access(file.c_str(), W_OK) != 0)
            return file + " cannot be written (" + std::strerror(errno) + ")";
    }
    return "";
}

// The save where nothing can be written: its values (or, when it is damaged, its backup's) are
// read from a copy in a temporary folder, so nothing at `path` is touched, and play goes on in
// memory. One line says so.
std::unique_ptr<PrefStore> OpenReadOnly(const std::string& path, const std::string& why) {
    std::unique_ptr<PrefStore> memory = MakeMemoryPrefStore();
    std::string readFrom, damage;
    for (const std::string& candidate : {path, BackupPath(path)}) {
        if (!Exists(candidate)) continue;
        std::string scratch = (fs::temp_directory_path() / "salon-prefs-read-XXXXXX").string();
        if (!mkdtemp(scratch.data())) break;
        const std::string copy = scratch + "/prefs.db";
        std::error_code ec;
        fs::copy_file(candidate, copy, ec);
        if (!ec && candidate == path && Exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
        if (!ec) {
            Opened opened = TryOpen(copy, Mode::Write);
            if (opened.status == OpenStatus::Ok) {
                opened.store->CopyInto(*memory);
                readFrom = candidate;
            } else if (damage.empty()) {
                damage = opened.reason;
            }
        }
        fs::remove_all(scratch, ec);
        if (!readFrom.empty()) break;
    }
    std::string what;
    if (readFrom == path) {
        what = "playing on from the saved progress";
    } else if (!readFrom.empty()) {
        what = (damage.empty() ? std::string("the save is missing") : "the save is damaged (" + damage + ")") +
               "; playing on from the backup of the last cleanly closed save";
    } else if (!damage.empty()) {
        what = "the save is damaged (" + damage + ") and has no usable backup; playing from the start";
    } else {
        what = "there is no saved progress; playing from the start";
    }
    Log::Error("preference store " + path + ": " + why + "; " + what + ", but progress will NOT be saved this run");
    return memory;
}
// The lock that gives one copy of the game its save: an exclusive flock on "<path>.lock", held
// while the store is open (the kernel drops it with the process, however that ends).
struct SaveLock {
    int fd = -1;
    ~SaveLock() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// False with `why` when another process holds the save's lock. A lock file that cannot be made
// (the folder was checked writable) takes no lock: play goes on as before.
bool TakeLock(const std::string& path, SaveLock& lock, std::string& why) {
    lock.fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (lock.fd < 0) return true;
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return true;
    why = "another copy of the game is using this save (it holds " + path + ".lock)";
    return false;
}
}  // namespace

std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path) {
    // Before SQLite's first use: its memory recycled, so that play allocates nothing.
    SqliteMemory::Install();
    std::string folder = fs::path(path).parent_path().string();
    if (!folder.empty() && !App::EnsureFolder(folder)) {
        Log::Error("preference store " + path + ": its folder cannot be created (" + std::strerror(errno) +
                   "); preferences are kept in memory for this run and will not be saved");
        return MakeMemoryPrefStore();
    }
    if (std::string why = WhyNotWritable(path); !why.empty()) return OpenReadOnly(path, why);
    // One game per save: a second copy plays on from the save as it finds it, without saving.
    SaveLock lock;
    if (std::string why; !TakeLock(path, lock, why)) return OpenReadOnly(path, why);

    // Damage is judged on the files as found; what is moved aside is exactly what was there.
    bool restored = false;
    auto recover = [&](const std::string& reason) -> bool {
        std::string aside, error;
        if (!MoveAside(path, aside, error)) {
            Log::Error("preference store " + path + " is damaged (" + reason + ") and could not be moved aside (" +
                       error + "); preferences are kept in memory for this run and will not be saved");
            return false;
        }
        restored = !restored && RestoreBackup(path);
        Log::Error("preference store " + path + " is damaged (" + reason + "); moved it aside to " + aside +
                   (restored ? " and restored the backup of the last cleanly closed save"
                             : " and started a fresh store"));
        return true;
    };

    if (Exists(path)) {
        Opened look = TryOpen(path, Mode::Look);
        if (look.status == OpenStatus::Damaged && !recover(look.reason)) return MakeMemoryPrefStore();
    } else if (SizeOf(path + "-wal") > 0) {
        // A log without its database belongs to no save this store could open; a fresh file would
        // replay it.
        if (!recover("a -wal file without its database")) return MakeMemoryPrefStore();
    }

    auto open = [&] {
        Opened o;
        if (std::string why; !Exists(path) && !CreateFresh(path, why)) {
            o.reason = "a new store cannot be made: " + why;
            return o;
        }
        return TryOpen(path, Mode::Write);
    };
    Opened opened = open();
    for (int again = 0; opened.status == OpenStatus::Damaged && again < 2; ++again) {
        std::string reason = opened.reason;
        opened.store.reset();  // closes without a checkpoint
        if (!recover(reason)) return MakeMemoryPrefStore();
        opened = open();
    }
    if (opened.status != OpenStatus::Ok) {
        Log::Error("preference store " + path + " cannot be opened (" + opened.reason +
                   "); preferences are kept in memory for this run and will not be saved");
        return MakeMemoryPrefStore();
    }
    opened.store->KeepBackupOnClose();
    opened.store->HoldLock(lock.Release());
    return std::move(opened.store);
}

std::string DefaultPrefsPath() { return App::DataFolder() + "/prefs.db"; }
