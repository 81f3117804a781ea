#include "platform/particles/ParticleService.h"

#include <algorithm>

#include "platform/particles/ParticleSystem.h"

ParticleService::ParticleService(World& world) {
    world.AddSystem(FramePhase::Animators, [this](World& w) { Step(w); });
}

void ParticleService::Add(ParticleSystem* system) { system->serviceOrder_ = nextOrder_++; }

void ParticleService::SetRunning(ParticleSystem* system, bool running) {
    auto at = std::lower_bound(running_.begin(), running_.end(), system->serviceOrder_,
                               [](const ParticleSystem* a, int order) { return a->serviceOrder_ < order; });
    long index = at - running_.begin();
    bool listed = at != running_.end() && *at == system;
    if (running == listed) return;
    // A change during the step keeps the walk on the entry it was at, so a system made running
    // later in creation order is still stepped in this frame, as one earlier is not.
    if (running) {
        running_.insert(at, system);
        if (cursor_ >= 0 && index <= cursor_) ++cursor_;
    } else {
        running_.erase(at);
        if (cursor_ >= 0 && index <= cursor_) --cursor_;
    }
}

void ParticleService::Step(World& world) {
    for (cursor_ = 0; cursor_ < static_cast<long>(running_.size()); ++cursor_) {
        ParticleSystem* ps = running_[static_cast<size_t>(cursor_)];
        // Listed means active and enabled (a system leaves the list in its OnDisable).
        if (!ps->IsDestroying()) ps->Simulate(world.deltaTime);
    }
    cursor_ = -1;
}
