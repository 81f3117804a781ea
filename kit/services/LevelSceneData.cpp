/*
 * Registers the row's fields and the table under their names, which makes the sheet's data
 * reachable through reflection.
 */
#include "kit/services/LevelSceneData.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(LevelSceneDataRow, void) {
    t.Field("sceneKey", &LevelSceneDataRow::sceneKey);
    t.Field("isSingle", &LevelSceneDataRow::isSingle);
    t.Field("prefeb", &LevelSceneDataRow::prefeb);
}

SALON_REGISTER(LevelSceneData, void) { t.Field("Table", &LevelSceneData::Table); }
