// A scene of boxes on a floor built on Bullet directly, with the settings the physics world uses
// (same shapes, margins, damping, sleeping thresholds, continuous collision and bound updates),
// for measuring what the engine's physics layer adds per step. Its pools are sized from the scene
// at the start, the way a program on Bullet alone would size them (Bullet's default 4,096 entries
// overflow into one heap allocation per pair in big piles). Trigger boxes, if any, are static and
// without response; after each step the pairs touching them are looked up in the manifolds and
// compared with the last step's, as a program hearing trigger entries and exits would. Not used
// by the game.
#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"

class BulletReference {
public:
    // A floor of `floorSize` (a box whose top is at y = 0), unit boxes at `boxes` (centres) and
    // trigger boxes of `triggerSize` at `triggers` (centres).
    BulletReference(Vector3 floorSize, const std::vector<Vector3>& boxes, Vector3 triggerSize = {},
                    const std::vector<Vector3>& triggers = {});
    ~BulletReference();
    void Step(float seconds);
    // Where box i is now.
    Vector3 Position(size_t i) const;
    size_t AwakeCount() const;
    // Box-trigger pairs touching after the last step, and entries into triggers so far.
    size_t TriggerPairs() const;
    size_t TriggerEntries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
