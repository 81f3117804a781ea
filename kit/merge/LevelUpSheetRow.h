// One row of the level-up sheet: two baseObj models merge into upperObj (both model templates).
#pragma once
#include "kit/merge/LevelUpdater.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

struct LevelUpSheetRow {
    SALON_STRUCT(LevelUpSheetRow)
public:
    Ref<LevelUpdater> baseObj;
    Ref<LevelUpdater> upperObj;

    // Rows order by their base model's level: negative, 0 or positive. Rows of one level compare
    // equal, so sorting rows is well defined (a row without a base model counts as level 0).
    int CompareTo(const LevelUpSheetRow& other) const;
    bool operator<(const LevelUpSheetRow& other) const { return CompareTo(other) < 0; }
};
