// An enemy on the lane: walks toward the wall at `speed`, and once there hits it for `damage`
// every `hitInterval` seconds until either falls. A dead walker stands still.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class HealthObject;

class LaneWalker : public Component {
    SALON_TYPE(LaneWalker)
public:
    float speed = 1.3f;
    float wallZ = -4.6f;  // where it stops and hits
    float hitInterval = 1.f;
    int damage = 1;
    Ref<HealthObject> wall;  // set by the game when it sends the walker out

    void Update() override;
    bool atWall() const { return atWall_; }
    int hits() const { return hits_; }

private:
    bool atWall_ = false;
    float sinceHit_ = 0;
    int hits_ = 0;
};
