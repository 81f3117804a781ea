// Damages or kills bodies tagged "Player" (its `targetTag`) that enter its trigger volume, counts those activations
// and, from a set number on, raises an event list bound in the editor. Every contact and every
// trigger entry is also told to OnCollisionOrTrigger (the bullet pool takes its bullets back there).
#pragma once
#include <functional>
#include <string>

#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/object/EventList.h"

class HealthObject;

class Trap : public Component {
    SALON_TYPE(Trap)
public:
    enum class Mode : int { Collision = 0, Trigger = 1 };
    enum class DamageMode : int { Value = 0, Seckill = 1 };
    enum class AfterTrigger : int { None = 0, Value = 1 };
    using TrapEventHandler = std::function<void()>;

    Mode mode = Mode::Trigger;
    DamageMode damageMode = DamageMode::Value;
    int damage = 1;
    AfterTrigger aftType = AfterTrigger::None;
    int triggerCount = 1;
    EventList AfterTriggerTrap;  // raised on every activation from the triggerCount-th on
    // The tag of the bodies it damages. A setting beyond the plain trap (default "Player", what a
    // trap always damaged): a tower's bullets take their tower's target tag.
    std::string targetTag = "Player";
    Event<> OnCollisionOrTrigger;

    void ResetTrapParameter() { acitveCount = 0; }
    int activationCount() const { return acitveCount; }

    // A contact only tells OnCollisionOrTrigger, whatever the mode: a Collision-mode trap does
    // not damage what touches it.
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

private:
    void TrapMakeDamage(HealthObject* obj);
    void TrapAfterMakeDamager();
    int acitveCount = 0;  // damage activations since the last reset
};
