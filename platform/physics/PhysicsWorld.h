// The physics of one world: one rigid-body simulation, stepped in the frame's physics phase at a
// fixed step of game time. The physics phase comes before the frame's updates and tweens, so the
// poses it finds are those of the end of the last frame: each frame adds the game time those poses
// moved on by (the last frame's scaled time) to an accumulator and runs as many fixed steps as it
// holds (at most `maxCatchUpSteps`; game time beyond them is dropped). Kinematic bodies, following
// bodies and static colliders are swept across the steps: their pose is sampled once an advance,
// and each step takes them its share of the way from the last sample (linear in position, the
// shortest arc in rotation), so contacts see the motion as it happened and a kinematic pusher
// pushes alike at every frame step. Where a dynamic body ends up therefore depends on game time
// only: bit for bit when nothing moved by its transform touches it, within the error of that
// linear sweep between frame samples otherwise. Dynamic bodies use Bullet's swept-sphere
// continuous collision, sized from their shape unless the body's fields say otherwise.
//
// Each fixed step: pick up bodies and colliders added, removed or changed since the last step (and
// the poses of kinematic, transform-following and static ones), simulate, write the poses of
// dynamic bodies back to their transforms, then deliver the contact and trigger hooks of the step.
// Hooks run after the simulation, never inside it, in a fixed order: pairs by the instance numbers
// of their two colliders, the lower first; for each pair the lower collider's side first; on each
// side every enabled component of the collider's object in component order, then those of the
// body's object when the body sits on a parent. A hook may destroy, deactivate or add anything.
//
// Pairs: a pair is two colliders and its kind, contact or trigger. When a collider's `isTrigger`
// switches while two colliders touch, the old pair ends with its exit and the new one starts with
// its enter, in this order, in one step. A collider that leaves the world (disabled, deactivated,
// or its object deactivated) ends its pairs with their exits at the next step, delivered to the
// components still enabled on active objects, so one that comes back enters anew after an exit. A
// collider destroyed (or on an object being destroyed) gets no further hook, and its pairs end
// without an exit. A pair whose side leaves during a step's hooks takes no further hook of that
// step.
//
// What is reported: contacts between two solid colliders when at least one belongs to a dynamic body
// (a transform-following body counts as dynamic); trigger entries when at least one side has a body
// (kinematic or not). Two colliders without bodies never meet. Pairs whose layers the collision
// matrix ignores are never reported and never touch.
#pragma once
#include <functional>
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
    // One fixed step with its hooks straight to the poses the scene holds now, whatever the
    // accumulator holds.
    void StepOnce();
    // The game time of the poses the scene holds now, and how far the steps have simulated them
    // (both on the physics' own clock, which starts at 0).
    double PoseTime() const { return poseTime_ + pending_; }
    double SimulatedTime() const { return poseTime_ - accumulator_; }
    // Runs `action` once the steps have simulated the poses the scene holds now (after the hooks
    // of the step that reaches them); a roll's end waits on it, so physics sees its last stretch.
    void AfterPosesSimulated(std::function<void()> action);
    // Fixed steps run since the world's physics was made.
    long long stepCount() const { return stepCount_; }
    size_t bodyCount() const;
    size_t colliderCount() const;

    // Queries (see Physics.h).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask, bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask, bool hitTriggers);
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, unsigned layerMask);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask);
    // The nearest collider the body's colliders would meet moving `distance` along `direction`
    // from where their transforms are (see Rigidbody::SweepTest).
    bool SweepBody(const Rigidbody* rb, Vector3 direction, float distance, RaycastHit& hit);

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
    double poseTime_ = 0;   // game time of the poses handed to the steps
    double sampledAt_ = 0;  // pose time of the last advance that stepped
    double pending_ = 0;    // game time the scene's poses moved on by since the last physics phase
    long long stepCount_ = 0;
};
