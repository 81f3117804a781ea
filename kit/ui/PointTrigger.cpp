/*
 * Switches a marker's three image lists with its state and raises the change event.
 * SetSpecialActive goes through UpdatePointStatu and then adds the special images.
 */
#include "kit/ui/PointTrigger.h"

#include "kit/services/MyLogger.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(PointTrigger, Component) {
    t.Field("pointName", &PointTrigger::pointName);
    t.Field("isActive", &PointTrigger::isActive);
    t.Field("onlyActiveSendEvent", &PointTrigger::onlyActiveSendEvent);
    t.Field("activeImg", &PointTrigger::activeImg);
    t.Field("disactiveImg", &PointTrigger::disactiveImg);
    t.Field("specialImg", &PointTrigger::specialImg);
    t.Field("OnPointChanged", &PointTrigger::OnPointChanged);
    // The name is bound to the one-argument form, so a call by name has sendEvent on.
    t.Method("UpdatePointStatu", &PointTrigger::UpdatePointStatuFromContent);
    t.Method("SetSpecialActive", &PointTrigger::SetSpecialActive);
}

namespace {
void SetAll(const std::vector<Ref<GameObject>>& list, bool on) {
    for (const Ref<GameObject>& r : list)
        if (GameObject* go = r.Get()) go->SetActive(on);
}
}  // namespace

void PointTrigger::Awake() {
    pointName = std::to_string(GetInstanceID());
    UpdatePointStatu(isActive, true);  // the images only: the state does not change
}

void PointTrigger::UpdatePointStatu(bool value, bool sendEvent) {
    // Tested before isActive is written, so listeners run while it still holds the old state. With
    // onlyActiveSendEvent, a change from true to false stays silent.
    if (value != isActive && sendEvent && (!onlyActiveSendEvent || value)) {
        MyLogger::Log("Trigger ==>" + EventArgumentText(value));
        OnPointChanged.Invoke(value);
    }
    isActive = value;
    SetAll(disactiveImg, !value);
    SetAll(specialImg, false);
    SetAll(activeImg, value);
}

void PointTrigger::SetSpecialActive() {
    UpdatePointStatu(true, true);
    // Has to come second, since UpdatePointStatu hides the special images.
    SetAll(specialImg, true);
}
