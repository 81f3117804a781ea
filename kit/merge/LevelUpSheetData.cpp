/*
 * Registers the sheet's types for loading and orders rows by base level.
 */
#include "kit/merge/LevelUpSheetData.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(LevelUpSheetRow, void) {
    t.Field("baseObj", &LevelUpSheetRow::baseObj);
    t.Field("upperObj", &LevelUpSheetRow::upperObj);
}

SALON_REGISTER(LevelUpSheetData, void) { t.Field("Table", &LevelUpSheetData::Table); }

int LevelUpSheetRow::CompareTo(const LevelUpSheetRow& other) const {
    int mine = baseObj ? baseObj->level : 0;
    int theirs = other.baseObj ? other.baseObj->level : 0;
    // Yields exactly -1, 0 or 1 without subtracting levels: 1 against 3 gives 0 - 1.
    return (mine > theirs) - (mine < theirs);
}
