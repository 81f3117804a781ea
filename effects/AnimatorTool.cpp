/*
 * On enabling, plays the named state, or sets the trigger when no state is named; with both empty,
 * or no animator found, nothing is animated.
 */
#include "effects/AnimatorTool.h"

#include "kit/services/MyLogger.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(AnimatorTool, Component) {
    t.Field("startTrigger", &AnimatorTool::startTrigger);
    t.Field("startState", &AnimatorTool::startState);
}

Animator* AnimatorTool::MyAnim() {
    // The search runs again while the reference is empty, so an animator added later is still
    // found.
    if (!animator) animator = GetComponentInChildren<Animator>(true);
    return animator.Get();
}

void AnimatorTool::StartActiveQueue() {
    if (!startState.empty()) {
        MyLogger::Log("Play State " + startState);
        if (Animator* a = MyAnim()) a->Play(startState);
    } else if (!startTrigger.empty()) {
        if (Animator* a = MyAnim()) a->SetTrigger(startTrigger);
    }
}
