/*
 * Moves an enemy down the z axis until it reaches wallZ, then turns elapsed time into blows on the
 * wall. Each Update either walks or, from the arrival frame on, runs the hit timer; atWall_ is the
 * switch and is not set back here. A dead walker or a missing or dead wall ends the frame early.
 */
#include "LaneWalker.h"

#include "kit/combat/HealthObject.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

SALON_REGISTER(LaneWalker, Component) {
    t.Field("speed", &LaneWalker::speed);
    t.Field("wallZ", &LaneWalker::wallZ);
    t.Field("hitInterval", &LaneWalker::hitInterval);
    t.Field("damage", &LaneWalker::damage);
}

void LaneWalker::Update() {
    const HealthObject* self = GetComponent<HealthObject>();
    if (self && self->healthStatu == HealthStatu::Dead) return;
    const float dt = world()->deltaTime;
    Vector3 p = transform()->position();
    if (!atWall_) {
        p.z -= speed * dt;
        if (p.z <= wallZ) {
            p.z = wallZ;
            atWall_ = true;
            sinceHit_ = hitInterval;  // the first blow lands on arrival
        }
        transform()->SetPosition(p);
        if (!atWall_) return;
    }
    HealthObject* w = wall.Get();
    if (!w || w->healthStatu == HealthStatu::Dead) return;
    sinceHit_ += dt;
    if (sinceHit_ < hitInterval) return;
    // Subtracting rather than zeroing carries the remainder over. With an interval of 1 and frames
    // of 0.25, arrival makes 1.25, hits and keeps 0.25, so the next blow comes three frames later.
    sinceHit_ -= hitInterval;
    ++hits_;
    w->TakeDamage(damage);
}
