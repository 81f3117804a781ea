/*
 * Registers the two references to player value sets by name; it holds no logic.
 */
#include "salon/PlayerDataManager.h"

#include "platform/object/Reflect.h"
#include "salon/PlayerGameData.h"

SALON_REGISTER(PlayerDataManager, Component) {
    t.Field("initialData", &PlayerDataManager::initialData);
    t.Field("currentData", &PlayerDataManager::currentData);
}
