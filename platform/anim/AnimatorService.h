// Advances every animator of a world in the frame's animators phase, in the order the animators
// were created. Made on first use (an animator's creation) and destroyed with the world.
#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/World.h"

class Animator;

class AnimatorService : public WorldService {
public:
    explicit AnimatorService(World& world);

    void Add(Animator* animator);
    // One animators phase: each active and enabled animator advances by the frame time (scaled,
    // or unscaled for animators in unscaled mode).
    void Step(World& world);
    size_t Count() const { return animators_.size(); }

private:
    std::vector<Ref<Animator>> animators_;
    bool hasDead_ = false;
};
