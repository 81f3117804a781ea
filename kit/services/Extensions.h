// Free operations on transforms and scene objects: single coordinates, resets, Euler angles with
// optional limits, folding angles into (-180, 180], an endless spin about y, get-or-add a component.
// Angles are degrees; world Euler angles read back each in [0, 360). A null transform or object is
// reported and leaves everything as it was.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"

class Transform;

class Extensions {
public:
    Extensions() = delete;

    static void SetLocalPositionX(Transform* trans, float x);
    static void SetLocalPositionY(Transform* trans, float y);
    static void SetLocalPositionZ(Transform* trans, float z);
    // Local position (0, 0, 0), local rotation identity, local scale (1, 1, 1).
    static void ResetLocalParameter(Transform* trans);

    // World Euler angles become (x + xyVector.x, y + xyVector.y, z).
    static void SetEulerRotateVector2(Transform* trans, Vector2 xyVector);
    // xyzVector added to the world Euler angles, axis by axis.
    static void SetEulerRotateVector3(Transform* trans, Vector3 xyzVector);
    // World Euler angles become (xyVector.x, xyVector.y, current z).
    static void SetEulerWithVector2(Transform* trans, Vector2 xyVector);
    // As SetEulerRotateVector2, each new angle folded into (-180, 180] and clamped to [min, max]
    // (x and y only; min.z and max.z are not used).
    static void SetEulerRotateVector2WithLimit(Transform* trans, Vector2 xyVector, Vector3 min, Vector3 max);
    // As SetEulerWithVector2, the angles folded and clamped likewise.
    static void SetEulerWithVector2Limit(Transform* trans, Vector2 xyVector, Vector3 min, Vector3 max);

    // angle - 180 > 0 ? angle - 360 : angle: [0, 360] maps to (-180, 180] (270 -> -90, 360 -> 0).
    static float AngleBeyond360FixTo180(float angle);

    // Spins the transform about its local y at anglePerSec degrees a second, for ever: a sequence
    // of one full turn (linear, from the current local angles to y + 360) that loops from its start.
    // The sequence plays at once; a speed that is not a positive number is reported and gives an
    // inert sequence.
    static Sequence SetAutoRotateY(Transform* trans, float anglePerSec);

    // The object's live component of type T, or a new one added to it.
    template <class T>
    static T* GetOrAddComponent(GameObject* gobj);

private:
    static bool Check(const void* p, const char* operation);
};

template <class T>
T* Extensions::GetOrAddComponent(GameObject* gobj) {
    // Tested here, not only inside Check: g++ 12 at -O3 cannot see through Check and warns of a
    // null `this` on the path it never takes (-Wnonnull in the Release build).
    if (!gobj) return Check(gobj, "GetOrAddComponent"), nullptr;
    for (const auto& c : gobj->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && IsAlive(t)) return t;
    return gobj->AddComponent<T>();
}
