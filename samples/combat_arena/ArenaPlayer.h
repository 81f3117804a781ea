// The combat arena's player body: moved on the floor by the arrow keys or WASD, or toward the
// floor point under the held pointer, kept inside the arena's bounds. Its death tells the level's
// OriginScene "Fail". It moves its transform; its kinematic body follows for contacts and triggers.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"

class HealthObject;

class ArenaPlayer : public Component {
    SALON_TYPE(ArenaPlayer)
public:
    float speed = 4;  // units per second
    Vector2 boundsMin{-4, -7};  // the floor's x and z the body keeps within
    Vector2 boundsMax{4, 7};

    void Start() override;
    void Update() override;

    // The floor point the held pointer last asked for (for the state report), and whether it did.
    Vector3 pointerGoal() const { return goal; }
    bool followingPointer() const { return following; }

private:
    void OnPlayerDead(HealthObject* obj);
    HealthObject* health = nullptr;
    Vector3 goal;
    bool following = false;
};
