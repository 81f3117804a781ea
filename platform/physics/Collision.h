// What a contact hook receives: the other side of the contact, seen from the receiving object.
#pragma once
#include <vector>

#include "platform/math/Math.h"

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // pointing from the other collider towards the receiving one
    float separation = 0;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, null when it is static
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};
