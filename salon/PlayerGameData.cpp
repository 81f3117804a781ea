/*
 * Registers six player values by name over ConfigeBase; GrowSpeedLevel and IncomeLevel are floats,
 * the other four are ints.
 */
#include "salon/PlayerGameData.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(PlayerGameData, ConfigeBase) {
    t.Field("GuestCount", &PlayerGameData::GuestCount);
    t.Field("HairCount", &PlayerGameData::HairCount);
    t.Field("HairLevel", &PlayerGameData::HairLevel);
    t.Field("GrowSpeedLevel", &PlayerGameData::GrowSpeedLevel);
    t.Field("IncomeLevel", &PlayerGameData::IncomeLevel);
    t.Field("GoldCount", &PlayerGameData::GoldCount);
}
