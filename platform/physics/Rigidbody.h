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

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    btRigidBody* body_ = nullptr;  // while in the physics world
};
