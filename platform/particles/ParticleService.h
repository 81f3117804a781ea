// Simulates every particle system of a world once per frame, in the animators phase (after the
// per-frame steps, timed invocations and tweens, so what they start emits in the same frame), in
// the order the systems were created. Made on first use and destroyed with the world.
#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/World.h"

class ParticleSystem;

class ParticleService : public WorldService {
public:
    explicit ParticleService(World& world);

    void Add(ParticleSystem* system);
    // A system reports itself when it becomes active and enabled, and when it stops being so; only
    // those are visited per frame (most systems of a scene sit inactive until an effect plays).
    void SetRunning(ParticleSystem* system, bool running);
    // A running system that may have work again (it started playing, or was given particles)
    // is visited per frame from now on.
    void Wake(ParticleSystem* system);
    // Each active and enabled system advances by the scaled frame time. A stopped system with no
    // particle has nothing to do: it leaves the walk when it is reached so, until it wakes again.
    void Step(World& world);
    // Systems active and enabled now.
    size_t Count() const { return running_.size(); }
    // Room in the lists for a system that is not active yet, made at load so that its first
    // activation and play allocate nothing.
    void Expect(ParticleSystem* system);

private:
    // Into a list kept in creation order; a change during the step keeps the walk on the entry
    // it was at.
    void Insert(std::vector<ParticleSystem*>& list, ParticleSystem* system, long* cursor);
    void Erase(std::vector<ParticleSystem*>& list, ParticleSystem* system, long* cursor);

    static constexpr size_t kRoom = 128;
    int nextOrder_ = 0;
    size_t expected_ = 0;  // systems added or expected: the lists' room
    std::vector<ParticleSystem*> running_;  // active and enabled, in creation order
    std::vector<ParticleSystem*> busy_;     // those of them that may have work, in creation order
    long cursor_ = -1;                      // the entry of busy_ being stepped
};
