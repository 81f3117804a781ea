#include "platform/store/PrefStore.h"

#include "platform/base/Log.h"

#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace {
class MemoryPrefStore final : public PrefStore {
public:
    bool HasKey(const std::string& key) override { return _values.count(key) != 0; }

    int GetInt(const std::string& key, int fallback) override { return Get<int>(key, fallback); }
    float GetFloat(const std::string& key, float fallback) override { return Get<float>(key, fallback); }
    std::string GetString(const std::string& key, const std::string& fallback) override {
        return Get<std::string>(key, fallback);
    }

    void SetInt(const std::string& key, int value) override { Slot(key) = value; }
    void SetFloat(const std::string& key, float value) override { Slot(key) = value; }
    void SetString(const std::string& key, const std::string& value) override { Slot(key) = value; }

    void DeleteKey(const std::string& key) override {
        KeepAll();
        _values.erase(key);
    }
    void DeleteAll() override {
        KeepAll();
        _values.clear();
    }
    void Save() override {}

    // What a transaction changes is noted as it goes (a key's value before its first write, or
    // every value before a delete) and put back on a rollback; a game event's few writes to keys
    // that exist copy nothing.
    void BeginTransaction() override {
        if (_depth++ == 0) {
            _undo.clear();
            _added.clear();
            _keptAll = false;
            _doomed = false;
        }
    }
    bool CommitTransaction() override {
        if (_depth == 0) {
            Log::Error("preference store (memory): commit without a transaction");
            return false;
        }
        if (--_depth > 0) return !_doomed;
        if (_doomed) {
            if (_keptAll) {
                _values = std::move(_before);
            } else {
                for (size_t i = _undo.size(); i-- > 0;) _undo[i].first->second = std::move(_undo[i].second);
                for (const std::string& k : _added) _values.erase(k);
            }
        }
        _before.clear();
        _undo.clear();
        _added.clear();
        _keptAll = false;
        return !std::exchange(_doomed, false);
    }
    void RollbackTransaction() override {
        if (_depth == 0) {
            Log::Error("preference store (memory): rollback without a transaction");
            return;
        }
        _doomed = true;
        CommitTransaction();
    }
    int TransactionDepth() const override { return _depth; }

private:
    using Value = std::variant<int, float, std::string>;

    template <class T>
    T Get(const std::string& key, const T& fallback) const {
        auto it = _values.find(key);
        if (it == _values.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }

    using Entry = std::pair<const std::string, Value>;

    // The value of `key` to write, noting inside a transaction what it was.
    Value& Slot(const std::string& key) {
        auto it = _values.find(key);
        if (_depth == 0 || _keptAll) return it != _values.end() ? it->second : _values[key];
        if (it == _values.end()) {
            _added.push_back(key);
            return _values[key];
        }
        bool noted = false;
        for (const auto& u : _undo) noted = noted || u.first == &*it;
        if (!noted) _undo.emplace_back(&*it, it->second);
        return it->second;
    }
    // A delete inside a transaction keeps every value as it was at the start.
    void KeepAll() {
        if (_depth == 0 || _keptAll) return;
        _before = _values;
        for (size_t i = _undo.size(); i-- > 0;) _before[_undo[i].first->first] = _undo[i].second;
        for (const std::string& k : _added) _before.erase(k);
        _keptAll = true;
    }

    std::unordered_map<std::string, Value> _values;
    std::unordered_map<std::string, Value> _before;  // every value at the start, once a delete ran
    std::vector<std::pair<Entry*, Value>> _undo;      // keys written, with their values at the start
    std::vector<std::string> _added;                  // keys the transaction made
    bool _keptAll = false;
    int _depth = 0;
    bool _doomed = false;
};

// One game runs on one save at a time: the save belongs to the thread the game runs on, so two
// worlds stepping on two threads never write one store at once.
std::unique_ptr<PrefStore>& CurrentSlot() {
    thread_local std::unique_ptr<PrefStore> current = MakeMemoryPrefStore();
    return current;
}
}  // namespace

std::unique_ptr<PrefStore> MakeMemoryPrefStore() { return std::make_unique<MemoryPrefStore>(); }

namespace Prefs {
PrefStore& Current() { return *CurrentSlot(); }
void SetCurrent(std::unique_ptr<PrefStore> store) {
    CurrentSlot() = store ? std::move(store) : MakeMemoryPrefStore();
}
}  // namespace Prefs

bool PlayerPrefs::HasKey(const std::string& key) { return Prefs::Current().HasKey(key); }
int PlayerPrefs::GetInt(const std::string& key, int fallback) { return Prefs::Current().GetInt(key, fallback); }
float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    return Prefs::Current().GetFloat(key, fallback);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    return Prefs::Current().GetString(key, fallback);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Prefs::Current().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Prefs::Current().SetFloat(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Prefs::Current().SetString(key, value);
}
void PlayerPrefs::DeleteKey(const std::string& key) { Prefs::Current().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Prefs::Current().DeleteAll(); }
void PlayerPrefs::Save() { Prefs::Current().Save(); }

PrefTransaction::PrefTransaction(PrefStore& store, Durable durable) : store_(&store) {
    if (durable == Durable::WithinMostWait) store_->BeginWaitingTransaction();
    else store_->BeginTransaction();
}

PrefTransaction::~PrefTransaction() { Rollback(); }

bool PrefTransaction::Commit() {
    if (!open_) return false;
    open_ = false;
    return store_->CommitTransaction();
}

void PrefTransaction::Rollback() {
    if (!open_) return;
    open_ = false;
    store_->RollbackTransaction();
}
