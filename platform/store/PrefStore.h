// The persistent preference store: values of type int, float or string under text keys. A value
// keeps the type it was written with; a read of another type gives the caller's fallback.
// Game code goes through the static front `PlayerPrefs`, which serves the process-wide current store.
#pragma once
#include <memory>
#include <string>

class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual bool HasKey(const std::string& key) = 0;
    // Each read gives `fallback` when the key is missing or holds a value of another type.
    virtual int GetInt(const std::string& key, int fallback = 0) = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.f) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") = 0;

    // A write replaces any earlier value under the key, whatever its type.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Makes every value written so far durable against a power loss (a store on disk already keeps
    // each write safe from a crash of the program once the write returns). Asked inside a
    // transaction, it happens when the outermost transaction has committed.
    virtual void Save() = 0;

    // ---- Transactions: what one game event writes is kept as one, all or nothing.
    // Begin/Commit pairs nest and are counted; only the outermost Commit makes the writes durable
    // (until then a crash loses all of them together, and a reader opening the file sees none).
    // Reads inside see the transaction's own writes. A write that fails inside, a Begin that cannot
    // start, or a Rollback at any depth dooms the whole transaction: the outermost end rolls every
    // write of it back and Commit returns false. Commit or Rollback without a Begin is refused
    // with a log line. A store on disk whose transaction failed for a passing reason (a full disk,
    // the file busy) holds all of it in memory, readable, and writes it whole once writing works.
    virtual void BeginTransaction() = 0;
    // True when this end committed (or, nested, when the transaction is still sound).
    virtual bool CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;
    // Begun and not yet ended transactions (0 outside any).
    virtual int TransactionDepth() const = 0;

    // ---- Writes that may wait (the game's income): a transaction begun this way is kept whole,
    // all or nothing, like any other, but a store on disk may hold it in memory after its commit,
    // for at most kMostWait, before it is durable. Every read sees it at once; the next write
    // outside a transaction, the next transaction begun the ordinary way, DeleteAll, Save and
    // closing the store make it durable first, and WriteDue (called once a frame) does when it
    // is due. Nested inside another transaction it is part of that one. A store that keeps
    // nothing in memory makes it durable at its commit, as any other.
    static constexpr double kMostWait = 1.0;  // seconds
    virtual void BeginWaitingTransaction() { BeginTransaction(); }
    // Makes the held writes durable once the oldest of them has waited long enough that the next
    // frame could pass kMostWait; true when it wrote.
    virtual bool WriteDue() { return false; }
};

// A store that lives and dies with the process (tests, and the fallback when no file can be used).
std::unique_ptr<PrefStore> MakeMemoryPrefStore();

namespace Prefs {
// The store game code on this thread reads and writes; a memory store until one is set.
PrefStore& Current();
// Replaces this thread's store (a null pointer gives a fresh memory store).
void SetCurrent(std::unique_ptr<PrefStore> store);
}  // namespace Prefs

// Static front over Prefs::Current(), what game code calls.
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

// One transaction on a store for a scope: begun at construction, rolled back at destruction unless
// committed (an exception or an early return keeps the store as it was before the scope).
class PrefTransaction {
public:
    // Durable when the commit returns, or (income) within PrefStore::kMostWait of it.
    enum class Durable { AtCommit, WithinMostWait };
    explicit PrefTransaction(PrefStore& store = Prefs::Current(), Durable durable = Durable::AtCommit);
    explicit PrefTransaction(Durable durable) : PrefTransaction(Prefs::Current(), durable) {}
    ~PrefTransaction();
    // Ends the transaction; false when it was doomed and rolled back. Later calls do nothing.
    bool Commit();
    void Rollback();

    PrefTransaction(const PrefTransaction&) = delete;
    PrefTransaction& operator=(const PrefTransaction&) = delete;

private:
    PrefStore* store_;
    bool open_ = true;
};
