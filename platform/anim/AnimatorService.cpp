/*
 * Steps the registered animators in order of registration, once per animators phase, each with the
 * scaled or unscaled frame time its update mode selects.
 */
#include "platform/anim/AnimatorService.h"

#include <algorithm>
#include <exception>

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"

AnimatorService::AnimatorService(World& world) {
    world.AddSystem(FramePhase::Animators, [this](World& w) { Step(w); });
}

void AnimatorService::Add(Animator* animator) { animators_.emplace_back(animator); }

void AnimatorService::Step(World& world) {
    // Animators made by this phase's events start with the next frame.
    const size_t n = animators_.size();
    // Goes by index because an event may call Add during the loop, and a growing vector would
    // invalidate iterators.
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].Get();
        if (!a) {
            hasDead_ = true;
            continue;
        }
        if (!a->isActiveAndEnabled() || a->IsDestroying()) continue;
        float dt = a->updateMode == Animator::UpdateMode::UnscaledTime ? world.unscaledDeltaTime : world.deltaTime;
        // Caught per animator, so one that throws does not keep the later ones from advancing.
        try {
            a->Advance(dt);
        } catch (const std::exception& e) {
            Log::Error("animator on '" + a->gameObject()->name + "' failed: " + e.what());
        } catch (...) {
            Log::Error("animator on '" + a->gameObject()->name + "' failed with an unknown exception");
        }
    }
    if (hasDead_) {
        // Erased only after the loop, so indexes do not shift during it.
        std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
        hasDead_ = false;
    }
}
