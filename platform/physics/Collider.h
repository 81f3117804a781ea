// Colliders: the shapes physics sees. A collider belongs to the nearest rigid body on its object or
// up its parents; one without any body is static (floors, walls, trap and tower volumes) and still
// reports contacts and trigger entries of bodies. `isTrigger` and the component's enabled flag may be
// switched at run time: a switched `isTrigger` ends the collider's pairs with their exits and starts
// the new kind's with their enters; a disabled collider leaves the simulation and its pairs end with
// their exits at the next step (see PhysicsWorld.h).
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
    SALON_TYPE(Collider)
public:
    enum class Shape { Box, Sphere, Capsule };

    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's local space

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const;

    // The shape kind and its size in local units (box: size; sphere: radius in x; capsule: radius,
    // height, axis).
    virtual Shape shape() const = 0;
    virtual Vector3 shapeSize() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void* record_ = nullptr;  // the physics world's entry while registered
};

// A box of `size` (local units) around `center`. Added to an object with a mesh and no size set in
// content, it takes the mesh's bounds.
class BoxCollider : public Collider {
    SALON_TYPE(BoxCollider)
public:
    Vector3 size{1, 1, 1};
    void Awake() override;
    Shape shape() const override { return Shape::Box; }
    Vector3 shapeSize() const override { return size; }
    // Content (and code) set the size through here; a box never given one takes the mesh's.
    void SetSize(Vector3 s) {
        size = s;
        sizeGiven_ = true;
    }

private:
    bool sizeGiven_ = false;
};

class SphereCollider : public Collider {
    SALON_TYPE(SphereCollider)
public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
    Vector3 shapeSize() const override { return {radius, radius, radius}; }
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); `height` includes both caps.
class CapsuleCollider : public Collider {
    SALON_TYPE(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
    Shape shape() const override { return Shape::Capsule; }
    Vector3 shapeSize() const override { return {radius, height, static_cast<float>(direction)}; }
};
