// Simulates every particle system of a world once per frame, in the animators phase (after the
// per-frame steps, timed invocations and tweens, so what they start emits in the same frame), in
// the order the systems were created. Made on first use and destroyed with the world.
#pragma once
#include <vector>

#include "platform/Object.h"
#include "platform/World.h"

class ParticleSystem;

class ParticleService : public WorldService {
public:
    explicit ParticleService(World& world);

    void Add(ParticleSystem* system);
    // Each active and enabled system advances by the scaled frame time.
    void Step(World& world);
    size_t Count() const { return systems_.size(); }

private:
    std::vector<Ref<ParticleSystem>> systems_;
    bool hasDead_ = false;
};
