/*
 * Gives a strand its own coloured material, sets its starting length and plays its cut effects.
 * Prepare and Start can each create the material; whichever runs first does so and the other
 * reuses it. Only Start puts it on the visible parts.
 */
#include "salon/Hair.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"

SALON_REGISTER(Hair, Component) {
    t.Field("_isMessyHair", &Hair::_isMessyHair);
    t.Field("_hairModel", &Hair::_hairModel);
    t.Field("_initHairLength", &Hair::_initHairLength);
    t.Field("_hairLength", &Hair::_hairLength);
    t.Field("_CutEffectList", &Hair::_CutEffectList);
    t.Field("colorMat", &Hair::colorMat);
    t.Field("hairColor", &Hair::hairColor);
    t.Field("HairModelChildeList", &Hair::HairModelChildeList);
    t.Method("PlayCutEffect", &Hair::PlayCutEffect);
}

void Hair::Prepare() {
    // Cloned at most once, so the material already handed to the parts is not replaced by a later
    // call.
    if (Material* tpl = colorMat.Get(); tpl && !ownMaterial_) {
        ownMaterial_ = tpl->Clone();
        ownMaterial_->SetColor(hairColor);
    }
    for (const auto& effect : _CutEffectList)
        if (ParticleSystem* ps = effect.Get()) ps->Prepare();
    TintCutEffects();
}

void Hair::TintCutEffects() {
    for (const auto& effect : _CutEffectList) {
        ParticleSystem* ps = effect.Get();
        if (!ps) continue;
        auto* r = ps->gameObject()->GetComponent<Renderer>();
        // The renderer's own material, so strands of other colours keep theirs.
        if (Material* mat = r ? r->material() : nullptr) mat->SetColor("_TintColor", hairColor);
    }
}

void Hair::Start() {
    if (Material* tpl = colorMat.Get()) {
        if (!ownMaterial_) ownMaterial_ = tpl->Clone();
        // Set again on a prepared material too, so a hairColor changed since Prepare still takes
        // effect.
        ownMaterial_->SetColor(hairColor);
        for (const auto& part : HairModelChildeList) {
            GameObject* go = part.Get();
            if (!go) continue;
            if (auto* r = go->GetComponent<Renderer>()) r->SetMaterial(ownMaterial_.get());
        }
    }
    ApplyInitialLength();
}

void Hair::ApplyInitialLength() {
    GameObject* model = _hairModel.Get();
    if (!model) return;
    Transform* t = model->transform();
    // With an initial length of 0.2, a model scaled (1, 3, 1) becomes (0.2, 0.2, 0.2) if messy,
    // otherwise (1, 0.2, 1).
    if (_isMessyHair) {
        t->SetLocalScale({_initHairLength, _initHairLength, _initHairLength});
    } else {
        Vector3 s = t->localScale();
        t->SetLocalScale({s.x, _initHairLength, s.z});
    }
}

void Hair::PlayCutEffect() {
    for (const auto& effect : _CutEffectList) {
        ParticleSystem* ps = effect.Get();
        if (!ps) continue;
        // Activated before playing, as the effect's object may still be inactive; nothing here
        // switches it off afterwards.
        ps->gameObject()->SetActive(true);
        ps->Play();
    }
}
