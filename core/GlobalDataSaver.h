// The kit's registry of named data items: each item is registered with a function yielding its
// current value as text; the registry saves the items to the preference store under
// item key + versionKey (no product-name prefix), reads them back into an in-memory table and answers
// typed queries from that table. Array values use the bracketed list text "[a,b,c]".
// Main thread only.
#pragma once
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/BracketListText.h"
#include "platform/object/Object.h"

class GlobalDataSaver {
public:
    // The bracket read rule; the readers apply it in code (see BracketListText).
    static constexpr const char* pattern = R"((?is)(?<=\[)(.*)(?=\]))";

    explicit GlobalDataSaver(std::string versionKey);
    ~GlobalDataSaver();
    GlobalDataSaver(const GlobalDataSaver&) = delete;
    GlobalDataSaver& operator=(const GlobalDataSaver&) = delete;

    // The first registry constructed in the current world (while it lives); logs an error and gives
    // null when there is none.
    static GlobalDataSaver* Instance();
    // Read null by the world's slot once this registry is gone.
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

    // False with a warning for a key already registered (or an empty key or getter, which could
    // never be saved on its own).
    bool RegisterDataItem(const std::string& key, std::function<std::string()> getter);
    bool RegisterIgnorItem(const std::string& key);
    void ClearIgnoreItem();

    // "" saves every registered item not in the ignore list, in registration order; a key saves that
    // item whatever the ignore list says. Both end with an explicit save of the store. A getter that
    // throws propagates to the caller; items stored before it in the same call stay stored.
    bool SaveDataByStore(const std::string& key = "");
    // Stores `value` under key + versionKey, registered or not; the in-memory table is not touched.
    bool SaveDataByStoreWithValue(const std::string& key, const std::string& value);
    // "" reads every registered item (a missing one reads as ""); a key reads that one.
    bool ReadDataFromStore(const std::string& key = "");
    // "" deletes EVERY key of the store (the game's progress included) and answers false; another
    // version deletes item key + version of each registered item, so old versions can be removed.
    bool ClearDataFromStore(const std::string& version);
    // Deletes every key of the store.
    bool ClearAllFromStore();

    // Straight from the store: the text under key + versionKey, or "".
    std::string GetStringData(const std::string& key) const;
    // From the in-memory table: -1 (with an error) when the item was never saved or read, -2 when
    // its text is not a 32-bit integer.
    int GetIntData(const std::string& key) const;
    // The ","-separated pieces of the bracketed text; "[]" is the empty list.
    std::vector<int> GetIntArrayData(const std::string& key) const;
    bool GetBooleanData(const std::string& key) const;
    std::vector<bool> GetBooleanArrayData(const std::string& key) const;
    // Pieces read as the enumeration's underlying integers; a piece that does not parse gives
    // `defaultValue`.
    template <class E>
    std::vector<E> GetEnumArrayData(const std::string& key, E defaultValue) const;

    // The bracketed content of `value` split at `divide`; the brackets are required.
    static std::vector<std::string> RegexMatchToDivideString(const std::string& value, char divide = ',');
    static std::vector<int> RegexMatchToDivideIntArray(const std::string& value, char divide = '+');
    static std::vector<bool> RegexMatchToDivideBooleanArray(const std::string& value, char divide = '+');
    template <class E>
    static std::vector<E> RegexMatchToDivideEnumArray(const std::string& value, E defaultValue, char divide = '+');

    // prefix + the elements in decimal joined by split + outfix: {1, 2, 3} gives "[1,2,3]".
    static std::string BuildString(const std::vector<int>& arr, const std::string& split = ",",
                                   const std::string& prefix = "[", const std::string& outfix = "]");
    static std::string BuildString(const std::list<int>& arr, const std::string& split = ",",
                                   const std::string& prefix = "[", const std::string& outfix = "]");

    // The in-memory table: item key -> the text last saved or read.
    const std::unordered_map<std::string, std::string>& SaveData() const { return data; }

private:
    struct Item {
        std::string key;
        std::function<std::string()> getter;
    };
    const Item* FindItem(const std::string& key) const;
    std::string StoredKey(const std::string& key) const { return key + versionKey; }
    // The item's text in the table; null with the missing-item error when it has none.
    const std::string* DataText(const std::string& key) const;
    // The pieces of an item's bracketed text; false (with `warning` + text) when it has no list.
    bool ListPieces(const std::string& key, const char* warning, std::vector<std::string_view>& pieces) const;
    void Store(const std::string& key, const std::string& text);

    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();

    std::string versionKey;
    std::vector<Item> dataGetter;  // registration order
    std::unordered_map<std::string, size_t> itemIndex;
    std::unordered_map<std::string, std::string> data;
    std::vector<std::string> ignoreList;
};

template <class E>
std::vector<E> GlobalDataSaver::GetEnumArrayData(const std::string& key, E defaultValue) const {
    static_assert(std::is_enum_v<E>);
    std::vector<std::string_view> pieces;
    if (!ListPieces(key, " 未匹配到 enum 数组值，当前获取的值内容为 ", pieces)) return {};
    std::vector<E> values;
    values.reserve(pieces.size());
    for (std::string_view p : pieces) {
        auto v = BracketListText::TryParseInt(p);
        values.push_back(v ? static_cast<E>(*v) : defaultValue);
    }
    return values;
}

template <class E>
std::vector<E> GlobalDataSaver::RegexMatchToDivideEnumArray(const std::string& value, E defaultValue, char divide) {
    static_assert(std::is_enum_v<E>);
    std::vector<E> values;
    for (const std::string& p : RegexMatchToDivideString(value, divide)) {
        auto v = BracketListText::TryParseInt(p);
        values.push_back(v ? static_cast<E>(*v) : defaultValue);
    }
    return values;
}
