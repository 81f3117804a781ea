#include "salon/TapBurst.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"
#include "salon/Hair.h"
#include "salon/InputMask.h"

SALON_REGISTER(TapBurst, Component) {
    t.Field("duration", &TapBurst::duration);
    t.Field("swell", &TapBurst::swell);
}

void TapBurst::Restore() {
    for (const Strand& s : strands_)
        if (Transform* t = s.transform.Get()) t->SetLocalScale(s.base);
    strands_.clear();
}

void TapBurst::OnDisable() {
    Restore();
    left_ = 0;
}

void TapBurst::Update() {
    // the taps the guests count (Customer): on the salon, not on a button, once play has started
    CustomerManager* roster = CustomerManager::Instance();
    const bool tap = roster && ((Input::GetMouseButtonDown(0) && !InputMask::isMask && roster->isCanUpGrowSpeed) ||
                                Input::GetKeyDown(KeyCode::W));
    if (tap) {
        Restore();
        for (const Ref<Customer>& c : roster->allCustomers) {
            Customer* guest = c.Get();
            if (!guest || !guest->gameObject()->activeInHierarchy()) continue;
            for (const Ref<Hair>& h : guest->growHairs) {
                if (!h) continue;
                for (const Ref<GameObject>& part : h->HairModelChildeList)
                    if (part) strands_.push_back({part->transform(), part->transform()->localScale()});
            }
        }
        left_ = duration;
    }
    if (left_ <= 0) return;
    left_ -= world()->deltaTime;
    if (left_ <= 0) {
        Restore();
        return;
    }
    const float k = 1 + swell * std::sin(Mathf::PI * (1 - left_ / duration));
    for (const Strand& s : strands_)
        if (Transform* t = s.transform.Get()) t->SetLocalScale({s.base.x * k, s.base.y, s.base.z * k});
}
