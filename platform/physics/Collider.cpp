/*
 * Registers the collider types' fields by name, enrols colliders with their world's physics and
 * computes world-space boxes from the scene pose. Enabling adds a collider to PhysicsWorld;
 * disabling or destroying takes it out again. Bullet shapes are made only later, when a step or
 * query reads shape() and shapeSize(), the same two calls that feed bounds().
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"

SALON_REGISTER(Collider, Component) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
}

SALON_REGISTER(BoxCollider, Collider) {
    t.Property<Vector3>(
        "size", [](const BoxCollider& b) { return b.size; }, [](BoxCollider& b, Vector3 v) { b.SetSize(v); });
}

SALON_REGISTER(SphereCollider, Collider) { t.Field("radius", &SphereCollider::radius); }

SALON_REGISTER(CapsuleCollider, Collider) {
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

void Collider::OnEnable() {
    if (World* w = world()) w->Service<PhysicsWorld>().Add(this);
}
void Collider::OnDisable() {
    if (World* w = world())
        if (auto* p = w->FindService<PhysicsWorld>()) p->Remove(this);
}
// Remove returns early once record_ is null, so a collider already disabled passes through here
// without effect.
void Collider::OnDestroy() { OnDisable(); }

// Searched live up the parents, so the answer holds even before the next step attaches the
// collider.
Rigidbody* Collider::attachedRigidbody() const {
    World* w = world();
    auto* p = w ? w->FindService<PhysicsWorld>() : nullptr;
    return p ? p->AttachedBody(this) : nullptr;
}

Bounds Collider::bounds() const {
    Transform::Pose pose = transform()->WorldPose();
    Vector3 s{std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)};
    Vector3 half;
    Vector3 dims = shapeSize();
    switch (shape()) {
        case Shape::Box: half = Vector3::Scale(dims, s) * 0.5f; break;
        case Shape::Sphere: half = Vector3::One() * (std::fabs(dims.x) * std::max({s.x, s.y, s.z})); break;
        case Shape::Capsule: {
            int axis = std::clamp(static_cast<int>(dims.z), 0, 2);
            float r = std::fabs(dims.x) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            half = Vector3::One() * r;
            // Height counts both caps, so the half length never falls below the radius: radius
            // 0.5, height 2 and scale (1, 3, 1) give half (0.5, 3, 0.5).
            half[axis] = std::max(r, std::fabs(dims.y) * s[axis] * 0.5f);
            break;
        }
    }
    half = Vector3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    // the box around the rotated box: each world axis takes the absolute projections of the local ones
    Vector3 ax = pose.rotation * Vector3::Right(), ay = pose.rotation * Vector3::Up(), az = pose.rotation * Vector3::Forward();
    // Half (2, 1, 1) turned 90 degrees about z gives (1, 2, 1).
    Vector3 ext{std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
                std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
                std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
    return {pose.TransformPoint(center), ext};
}

void BoxCollider::Awake() {
    // A size given through SetSize keeps the centre as well; otherwise the mesh replaces both.
    if (sizeGiven_) return;
    auto* mf = GetComponent<MeshFilter>();
    if (mf && mf->mesh) {
        size = mf->mesh->bounds.Size();
        center = mf->mesh->bounds.center;
    }
}
