/*
 * Edits a transform by reading its current vector, replacing or offsetting some components and
 * writing the whole vector back, so that the other axes keep their values. Each transform
 * operation first passes its pointer to Check and returns early when that fails. The limited Euler
 * setters fold an angle before clamping it, so that it can be compared with negative limits. The
 * spin is the one operation that goes on after its call, as a looping tween sequence.
 */
#include "kit/services/Extensions.h"

#include <cmath>
#include <string>

#include "kit/services/MyLogger.h"
#include "platform/object/Transform.h"
#include "platform/tween/TweenShortcuts.h"

namespace {
// Below the minimum gives the minimum, otherwise above the maximum gives the maximum.
float Clamp(float v, float lo, float hi) {
    // NaN fails both tests and comes back unchanged.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

// False means the error is already logged and the caller must return before using the pointer.
bool Extensions::Check(const void* p, const char* operation) {
    if (p) return true;
    MyLogger::LogError(std::string("Extensions.") + operation + ": no object given; nothing changed");
    return false;
}

void Extensions::SetLocalPositionX(Transform* trans, float x) {
    if (!Check(trans, "SetLocalPositionX")) return;
    Vector3 p = trans->localPosition();
    trans->SetLocalPosition({x, p.y, p.z});
}

void Extensions::SetLocalPositionY(Transform* trans, float y) {
    if (!Check(trans, "SetLocalPositionY")) return;
    Vector3 p = trans->localPosition();
    trans->SetLocalPosition({p.x, y, p.z});
}

void Extensions::SetLocalPositionZ(Transform* trans, float z) {
    if (!Check(trans, "SetLocalPositionZ")) return;
    Vector3 p = trans->localPosition();
    trans->SetLocalPosition({p.x, p.y, z});
}

void Extensions::ResetLocalParameter(Transform* trans) {
    if (!Check(trans, "ResetLocalParameter")) return;
    trans->SetLocalPosition(Vector3::Zero());
    trans->SetLocalRotation(Quaternion::Identity());
    trans->SetLocalScale(Vector3::One());
}

void Extensions::SetEulerRotateVector2(Transform* trans, Vector2 xyVector) {
    if (!Check(trans, "SetEulerRotateVector2")) return;
    Vector3 e = trans->eulerAngles();
    trans->SetEulerAngles({e.x + xyVector.x, e.y + xyVector.y, e.z});
}

void Extensions::SetEulerRotateVector3(Transform* trans, Vector3 xyzVector) {
    if (!Check(trans, "SetEulerRotateVector3")) return;
    trans->SetEulerAngles(trans->eulerAngles() + xyzVector);
}

void Extensions::SetEulerWithVector2(Transform* trans, Vector2 xyVector) {
    if (!Check(trans, "SetEulerWithVector2")) return;
    trans->SetEulerAngles({xyVector.x, xyVector.y, trans->eulerAngles().z});
}

void Extensions::SetEulerRotateVector2WithLimit(Transform* trans, Vector2 xyVector, Vector3 min, Vector3 max) {
    if (!Check(trans, "SetEulerRotateVector2WithLimit")) return;
    Vector3 e = trans->eulerAngles();
    // With limits -15 and 45, a current x of 350 moved by -10 gives 340, folds to -20 and is
    // raised to -15. Without the fold, 340 would be cut to 45, the opposite limit.
    float x = Clamp(AngleBeyond360FixTo180(e.x + xyVector.x), min.x, max.x);
    float y = Clamp(AngleBeyond360FixTo180(e.y + xyVector.y), min.y, max.y);
    trans->SetEulerAngles({x, y, e.z});
}

void Extensions::SetEulerWithVector2Limit(Transform* trans, Vector2 xyVector, Vector3 min, Vector3 max) {
    if (!Check(trans, "SetEulerWithVector2Limit")) return;
    float x = Clamp(AngleBeyond360FixTo180(xyVector.x), min.x, max.x);
    float y = Clamp(AngleBeyond360FixTo180(xyVector.y), min.y, max.y);
    trans->SetEulerAngles({x, y, trans->eulerAngles().z});
}

float Extensions::AngleBeyond360FixTo180(float angle) {
    // Takes off one turn at most and never adds one: 190 gives a = 10 and returns -170, 180 gives
    // a = 0 and stays 180, while -190 stays -190.
    float a = angle - 180.f;
    return a > 0 ? a - 180.f : a + 180.f;
}

Sequence Extensions::SetAutoRotateY(Transform* trans, float anglePerSec) {
    if (!Check(trans, "SetAutoRotateY")) return Sequence();
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero and negative speeds. Infinity passes that test and is caught by isfinite; it would make
    // the turn last 0 seconds.
    if (!(anglePerSec > 0) || !std::isfinite(anglePerSec)) {
        MyLogger::LogError("Extensions.SetAutoRotateY: " + trans->gameObject()->name + " cannot spin at " +
                           std::to_string(anglePerSec) + " degrees a second (a positive number is needed)");
        return Sequence();
    }
    // One full turn of y, the angles themselves interpolated so that a target of 360 turns all the
    // way round; z takes the current local y, as the kit always has.
    Vector3 local = trans->localEulerAngles();
    Sequence s = Sequence::Create();
    // The duration is 360 over the speed, so 90 degrees a second takes 4 seconds; linear easing
    // keeps the speed even within the turn.
    s.Append(TweenRotate(trans, Vector3{local.x, 360.f, local.y}, 360.f / anglePerSec, RotateMode::Beyond360)
                 .SetEase(Ease::Linear));
    s.SetLoops(-1, LoopType::Restart);
    return s;
}
