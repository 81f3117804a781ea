/*
 * Each contact or trigger entry is announced first, whatever was touched; only in Trigger mode
 * does a body with the target tag and hit points go on to be damaged and counted.
 */
#include "kit/combat/Trap.h"

#include "kit/combat/HealthObject.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/physics/Collider.h"

SALON_REGISTER(Trap, Component) {
    t.Field("mode", &Trap::mode);
    t.Field("damageMode", &Trap::damageMode);
    t.Field("damage", &Trap::damage);
    t.Field("aftType", &Trap::aftType);
    t.Field("triggerCount", &Trap::triggerCount);
    t.Field("AfterTriggerTrap", &Trap::AfterTriggerTrap);
    t.Field("targetTag", &Trap::targetTag);
    t.Method("ResetTrapParameter", &Trap::ResetTrapParameter);
}

void Trap::OnCollisionEnter(const Collision&) { OnCollisionOrTrigger.Invoke(); }

void Trap::OnTriggerEnter(Collider* other) {
    // For a pooled bullet this call already deactivates and queues it, so the damage below is
    // dealt by a bullet that is back in its pool.
    OnCollisionOrTrigger.Invoke();
    if (mode != Mode::Trigger || !other || !other->gameObject()) return;
    GameObject* go = other->gameObject();
    if (!go->CompareTag(targetTag)) return;
    HealthObject* obj = go->GetComponent<HealthObject>();
    if (!obj) {
        // content fault: every target that can enter a trap carries hit points
        Log::Warning("Trap " + gameObject()->name + ": \"" + go->name + "\" is tagged " + targetTag +
                     " but has no HealthObject");
        return;
    }
    TrapMakeDamage(obj);
}

void Trap::TrapMakeDamage(HealthObject* obj) {
    if (damageMode == DamageMode::Seckill)
        obj->Seckill();
    else
        obj->TakeDamage(damage);
    TrapAfterMakeDamager();
}

void Trap::TrapAfterMakeDamager() {
    ++acitveCount;
    // With triggerCount 3 the event fires when the count reaches 3, and again on each further hit
    // while the count stays that high.
    if (aftType == AfterTrigger::Value && acitveCount >= triggerCount) AfterTriggerTrap.Invoke();
}
