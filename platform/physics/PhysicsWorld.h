// The physics of one world: one rigid-body simulation, stepped in the frame's physics phase at a
// fixed step of game time. Each frame adds the scaled frame time to an accumulator and runs as many
// fixed steps as it holds (at most `maxCatchUpSteps`; game time beyond them is dropped), so where a
// body ends up depends on game time only, never on the frame rate.
//
// Each fixed step: pick up bodies and colliders added, removed or changed since the last step (and
// the poses of kinematic, transform-following and static ones from their transforms), simulate,
// write the poses of dynamic bodies back to their transforms, then deliver the contact and trigger
// hooks of the step. Hooks run after the simulation, never inside it, in a fixed order: pairs by the
// instance numbers of their two colliders, the lower first; for each pair the lower collider's side
// first; on each side every enabled component of the collider's object in component order, then
// those of the body's object when the body sits on a parent. A hook may destroy, deactivate or add
// anything: a collider that left the world (disabled, deactivated, destroying) gets no further hook
// of the step, and its pairs end without an exit hook.
//
// What is reported: contacts between two solid colliders when at least one belongs to a dynamic body
// (a transform-following body counts as dynamic); trigger entries when at least one side has a body
// (kinematic or not). Two colliders without bodies never meet. Pairs whose layers the collision
// matrix ignores are never reported and never touch.
#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/World.h"
#include "platform/physics/Physics.h"

class Collider;
class Rigidbody;

class PhysicsWorld : public WorldService {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // Seconds of game time per step, and the cap on steps one frame may run; from the project
    // settings when the world's physics is made.
    float fixedTimestep = 0.02f;
    int maxCatchUpSteps = 8;

    Vector3 gravity() const;
    void SetGravity(Vector3 g);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);

    // Runs the steps that `gameSeconds` more of game time holds (the frame's physics phase calls it
    // with the scaled frame time).
    void Advance(double gameSeconds);
    // One fixed step with its hooks, whatever the accumulator holds.
    void StepOnce();
    // Fixed steps run since the world's physics was made.
    long long stepCount() const { return stepCount_; }
    size_t bodyCount() const;
    size_t colliderCount() const;

    // Queries (see Physics.h).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask, bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask, bool hitTriggers);
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, unsigned layerMask);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask);

    // Registration, from the components' becoming-active and becoming-inactive hooks.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    // The body a registered collider moves with (null when static or not registered).
    Rigidbody* AttachedBody(const Collider* c) const;

    // Debug drawing: the outline of every collider as timed debug lines of this frame.
    void DrawColliders(Color solid, Color trigger);
    // Whether the physics phase draws the colliders each frame (debug builds only; the project
    // settings' "drawColliders", off by default). Solid colliders green, triggers light blue.
    bool drawColliders = false;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    double accumulator_ = 0;
    long long stepCount_ = 0;
};
