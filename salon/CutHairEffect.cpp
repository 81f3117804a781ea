/*
 * On first activation, has the referenced strand tint its cut effects; with none set, nothing
 * happens.
 */
#include "salon/CutHairEffect.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "salon/Hair.h"

SALON_REGISTER(CutHairEffect, Component) { t.Field("m_hair", &CutHairEffect::m_hair); }

void CutHairEffect::Start() {
    if (Hair* hair = m_hair.Get()) hair->TintCutEffects();
}
