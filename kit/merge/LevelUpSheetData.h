// The level-up sheet, a configuration asset ("Data/LevelUpSheet"): which model two equal models
// merge into. The rows of one type are listed in ascending base level (1 -> 2 before 2 -> 3).
#pragma once
#include <vector>

#include "kit/merge/LevelUpSheetRow.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class LevelUpSheetData : public Object {
    SALON_TYPE(LevelUpSheetData)
public:
    std::vector<LevelUpSheetRow> Table;
};
