/*
 * Forwards each free function in Physics to the PhysicsWorld service of the current World.
 * Current() looks that service up anew on every call, so nothing is cached between worlds. With no
 * current world, queries come back empty or false, gravity reads as zero and setters do nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/object/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? &w->Service<PhysicsWorld>() : nullptr;
}
}  // namespace

namespace Physics {
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask, bool hitTriggers) {
    PhysicsWorld* p = Current();
    // hit is written only when something was struck; on false it keeps the caller's values.
    return p && p->Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
}
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask, bool hitTriggers) {
    PhysicsWorld* p = Current();
    return p ? p->RaycastAll(ray, maxDistance, layerMask, hitTriggers) : std::vector<RaycastHit>{};
}
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, unsigned layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapBox(center, halfExtents, rotation, layerMask) : std::vector<Collider*>{};
}
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}
Vector3 gravity() {
    PhysicsWorld* p = Current();
    return p ? p->gravity() : Vector3{};
}
void SetGravity(Vector3 g) {
    if (PhysicsWorld* p = Current()) p->SetGravity(g);
}
bool GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* p = Current();
    return p && p->GetIgnoreLayerCollision(layerA, layerB);
}
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // GetIgnoreLayerCollision reflects the change at once, but existing pairs are found anew only
    // at the next step.
    if (PhysicsWorld* p = Current()) p->IgnoreLayerCollision(layerA, layerB, ignore);
}
}  // namespace Physics
