// Queries and settings of the current world's physics (one Bullet dynamics world per World,
// stepped at a fixed step in the frame's physics phase). Layer masks are bit sets of layer numbers
// (ProjectSettings::LayerBit); a collider's layer is its object's.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

namespace Physics {
constexpr unsigned AllLayers = 0xffffffffu;
constexpr float Infinity = 1e30f;

// Nearest hit along the ray within maxDistance; triggers are hit unless hitTriggers is false.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, unsigned layerMask = AllLayers,
             bool hitTriggers = true);
// Every hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, unsigned layerMask = AllLayers,
                                   bool hitTriggers = true);
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = Quaternion::Identity(),
                                  unsigned layerMask = AllLayers);
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, unsigned layerMask = AllLayers);

Vector3 gravity();
void SetGravity(Vector3 g);
// Whether two layers collide (the layer collision matrix; all pairs collide by default).
bool GetIgnoreLayerCollision(int layerA, int layerB);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
}  // namespace Physics
