/*
 * Links a seat's scissors with its guest. One side fades the models and starts the cut animation;
 * the other passes the animation's events on to the Customer. The methods are registered by name
 * so that those events can reach them.
 */
#include "salon/Scissor.h"

#include "platform/anim/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenShortcuts.h"
#include "salon/Customer.h"

SALON_REGISTER(Scissor, Component) {
    t.Field("_anim", &Scissor::_anim);
    t.Field("_customer", &Scissor::_customer);
    t.Field("_scissorModels", &Scissor::_scissorModels);
    t.Field("_cutHairAnimName", &Scissor::_cutHairAnimName);
    t.Method("ShowScissorModel", &Scissor::ShowScissorModel);
    t.Method("HideScissorModel", &Scissor::HideScissorModel);
    t.Method("PlayCutAnim", &Scissor::PlayCutAnim);
    t.Method("CutHair", &Scissor::CutHair);
    t.Method("ChangeFaceInCutting", &Scissor::ChangeFaceInCutting);
}

namespace {
// Shared by showing and hiding, which differ only in the final alpha; entries without an object,
// renderer or material are skipped.
void FadeModels(const std::vector<Ref<GameObject>>& models, float alpha) {
    for (const auto& m : models) {
        GameObject* go = m.Get();
        if (!go) continue;
        auto* r = go->GetComponent<Renderer>();
        if (Material* mat = r ? r->material() : nullptr) TweenFade(mat, alpha, 0.5f);
    }
}
}  // namespace

void Scissor::ShowScissorModel() { FadeModels(_scissorModels, 1.f); }

// Only the alpha changes: the model objects stay active while faded out.
void Scissor::HideScissorModel() { FadeModels(_scissorModels, 0.f); }

void Scissor::PlayCutAnim() {
    if (Animator* a = _anim.Get()) a->Play(_cutHairAnimName);
}

void Scissor::CutHair() {
    // Without a guest assigned the event is simply dropped.
    if (Customer* c = _customer.Get()) c->CuttingHair();
}

void Scissor::ChangeFaceInCutting() {
    if (Customer* c = _customer.Get()) c->ChangeFaceInCuttingHair();
}
