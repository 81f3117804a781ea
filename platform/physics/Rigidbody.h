// A rigid body: its object (and the colliders on it and its children) moves under physics.
// Dynamic bodies write their pose back to the transform after each fixed step; kinematic bodies
// follow their transform and push dynamic ones. `followTransform` keeps a non-kinematic body where
// its transform says (a tween of a parent moves it) while its contacts are still reported as a
// dynamic body's: it never drifts or falls. Fields may be changed at run time; the physics step picks
// the change up before it simulates.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"

class btRigidBody;
class PhysicsWorld;
struct RaycastHit;

class Rigidbody : public Component {
    SALON_TYPE(Rigidbody)
public:
    enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    bool followTransform = false;
    // Continuous collision of a dynamic body (Bullet's swept sphere): the motion in one step above
    // which the sphere is swept, and its radius. Negative: from the body's size (its smallest half
    // size, and nine tenths of it); a threshold of 0 turns it off.
    float ccdMotionThreshold = -1.f;
    float ccdSweptSphereRadius = -1.f;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // Whether the body's colliders, moved `maxDistance` along `direction` from where their
    // transforms put them, would meet another collider they make a reported pair with (a trigger
    // meets what it would enter); `hit` is the nearest, at distance 0 when one touches already.
    // For bodies moved by their transform, such as bullets, so they stop at what they would pass.
    bool SweepTest(Vector3 direction, RaycastHit& hit, float maxDistance = 1e30f) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    btRigidBody* body_ = nullptr;  // while in the physics world
};
