// The table of merge recipes (one per world): a set of ingredient items, written as one item list
// text, maps to the item list text of what they merge into. An item list text writes each item as
// "[item]" and joins them with "," ("[Item1],[Item2]"); item texts may not contain ",", "[" or "]".
//
// Ordering: wherever items are sorted, they are ordered ascending by the ordinal byte order of the
// item texts themselves (std::string comparison, brackets not counted), so "Item1" < "Item10" <
// "Item2" whether the items arrive bare or bracketed. Registration and lookup use the same order.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/merge/TestItem.h"

class MergeManager {
public:
    static constexpr char DIVIDE_STR = ',';
    static constexpr const char* ITEM_DEC_STR = "[{0}]";

    // Created on first use with the built-in recipe [Item1],[Item2] -> [Item1],[Item2],[Item3].
    static MergeManager& Instance();

    // Recipe key (ingredients, sorted) -> recipe value (products, in the order given).
    std::map<std::string, std::string> mergeDict;

    // Registers a recipe; empty texts and a key already registered are ignored (the first wins).
    // The key is stored normalised (FormattingItemStr), so a recipe given out of order is found.
    void AddStringDataIntoDict(const std::string& itemStr, const std::string& resultStr);
    // The value for an ingredient list text in any order, or "".
    std::string ExchangeItem(const std::string& itemStr) const;
    // The products for ingredient item texts; sorts the caller's array in place.
    std::vector<std::string> ExchangeItem(std::vector<std::string>& itemArr) const;
    std::vector<std::string> ExchangeItem(std::vector<std::string>&& itemArr) const { return ExchangeItem(itemArr); }
    // Every recipe whose key contains each ","-separated part of `itemStr` (substring match:
    // the bare text "Item1" also matches "[Item10]"); nothing for an empty text.
    std::optional<std::map<std::string, std::string>> SearchAllRelationRecipe(const std::string& itemStr) const;
    // True when each element occurs in `recipeKey` as a substring (case-sensitive); true for none.
    bool IsRecipeContainsAllItem(const std::string& recipeKey, const std::vector<std::string>& itemArr) const;

    // The parts of `itemStr` sorted and joined again with ",".
    static std::string FormattingItemStr(const std::string& itemStr);
    // `itemStr` split at every ",", empty parts included.
    static std::vector<std::string> FormattingItemStrToArr(const std::string& itemStr);
    // The item list text of `arr` (sorted in place first when `isSort`). An item text holding ",",
    // "[" or "]" cannot be written: the result is "" with an error.
    static std::string FormattingItemArrToStr(std::vector<std::string>& arr, bool isSort = true);
    static std::string FormattingItemArrToStr(std::vector<std::string>&& arr, bool isSort = true) {
        return FormattingItemArrToStr(arr, isSort);
    }
    static std::string FormattingItemArrToStr(const std::vector<TestItem>& arr, bool isSort = true);
    // The text inside each pair of square brackets, in order; "" gives no items.
    static std::vector<std::string> UnformattingStrToArr(const std::string& str);

private:
    MergeManager();
    void GerneratedData();
};
