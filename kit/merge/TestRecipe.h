// One merge recipe over test items: the ingredients and what they merge into.
#pragma once
#include <utility>
#include <vector>

#include "kit/merge/TestItem.h"

class TestRecipe {
public:
    TestRecipe(std::vector<TestItem> mats, std::vector<TestItem> result) : mats(std::move(mats)), result(std::move(result)) {}

    std::vector<TestItem> mats;
    std::vector<TestItem> result;
};
