/*
 * Keeps named text values in three places: a getter per registered item, an in-memory table, and
 * the preference store. Saving runs the getters and writes their text to both table and store,
 * while reading copies the store back into the table. The typed queries look only at the table, so
 * a save or a read has to come first; GetStringData goes straight to the store instead. Bracketed
 * lists are cut into views of the source text and then converted piece by piece.
 */
#include "core/GlobalDataSaver.h"

#include <string_view>

#include "kit/services/MyLogger.h"
#include "platform/object/WorldOne.h"
#include "platform/store/PrefStore.h"

namespace {
// The first registry constructed in a world, while it lives.
using TheSaver = WorldOne<GlobalDataSaver, Lifetime::FirstWins>;

void LogMissing(const std::string& key) { MyLogger::LogError("不存在键值为 " + key + " 的内容!"); }

std::string ReplaceAll(std::string text, std::string_view placeholder, const std::string& value) {
    // The search resumes behind the inserted value, so a value that itself contains the
    // placeholder is not expanded again and the loop ends. The placeholder must not be empty.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// The pieces of the bracketed content of `text`; an empty content ("[]") is the empty list.
bool Pieces(std::string_view text, char divide, std::vector<std::string_view>& out) {
    // Cleared before the match, because the RegexMatchToDivide functions ignore the result and
    // rely on an empty list when there are no brackets. The pieces are views into `text`, which
    // must outlive them.
    out.clear();
    auto content = BracketListText::Content(text);
    if (!content) return false;
    if (!content->empty()) out = BracketListText::Split(*content, divide);
    return true;
}

}  // namespace

GlobalDataSaver::GlobalDataSaver(std::string versionKey) : versionKey(std::move(versionKey)) {
    // Without a world the registry still works for whoever holds it, but Instance() will not find
    // it.
    if (World* w = World::Require(typeid(GlobalDataSaver))) TheSaver::Register(*w, this);
}

GlobalDataSaver::~GlobalDataSaver() {
    // The slot reads null from now on; the next registry constructed takes it.
    life_->alive = false;
}

GlobalDataSaver* GlobalDataSaver::Instance() {
    GlobalDataSaver* saver = TheSaver::Get();
    if (!saver) MyLogger::LogError("GlobalDataSaver 未创建！请查看LevelManager！");
    return saver;
}

// The pointer aims into the dataGetter vector, so a later registration may invalidate it. For the
// same reason a getter must not register items while a save is running it.
const GlobalDataSaver::Item* GlobalDataSaver::FindItem(const std::string& key) const {
    auto it = itemIndex.find(key);
    return it == itemIndex.end() ? nullptr : &dataGetter[it->second];
}

bool GlobalDataSaver::RegisterDataItem(const std::string& key, std::function<std::string()> getter) {
    if (FindItem(key)) {
        MyLogger::LogWarning(key + " 存在同名数据项!");
        return false;
    }
    if (key.empty()) {
        // "" names every item in the save and read operations, so an item under it could not be
        // saved or read on its own.
        MyLogger::LogWarning("GlobalDataSaver: a data item needs a non-empty key");
        return false;
    }
    if (!getter) {
        MyLogger::LogWarning("GlobalDataSaver: data item " + key + " has no value function; not registered");
        return false;
    }
    // The size is taken before the push, so it is the new item's position: the third item gets
    // index 2. Items are never removed or reordered, which keeps these indexes valid.
    itemIndex.emplace(key, dataGetter.size());
    dataGetter.push_back({key, std::move(getter)});
    return true;
}

// The key need not belong to a registered item, so the ignore list can be filled before the items
// are registered.
bool GlobalDataSaver::RegisterIgnorItem(const std::string& key) {
    for (const std::string& k : ignoreList)
        if (k == key) {
            MyLogger::LogWarning("当前忽略列表中存在 " + key + ",不能重复存储!");
            return false;
        }
    ignoreList.push_back(key);
    return true;
}

void GlobalDataSaver::ClearIgnoreItem() { ignoreList.clear(); }

// Updating the table together with the store lets the typed queries see a saved value without a
// read. Flushing is left to the caller.
void GlobalDataSaver::Store(const std::string& key, const std::string& text) {
    data[key] = text;
    PlayerPrefs::SetString(StoredKey(key), text);
}

bool GlobalDataSaver::SaveDataByStore(const std::string& key) {
    if (key.empty()) {
        PrefTransaction together;  // every item, or none of them
        for (const Item& item : dataGetter) {
            bool ignored = false;
            for (const std::string& k : ignoreList) ignored = ignored || k == item.key;
            if (ignored) continue;
            Store(item.key, item.getter());
        }
        together.Commit();
        PlayerPrefs::Save();
        return true;
    }
    bool saved = false;
    if (const Item* item = FindItem(key)) {
        // Evaluated once, so the stored and the logged text agree; a getter that throws does so
        // before this item's entry is overwritten.
        std::string text = item->getter();
        Store(key, text);
        MyLogger::Log("SaveDataSuccess==" + key + versionKey + "==>" + text);
        saved = true;
    } else {
        MyLogger::LogError(key + " 该数据项不存在!无法保存");
    }
    // Reached for an unknown key as well, so the store is saved even when the answer is false.
    PlayerPrefs::Save();
    return saved;
}

// GetStringData sees the new value at once, but the typed queries keep the old one until
// ReadDataFromStore is called for this key.
bool GlobalDataSaver::SaveDataByStoreWithValue(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(StoredKey(key), value);
    PlayerPrefs::Save();
    MyLogger::Log("SaveDataSuccessPrefsWithValue==" + key + versionKey + "==>" + value);
    return true;
}

bool GlobalDataSaver::ReadDataFromStore(const std::string& key) {
    if (!key.empty()) {
        std::string stored = StoredKey(key);
        if (!PlayerPrefs::HasKey(stored)) {
            MyLogger::LogWarning(key + " 该数据项不存在!无法读取!");
            // Returns before touching the table, so an earlier entry for this key survives;
            // reading all items instead blanks the missing ones.
            return false;
        }
        data[key] = PlayerPrefs::GetString(stored, "");
        return true;
    }
    int successes = 0, failures = 0;
    for (const Item& item : dataGetter) {
        std::string stored = StoredKey(item.key);
        if (PlayerPrefs::HasKey(stored)) {
            data[item.key] = PlayerPrefs::GetString(stored, "");
            ++successes;
        } else {
            ++failures;
            MyLogger::LogWarning("当前不存在 " + item.key + " 数据项");
            // The blank entry counts as present: GetIntData then gives -2 for unparsable text, not
            // -1 for a missing item.
            data[item.key] = "";
        }
    }
    std::string summary = ReplaceAll("读取数据完毕。当前成功读取数据 {0} 条，失败读取数据 {1} 条", "{0}", std::to_string(successes));
    MyLogger::Log(ReplaceAll(summary, "{1}", std::to_string(failures)));
    // True even if every item was missing; the counts appear only in the log.
    return true;
}

// No branch touches the in-memory table, so typed queries still answer with the old values after a
// clear.
bool GlobalDataSaver::ClearDataFromStore(const std::string& version) {
    if (version.empty()) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        return false;
    }
    int deleted = 0, failures = 0;
    PrefTransaction together;  // the version's items go together
    for (const Item& item : dataGetter) {
        // Uses the given version rather than StoredKey, which would always aim at the current one.
        // With versionKey "v2", clearing "v1" deletes "goldv1" for an item "gold" and leaves
        // "goldv2".
        std::string stored = item.key + version;
        if (PlayerPrefs::HasKey(stored)) {
            PlayerPrefs::DeleteKey(stored);
            ++deleted;
        } else {
            ++failures;
            MyLogger::LogWarning("当前不存在 " + item.key + " 数据项");
        }
    }
    together.Commit();
    std::string line = "删除 {0}数据完毕。当前成功删除数据 {1} 条，失败删除数据 {2} 条";
    line = ReplaceAll(line, "{0}", version);
    line = ReplaceAll(line, "{1}", std::to_string(deleted));
    MyLogger::Log(ReplaceAll(line, "{2}", std::to_string(failures)));
    return true;
}

