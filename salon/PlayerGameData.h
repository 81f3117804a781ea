// One set of player values as a configuration asset.
#pragma once
#include "salon/ConfigeBase.h"

class PlayerGameData : public ConfigeBase {
    SALON_TYPE(PlayerGameData)
public:
    int GuestCount = 0;
    int HairCount = 0;
    int HairLevel = 0;
    float GrowSpeedLevel = 0;
    float IncomeLevel = 0;
    int GoldCount = 0;
};
