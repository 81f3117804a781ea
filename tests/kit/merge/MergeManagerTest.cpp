// Merge recipes over item list texts. The manager belongs to a world: each test makes its own.
#include <gtest/gtest.h>

#include "kit/merge/MergeManager.h"
#include "kit/merge/TestItem.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/World.h"

namespace {
using Items = std::vector<std::string>;
// The key lists its ingredients in sorted order, the form under which recipes are stored. The
// value repeats both ingredients and adds a third item.
const char* kBuiltInKey = "[Item1],[Item2]";
const char* kBuiltInValue = "[Item1],[Item2],[Item3]";
}  // namespace

TEST(MergeManager, TheBuiltInRecipeIsFoundWhateverTheOrderOfItsIngredients) {
    World world;
    // Instance() is given no world, so the scope has to be set up before the call. Declared after
    // the world, it also ends before the world is destroyed.
    WorldScope scope{world};
    MergeManager& m = MergeManager::Instance();
    EXPECT_EQ(m.mergeDict.at(kBuiltInKey), kBuiltInValue);
    // The text is sorted before the lookup, so the reversed order reaches the same key.
    EXPECT_EQ(m.ExchangeItem("[Item2],[Item1]"), kBuiltInValue);
    EXPECT_EQ(m.ExchangeItem("[Item1],[Item2]"), kBuiltInValue);

    Items arr{"Item2", "Item1"};
    // The array form takes and returns bare names; the brackets exist only in the text form.
    EXPECT_EQ(m.ExchangeItem(arr), (Items{"Item1", "Item2", "Item3"}));
    EXPECT_EQ(arr, (Items{"Item1", "Item2"})) << "the caller's array is sorted in place";

    // An unknown combination and an empty request give the same answer, an empty text or array, so
    // a caller cannot tell them apart.
    EXPECT_EQ(m.ExchangeItem("[Item1],[Item3]"), "");
    EXPECT_EQ(m.ExchangeItem(""), "");
    EXPECT_TRUE(m.ExchangeItem(Items{"Item3", "Item4"}).empty());
    EXPECT_TRUE(m.ExchangeItem(Items{}).empty());
}

TEST(MergeManager, OneOrderingServesRegisteringAndLookingUp) {
    World world;
    WorldScope scope{world};
    MergeManager& m = MergeManager::Instance();
    // Bare and bracketed texts must sort alike: "[Gem]" < "[Gem!]" only when brackets are not counted
    // ("]" sorts after "!", so bracket-aware sorting would put "[Gem!]" first).
    m.AddStringDataIntoDict(MergeManager::FormattingItemArrToStr(Items{"Gem!", "Gem"}), "[Crown]");
    // The text route has to strip the brackets before sorting, while the array route two lines
    // down starts without them. Both must arrive at "[Gem],[Gem!]".
    EXPECT_EQ(m.ExchangeItem("[Gem!],[Gem]"), "[Crown]");
    EXPECT_EQ(m.ExchangeItem("[Gem],[Gem!]"), "[Crown]");
    EXPECT_EQ(m.ExchangeItem(Items{"Gem!", "Gem"}), Items{"Crown"});
    // Ordinal byte order: "Ore10" sorts before "Ore2", capitals before small letters.
    Items arr{"ore", "Ore2", "Ore10"};
    EXPECT_EQ(MergeManager::FormattingItemArrToStr(arr), "[Ore10],[Ore2],[ore]");
    EXPECT_EQ(MergeManager::FormattingItemStr("[ore],[Ore2],[Ore10]"), "[Ore10],[Ore2],[ore]");
    // A key registered out of order is still reachable.
    m.AddStringDataIntoDict("[Zinc],[Alum]", "[Alloy]");
    // This request is already in sorted order, so finding it shows that registering sorted the key
    // too.
    EXPECT_EQ(m.ExchangeItem("[Alum],[Zinc]"), "[Alloy]");
}

TEST(MergeManager, TheFirstRegistrationOfAKeyWinsAndEmptyTextsAreIgnored) {
    World world;
    WorldScope scope{world};
    MergeManager& m = MergeManager::Instance();
    // The built-in recipe is already in the dictionary, so sizes are compared with this starting
    // value and not with zero.
    size_t before = m.mergeDict.size();
    m.AddStringDataIntoDict("[Seed],[Water]", "[Sprout]");
    // Sorts to "[Seed],[Water]", the key just registered, and is therefore dropped instead of
    // replacing the sprout.
    m.AddStringDataIntoDict("[Water],[Seed]", "[Weed]");
    m.AddStringDataIntoDict("", "[Nothing]");
    m.AddStringDataIntoDict("[Nothing]", "");
    // Four calls, one new entry. The size has to be checked because a recipe with an empty result
    // would look just like a missing one in ExchangeItem.
    EXPECT_EQ(m.mergeDict.size(), before + 1);
    EXPECT_EQ(m.ExchangeItem("[Seed],[Water]"), "[Sprout]");
    EXPECT_EQ(m.ExchangeItem("[Nothing]"), "");
}

