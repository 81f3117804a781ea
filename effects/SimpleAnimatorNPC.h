// Puts a character's animator into one numbered special action when it first becomes active
// ("Blend" 1, the "ActionTrigger" trigger, then "Action" set to the number).
#pragma once
#include "platform/anim/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class SimpleAnimatorNPC : public Component {
    SALON_TYPE(SimpleAnimatorNPC)
public:
    int originAction = 0;

    void Start() override;

private:
    void SetSpecialAction(int id);
    Ref<Animator> animator;
};
