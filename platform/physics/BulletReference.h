// A scene of boxes on a floor built on Bullet directly, with the settings the physics world uses
// (same shapes, margins, damping, sleeping thresholds and continuous collision), for measuring what the engine's physics
// layer adds per step. Not used by the game.
#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"

class BulletReference {
public:
    // A floor of `floorSize` (a box whose top is at y = 0) and unit boxes at `boxes` (centres).
    BulletReference(Vector3 floorSize, const std::vector<Vector3>& boxes);
    ~BulletReference();
    void Step(float seconds);
    // Where box i is now.
    Vector3 Position(size_t i) const;
    size_t AwakeCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
