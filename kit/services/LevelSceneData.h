// The level sheet: a configuration asset whose row i is level i, each row naming the level's
// template (its root carries a BaseScene component).
#pragma once
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

struct LevelSceneDataRow {
    SALON_STRUCT(LevelSceneDataRow)
public:
    std::string sceneKey;
    bool isSingle = true;
    Ref<GameObject> prefeb;
};

class LevelSceneData : public Object {
    SALON_TYPE(LevelSceneData)
public:
    // A new sheet holds one row with isSingle true.
    std::vector<LevelSceneDataRow> Table{LevelSceneDataRow{}};
};
