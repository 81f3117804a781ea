// The kit's test items for the built-in merge recipe. Items are written by their member names.
#pragma once
#include <cstdint>
#include <string>

enum class TestItem : int32_t { Item1 = 0, Item2 = 1, Item3 = 2, Item4 = 3 };

// The member name: "Item1" ... "Item4" (the number in decimal for a value outside the members).
std::string TestItemName(TestItem item);
