/*
 * Ties a body component to the world's physics and turns its calls into operations on the Bullet
 * body. Enabling registers the component with `PhysicsWorld`, and disabling or destroying it takes
 * it out again. Velocity, force and sleep calls go through `body_`; while that is null, changes
 * are dropped rather than kept for later, and velocities read as zero. The sweep test instead goes
 * through the world's physics service.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

SALON_REGISTER(Rigidbody, Component) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("followTransform", &Rigidbody::followTransform);
    t.Field("ccdMotionThreshold", &Rigidbody::ccdMotionThreshold);
    t.Field("ccdSweptSphereRadius", &Rigidbody::ccdSweptSphereRadius);
}

namespace {
btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

void Rigidbody::OnEnable() {
    if (World* w = world()) w->Service<PhysicsWorld>().Add(this);
}
void Rigidbody::OnDisable() {
    if (World* w = world())
        if (auto* p = w->FindService<PhysicsWorld>()) p->Remove(this);
}
void Rigidbody::OnDestroy() { OnDisable(); }

Vector3 Rigidbody::velocity() const { return body_ ? Vec(body_->getLinearVelocity()) : Vector3{}; }
void Rigidbody::SetVelocity(Vector3 v) {
    if (!body_) return;
    body_->setLinearVelocity(Bt(v));
    // Bullet does not move a sleeping body, so a nonzero velocity has to wake it; a zero one
    // leaves a resting body asleep.
    if (v.SqrMagnitude() > 0) body_->activate(true);
}
Vector3 Rigidbody::angularVelocity() const { return body_ ? Vec(body_->getAngularVelocity()) : Vector3{}; }
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!body_) return;
    body_->setAngularVelocity(Bt(w));
    if (w.SqrMagnitude() > 0) body_->activate(true);
}

// Forces act on the next fixed step only; impulses and velocity changes at once. A kinematic body
// ignores them.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Transform-following bodies are turned away too, and before `activate`, so the call does not
    // even wake them.
    if (!body_ || isKinematic || followTransform) return;
    body_->activate(true);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(Bt(force)); break;
        // Bullet divides by mass, so multiplying first cancels it: mass 2 and acceleration 3 give
        // force 6. The floor keeps a zero or negative mass from cancelling or reversing the push.
        case ForceMode::Acceleration: body_->applyCentralForce(Bt(force * std::max(mass, 1e-4f))); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(Bt(force)); break;
        case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + Bt(force)); break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_ || isKinematic || followTransform) return;
    body_->activate(true);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(Bt(torque)); break;
        case ForceMode::Acceleration:
            // Inverting the inverse tensor gives the world-space inertia, which Bullet's own
            // division then cancels, leaving the requested angular acceleration.
            body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * Bt(torque));
            break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(Bt(torque)); break;
        case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + Bt(torque)); break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!body_ || isKinematic || followTransform) return;
    body_->activate(true);
    // Bullet wants the lever arm from the centre of mass, in world axes: centre (1,0,0) and point
    // (3,0,0) give (2,0,0), so force (0,5,0) adds torque (0,0,10).
    btVector3 rel = Bt(worldPoint) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body_->applyForce(Bt(force), rel); break;
        case ForceMode::Acceleration: body_->applyForce(Bt(force * std::max(mass, 1e-4f)), rel); break;
        case ForceMode::Impulse: body_->applyImpulse(Bt(force), rel); break;
        // The linear velocity changes by `force`, but the spin gained still depends on the
        // inertia.
        case ForceMode::VelocityChange: body_->applyImpulse(Bt(force * std::max(mass, 1e-4f)), rel); break;
    }
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic || followTransform) return;
    // Cleared first, so that a later wake does not resume the old motion.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}
// False also when there is no body, so it does not prove that one is being simulated.
bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

bool Rigidbody::SweepTest(Vector3 direction, RaycastHit& hit, float maxDistance) const {
    World* w = world();
    auto* p = w ? w->FindService<PhysicsWorld>() : nullptr;
    // Without a world or its physics the answer is false and `hit` stays untouched.
    return p && p->SweepBody(this, direction, maxDistance, hit);
}
