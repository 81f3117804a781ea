/*
 * Tweens a list of parts in opacity and size, each step lasting 0.2 seconds. Prepare touches the
 * same materials that ShowHairHeap later fades, so it belongs before the first showing; a part
 * whose reference is empty is skipped.
 */
#include "salon/HairHeap.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(HairHeap, Component) {
    t.Field("hairHeapList", &HairHeap::hairHeapList);
    t.Method("ShowHairHeap", &HairHeap::ShowHairHeap);
    t.Method("AddHairScale", &HairHeap::AddHairScale);
}

void HairHeap::Prepare() {
    for (const auto& part : hairHeapList)
        if (GameObject* go = part.Get())
            if (auto* r = go->GetComponent<Renderer>()) r->material();
}

void HairHeap::ShowHairHeap() {
    for (const auto& part : hairHeapList) {
        GameObject* go = part.Get();
        if (!go) continue;
        auto* r = go->GetComponent<Renderer>();
        if (Material* mat = r ? r->material() : nullptr) TweenFade(mat, 1.f, 0.2f);
    }
}

void HairHeap::AddHairScale() {
    for (const auto& part : hairHeapList) {
        GameObject* go = part.Get();
        if (!go) continue;
        Transform* t = go->transform();
        // The target is worked out from the scale at the moment of the call: a part at 1 grows to
        // 1.5, and a call after that takes it to 2.
        TweenScale(t, t->localScale() + Vector3{0.5f, 0.5f, 0.5f}, 0.2f);
    }
}