bool GlobalDataSaver::ClearAllFromStore() {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    return true;
}

// A missing key and a stored empty text look the same here, and neither is logged.
std::string GlobalDataSaver::GetStringData(const std::string& key) const {
    return PlayerPrefs::GetString(StoredKey(key), "");
}

// The pointer stays valid while other keys are added, but saving or reading this key again changes
// the text behind it.
const std::string* GlobalDataSaver::DataText(const std::string& key) const {
    auto it = data.find(key);
    if (it == data.end()) {
        LogMissing(key);
        return nullptr;
    }
    return &it->second;
}

int GlobalDataSaver::GetIntData(const std::string& key) const {
    const std::string* text = DataText(key);
    // A stored "-1" gives the same result as a missing item; only the logged error tells them
    // apart.
    return text ? BracketListText::ParseInt(*text) : -1;
}

bool GlobalDataSaver::GetBooleanData(const std::string& key) const {
    const std::string* text = DataText(key);
    return text && BracketListText::ReadsTrue(*text);
}

// The pieces point into the table's text, so they must be used before that entry changes. A
// missing item was already logged by DataText and gets no second message.
bool GlobalDataSaver::ListPieces(const std::string& key, const char* warning,
                                 std::vector<std::string_view>& pieces) const {
    const std::string* text = DataText(key);
    if (!text) return false;
    if (!Pieces(*text, ',', pieces)) {
        MyLogger::LogWarning(key + warning + *text);
        return false;
    }
    return true;
}

