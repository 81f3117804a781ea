#include "platform/particles/ParticleService.h"

#include <algorithm>

#include "platform/particles/ParticleSystem.h"

ParticleService::ParticleService(World& world) {
    world.AddSystem(FramePhase::Animators, [this](World& w) { Step(w); });
}

void ParticleService::Add(ParticleSystem* system) { systems_.emplace_back(system); }

void ParticleService::Step(World& world) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        ParticleSystem* ps = systems_[i].Get();
        if (!ps) {
            hasDead_ = true;
            continue;
        }
        if (ps->isActiveAndEnabled() && !ps->IsDestroying()) ps->Simulate(world.deltaTime);
    }
    if (hasDead_) {
        std::erase_if(systems_, [](const Ref<ParticleSystem>& s) { return !s; });
        hasDead_ = false;
    }
}