TEST(MergeManager, SearchMatchesEveryPartAsASubstring) {
    World world;
    WorldScope scope{world};
    MergeManager& m = MergeManager::Instance();
    m.AddStringDataIntoDict("[Item10],[Rope]", "[Ladder]");
    auto withBrackets = m.SearchAllRelationRecipe("[Item1]");
    ASSERT_TRUE(withBrackets);
    // "[Item1]" does not occur in "[Item10],[Rope]", where a 0 stands in place of the closing
    // bracket. The bare "Item1" below occurs in both keys.
    EXPECT_EQ(withBrackets->count(kBuiltInKey), 1u);
    EXPECT_EQ(withBrackets->count("[Item10],[Rope]"), 0u) << "the bracketed text names the item exactly";

    auto bare = m.SearchAllRelationRecipe("Item1");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->at(kBuiltInKey), kBuiltInValue);
    EXPECT_EQ(bare->count("[Item10],[Rope]"), 1u) << "a bare text also matches items that begin with it";

    // The request is split at its comma and each part is looked for by itself, so the order does
    // not matter, but a recipe must contain all parts.
    auto both = m.SearchAllRelationRecipe("[Item2],[Item1]");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->size(), 1u);
    // An empty request gives no result at all, which differs from the empty dictionary returned
    // when a real request matches nothing.
    EXPECT_EQ(m.SearchAllRelationRecipe(""), std::nullopt);
    auto none = m.SearchAllRelationRecipe("[NoSuchItem]");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // With no parts to look for, nothing can be missing, so the answer is true.
    EXPECT_TRUE(m.IsRecipeContainsAllItem(kBuiltInKey, {}));
    EXPECT_FALSE(m.IsRecipeContainsAllItem(kBuiltInKey, {"item1"})) << "case-sensitive";
}

TEST(MergeManager, ItemListTexts) {
    // This split only cuts at commas: it keeps empty parts and would keep brackets. An empty text
    // therefore gives one empty part, whereas UnformattingStrToArr gives no items for "" and one
    // empty item for "[]".
    EXPECT_EQ(MergeManager::FormattingItemStrToArr("a,,b"), (Items{"a", "", "b"}));
    EXPECT_EQ(MergeManager::FormattingItemStrToArr(""), (Items{""}));
    EXPECT_EQ(MergeManager::UnformattingStrToArr(kBuiltInValue), (Items{"Item1", "Item2", "Item3"}));
    EXPECT_EQ(MergeManager::UnformattingStrToArr("[Item4]"), Items{"Item4"});
    EXPECT_EQ(MergeManager::UnformattingStrToArr("[]"), Items{""});
    EXPECT_TRUE(MergeManager::UnformattingStrToArr("").empty());
    EXPECT_EQ(MergeManager::FormattingItemArrToStr(Items{}), "");

    std::vector<TestItem> items{TestItem::Item3, TestItem::Item1};
    EXPECT_EQ(MergeManager::FormattingItemArrToStr(items, true), "[Item1],[Item3]");
    EXPECT_EQ(MergeManager::FormattingItemArrToStr(items, false), "[Item3],[Item1]");
    EXPECT_EQ(items, (std::vector<TestItem>{TestItem::Item3, TestItem::Item1})) << "enumeration arrays stay as given";
    Items unsorted{"b", "a"};
    // With sorting switched off the text follows the given order, and the caller's array is not
    // rearranged either.
    EXPECT_EQ(MergeManager::FormattingItemArrToStr(unsorted, false), "[b],[a]");
    EXPECT_EQ(unsorted, (Items{"b", "a"}));
}

TEST(MergeManager, AnItemTextTheFormatCannotCarryIsRefused) {
    World world;
    WorldScope scope{world};
    App::SetDebugBuild(true);
    Log::SetConsole(false);
    Log::ClearCapture();
    MergeManager& m = MergeManager::Instance();
    size_t before = m.mergeDict.size();
    // Each text holds one of the marks the list format itself uses. "a,b", for one, would read
    // back as two items.
    for (const char* bad : {"a,b", "[x", "y]"}) {
        SCOPED_TRACE(bad);
        // One unusable item empties the whole text, the good "c" included. The next line then
        // registers an empty key, which is ignored, so no partial recipe gets in.
        EXPECT_EQ(MergeManager::FormattingItemArrToStr(Items{bad, "c"}), "");
        m.AddStringDataIntoDict(MergeManager::FormattingItemArrToStr(Items{bad, "c"}), "[Broken]");
    }
    EXPECT_EQ(m.mergeDict.size(), before);
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "MergeManager: the item \"a,b\""));
    EXPECT_TRUE(m.ExchangeItem(Items{"a,b", "c"}).empty());
}
