/*
 * Turns lists of item names into one canonical text and uses it as the key of an ordered map, so
 * that a set of ingredients finds its products whatever order it arrives in. Registration and
 * lookup both pass through FormattingItemStr, and that shared step is what makes their keys meet.
 * The array overloads are wrappers: they write the array as text, look it up, and cut the answer
 * back into items. The failure results run together, as an unknown recipe, an empty list and an
 * unwritable item all end as an empty text or array.
 */
#include "kit/merge/MergeManager.h"
#include "platform/object/WorldLocal.h"

#include <algorithm>
#include <string_view>

#include "kit/merge/TestRecipe.h"
#include "kit/services/MyLogger.h"

namespace {
// The item text of one part of a list text: "[x]" gives x, a bare part stays as it is.
std::string_view ItemText(std::string_view part) {
    // The size test keeps a lone "[" from counting as both brackets; "[]" gives an empty text. The
    // view points into the caller's string and must not outlive it.
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') return part.substr(1, part.size() - 2);
    return part;
}

// Ordinal byte order of the item texts; bracketed parts compare by what is inside.
bool ItemLess(const std::string& a, const std::string& b) {
    std::string_view ia = ItemText(a), ib = ItemText(b);
    if (ia != ib) return ia < ib;
    return a < b;  // "[x]" and "x" side by side: keep the order fixed
}

std::string Wrap(std::string_view item) {
    std::string text(MergeManager::ITEM_DEC_STR);
    // Three is the length of "{0}", so Item1 in "[{0}]" becomes "[Item1]". The pattern must
    // contain "{0}", or replace would throw on npos.
    text.replace(text.find("{0}"), 3, item);
    return text;
}

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += MergeManager::DIVIDE_STR;
        text += Wrap(items[i]);
    }
    return text;
}
}  // namespace

MergeManager& MergeManager::Instance() {
    return WorldLocal<MergeManager>([] { return new MergeManager(); });
}

MergeManager::MergeManager() { GerneratedData(); }

void MergeManager::GerneratedData() {
    const TestRecipe recipes[] = {
        TestRecipe({TestItem::Item1, TestItem::Item2}, {TestItem::Item1, TestItem::Item2, TestItem::Item3}),
    };
    mergeDict.clear();
    // Both lists are written unsorted: the key is put in order when it is added, and the products
    // keep the order given here.
    for (const TestRecipe& r : recipes)
        AddStringDataIntoDict(FormattingItemArrToStr(r.mats, false), FormattingItemArrToStr(r.result, false));
}

void MergeManager::AddStringDataIntoDict(const std::string& itemStr, const std::string& resultStr) {
    if (itemStr.empty() || resultStr.empty()) return;
    mergeDict.emplace(FormattingItemStr(itemStr), resultStr);  // keeps the first value of a key
}

std::string MergeManager::ExchangeItem(const std::string& itemStr) const {
    if (itemStr.empty()) return "";
    // Sorting keeps brackets as they came: "[Item2],[Item1]" finds the built-in key, while
    // "Item2,Item1" becomes "Item1,Item2" and does not.
    auto it = mergeDict.find(FormattingItemStr(itemStr));
    return it == mergeDict.end() ? std::string() : it->second;
}

std::vector<std::string> MergeManager::ExchangeItem(std::vector<std::string>& itemArr) const {
    return UnformattingStrToArr(ExchangeItem(FormattingItemArrToStr(itemArr, true)));
}

std::optional<std::map<std::string, std::string>> MergeManager::SearchAllRelationRecipe(const std::string& itemStr) const {
    if (itemStr.empty()) return std::nullopt;
    std::vector<std::string> parts = FormattingItemStrToArr(itemStr);
    std::map<std::string, std::string> found;
    // An empty part, as in "Item1,", occurs in every key and so narrows nothing. No match gives an
    // empty map, distinct from the nullopt of an empty text.
    for (const auto& [key, value] : mergeDict)
        if (IsRecipeContainsAllItem(key, parts)) found.emplace(key, value);
    return found;
}

bool MergeManager::IsRecipeContainsAllItem(const std::string& recipeKey, const std::vector<std::string>& itemArr) const {
    for (const std::string& item : itemArr)
        if (recipeKey.find(item) == std::string::npos) return false;
    return true;
}

std::string MergeManager::FormattingItemStr(const std::string& itemStr) {
    std::vector<std::string> parts = FormattingItemStrToArr(itemStr);
    // Duplicates survive the sort, so an ingredient given twice makes a different key from one
    // given once.
    std::sort(parts.begin(), parts.end(), ItemLess);
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += DIVIDE_STR;
        text += parts[i];
    }
    return text;
}

std::vector<std::string> MergeManager::FormattingItemStrToArr(const std::string& itemStr) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        size_t at = itemStr.find(DIVIDE_STR, from);
        if (at == std::string::npos) {
            parts.push_back(itemStr.substr(from));
            return parts;
        }
        // "a,,b" gives "a", "" and "b"; an empty text gives one empty part.
        parts.push_back(itemStr.substr(from, at - from));
        from = at + 1;
    }
}

std::string MergeManager::FormattingItemArrToStr(std::vector<std::string>& arr, bool isSort) {
    for (const std::string& item : arr)
        if (item.find_first_of(",[]") != std::string::npos) {
            MyLogger::LogError("MergeManager: the item \"" + item +
                               "\" holds \",\", \"[\" or \"]\", which an item list text cannot carry");
            return "";
        }
    // Plain comparison agrees with ItemLess here, because the check above has let no bracket
    // through.
    if (isSort) std::sort(arr.begin(), arr.end());
    return Join(arr);
}

std::string MergeManager::FormattingItemArrToStr(const std::vector<TestItem>& arr, bool isSort) {
    std::vector<std::string> names;
    names.reserve(arr.size());
    for (TestItem item : arr) names.push_back(TestItemName(item));
    return FormattingItemArrToStr(names, isSort);
}

std::vector<std::string> MergeManager::UnformattingStrToArr(const std::string& str) {
    std::vector<std::string> items;
    for (size_t open = str.find('['); open != std::string::npos; open = str.find('[', open)) {
        // The search takes the first "]" after the "[", and an unclosed "[" ends the list with the
        // items found so far.
        size_t close = str.find(']', open + 1);
        if (close == std::string::npos) break;
        items.push_back(str.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return items;
}
