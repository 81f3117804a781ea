// Starts an animator state (or else a trigger) each time its object becomes active, so a scene
// needs no code of its own to start an animation.
#pragma once
#include <string>

#include "platform/anim/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class AnimatorTool : public Component {
    SALON_TYPE(AnimatorTool)
public:
    std::string startTrigger;
    std::string startState;  // wins over the trigger

    void OnEnable() override { StartActiveQueue(); }
    // The first animator on the object or its children, found on first use.
    Animator* MyAnim();

private:
    void StartActiveQueue();
    Ref<Animator> animator;
};
