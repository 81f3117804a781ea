#include "salon/CutHairEffect.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "salon/Hair.h"

SALON_REGISTER(CutHairEffect, Component) { t.Field("m_hair", &CutHairEffect::m_hair); }

void CutHairEffect::Start() {
    Hair* hair = m_hair.Get();
    if (!hair) return;
    for (const auto& effect : hair->_CutEffectList) {
        ParticleSystem* ps = effect.Get();
        if (!ps) continue;
        auto* r = ps->gameObject()->GetComponent<Renderer>();
        // The renderer's own material, so strands of other colours keep theirs.
        if (Material* mat = r ? r->material() : nullptr) mat->SetColor("_TintColor", hair->hairColor);
    }
}
