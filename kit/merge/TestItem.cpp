/*
 * Gives the text by which a test item is written into recipe keys and values.
 */
#include "kit/merge/TestItem.h"

std::string TestItemName(TestItem item) {
    switch (item) {
        case TestItem::Item1: return "Item1";
        case TestItem::Item2: return "Item2";
        case TestItem::Item3: return "Item3";
        case TestItem::Item4: return "Item4";
    }
    return std::to_string(static_cast<int32_t>(item));
}
