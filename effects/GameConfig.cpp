/*
 * Registers the animation record and the list that holds such records with reflection, under their
 * content field names.
 */
#include "effects/GameConfig.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(AnimationData, void) {
    t.Field("name", &AnimationData::name);
    t.Field("colors", &AnimationData::colors);
    t.Field("frames", &AnimationData::frames);
    t.Field("loop", &AnimationData::loop);
}

SALON_REGISTER(GameConfig, void) { t.Field("dataList", &GameConfig::dataList); }
