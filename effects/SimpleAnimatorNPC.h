// Puts a character's animator into one numbered special action when it first becomes active
// ("Blend" 1, the "ActionTrigger" trigger, then "Action" set to the number).
#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/anim/Animator.h"

class SimpleAnimatorNPC : public Component {
    SALON_TYPE(SimpleAnimatorNPC)
public:
    int originAction = 0;

    void Start() override;

private:
    void SetSpecialAction(int id);
    Ref<Animator> animator;
};
