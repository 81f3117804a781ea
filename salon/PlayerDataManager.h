// Holds the initial and the current set of player values.
#pragma once
#include "platform/Component.h"
#include "platform/Object.h"

class PlayerGameData;

class PlayerDataManager : public Component {
    SALON_TYPE(PlayerDataManager)
public:
    Ref<PlayerGameData> initialData;
    Ref<PlayerGameData> currentData;
};
