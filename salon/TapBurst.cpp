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
    t.Field("idleSway", &TapBurst::idleSway);
    t.Field("idlePeriod", &TapBurst::idlePeriod);
}

void TapBurst::Idle(bool waiting) {
    if (!waiting) {
        // play has started: the heads stand straight again, once
        for (const Ref<Transform>& h : heads_)
            if (Transform* t = h.Get()) t->SetLocalEulerAngles({0, 0, 0});
        heads_.clear();
        return;
    }
    CustomerManager* roster = CustomerManager::Instance();
    if (heads_.empty() && roster)
        for (const Ref<Customer>& c : roster->allCustomers)
            if (Customer* guest = c.Get())
                if (Transform* head = guest->transform()->Find("Guest/Head")) heads_.push_back(head);
    idleTime_ += world()->deltaTime;
    for (size_t i = 0; i < heads_.size(); ++i)
        if (Transform* t = heads_[i].Get())
            t->SetLocalEulerAngles({0, 0, idleSway * std::sin(2 * Mathf::PI * idleTime_ / idlePeriod + 1.7f * i)});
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
    if (roster && (!roster->isCanUpGrowSpeed || !heads_.empty())) Idle(!roster->isCanUpGrowSpeed);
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
