/*
 * Start looks up the Animator on the same object and passes originAction to SetSpecialAction,
 * which does nothing when the object has no Animator.
 */
#include "effects/SimpleAnimatorNPC.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(SimpleAnimatorNPC, Component) {
    t.Field("originAction", &SimpleAnimatorNPC::originAction);
}

void SimpleAnimatorNPC::Start() {
    animator = GetComponent<Animator>();
    SetSpecialAction(originAction);
}

void SimpleAnimatorNPC::SetSpecialAction(int id) {
    Animator* a = animator.Get();
    if (!a) return;
    a->SetFloat("Blend", 1.f);
    a->SetTrigger("ActionTrigger");
    a->SetInteger("Action", id);
}
