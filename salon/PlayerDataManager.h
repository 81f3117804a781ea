// Holds the initial and the current set of player values.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class PlayerGameData;

class PlayerDataManager : public Component {
    SALON_TYPE(PlayerDataManager)
public:
    Ref<PlayerGameData> initialData;
    Ref<PlayerGameData> currentData;
};