std::vector<int> GlobalDataSaver::GetIntArrayData(const std::string& key) const {
    std::vector<std::string_view> pieces;
    if (!ListPieces(key, " 未匹配到 int 数组值，当前获取的值内容为 ", pieces)) return {};
    std::vector<int> values;
    values.reserve(pieces.size());
    // An unparsable piece keeps its position: "[3,x,5]" gives 3, -2, 5.
    for (std::string_view p : pieces) values.push_back(BracketListText::ParseInt(p));
    return values;
}

std::vector<bool> GlobalDataSaver::GetBooleanArrayData(const std::string& key) const {
    std::vector<std::string_view> pieces;
    if (!ListPieces(key, " 未匹配到 bool 数组值，当前获取的值内容为 ", pieces)) return {};
    std::vector<bool> values;
    values.reserve(pieces.size());
    for (std::string_view p : pieces) values.push_back(BracketListText::ReadsTrue(p));
    return values;
}

std::vector<std::string> GlobalDataSaver::RegexMatchToDivideString(const std::string& value, char divide) {
    std::vector<std::string_view> pieces;
    Pieces(value, divide, pieces);
    // Copied into strings, since views would dangle once the caller's `value` is gone.
    return {pieces.begin(), pieces.end()};
}

std::vector<int> GlobalDataSaver::RegexMatchToDivideIntArray(const std::string& value, char divide) {
    std::vector<std::string_view> pieces;
    // Missing brackets give an empty result without a log line, just like "[]". With the default
    // '+', "[1+2]" gives 1 and 2, while "[1,2]" stays one piece that is no integer.
    Pieces(value, divide, pieces);
    std::vector<int> values;
    values.reserve(pieces.size());
    for (std::string_view p : pieces) values.push_back(BracketListText::ParseInt(p));
    return values;
}

std::vector<bool> GlobalDataSaver::RegexMatchToDivideBooleanArray(const std::string& value, char divide) {
    std::vector<std::string_view> pieces;
    Pieces(value, divide, pieces);
    std::vector<bool> values;
    values.reserve(pieces.size());
    for (std::string_view p : pieces) values.push_back(BracketListText::ReadsTrue(p));
    return values;
}

// Text built with the default arguments can be read back by GetIntArrayData; with "+" as split it
// suits RegexMatchToDivideIntArray's default instead.
std::string GlobalDataSaver::BuildString(const std::vector<int>& arr, const std::string& split,
                                         const std::string& prefix, const std::string& outfix) {
    return BracketListText::Join(arr, split, prefix, outfix);
}

std::string GlobalDataSaver::BuildString(const std::list<int>& arr, const std::string& split,
                                         const std::string& prefix, const std::string& outfix) {
    return BracketListText::Join(arr, split, prefix, outfix);
}
