// Colliders: the shapes physics sees. A collider belongs to the nearest rigid body on its object or
// up its parents; one without any body is static (floors, walls, trap and tower volumes) and still
// reports contacts and trigger entries of bodies. `isTrigger` and the component's enabled flag may be
// switched at run time; a disabled collider leaves the simulation and its pairs end without a hook.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class Rigidbody;

class Collider : public Component {
    SALON_TYPE(Collider)
public:
    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's local space

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// A box of `size` (local units) around `center`. Added to an object with a mesh and no size set in
// content, it takes the mesh's bounds.
class BoxCollider : public Collider {
    SALON_TYPE(BoxCollider)
public:
    Vector3 size{1, 1, 1};
    void Awake() override;
};

class SphereCollider : public Collider {
    SALON_TYPE(SphereCollider)
public:
    float radius = 0.5f;
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); `height` includes both caps.
class CapsuleCollider : public Collider {
    SALON_TYPE(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
};
