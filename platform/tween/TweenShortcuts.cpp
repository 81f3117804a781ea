// Shortcut tweens of transforms, materials and lights.
#include "platform/tween/TweenShortcuts.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/object/Transform.h"
#include "platform/render/Light.h"
#include "platform/scene/Material.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlot.h"

namespace {
// Builds ready-made tweens for transforms, materials and lights. Each public function picks a plug
// and goes through Make, which takes a new slot from the current engine; small helpers then fill
// in the end value and options, and Handle wraps the slot's id for the caller. Make returns null
// when there is no object or no running world, and the helpers skip a null slot, so a failed call
// yields an inert handle that can still be chained. Nothing is read from the object's animated
// value here, since the start is taken later.
constexpr const char* kMainColor = "_Color";

// A new leaf driving `object` (also its life link), or null with a warning.
TweenSlot* Make(const char* what, Object* object, void* target, TweenPlug plug, float duration) {
    if (!object) {
        Log::Warning(std::string(what) + ": nothing to tween (no object given)");
        return nullptr;
    }
    TweenEngine* e = TweenEngine::Current();
    if (!e) {
        Log::Error(std::string(what) + ": no world is running");
        return nullptr;
    }
    TweenSlot& s = e->NewSlot(plug, object, duration);
    s.target = target;
    return &s;
}

// A slot that is not null came from Make within the same call, so Current was already found to be
// set.
Tween Handle(TweenSlot* s) { return s ? Tween(TweenEngine::Current()->IdOf(*s)) : Tween(); }

// The End overloads store as many lanes as the type has, in the order the plugs read them: x, y,
// z, then w for a quaternion, and r, g, b, a for a colour. The overload must suit the slot's plug,
// which is not checked.
void End(TweenSlot* s, Vector3 v) {
    const float e[] = {v.x, v.y, v.z};
    if (s) s->SetTo(e, 3);
}
void End(TweenSlot* s, float v) {
    if (s) s->SetTo(&v, 1);
}
void End(TweenSlot* s, Quaternion q) {
    const float e[] = {q.x, q.y, q.z, q.w};
    if (s) s->SetTo(e, 4);
}
void End(TweenSlot* s, Color c) {
    const float e[] = {c.r, c.g, c.b, c.a};
    if (s) s->SetTo(e, 4);
}
// Only ever sets the flag, so passing false leaves the slot's flags as they were.
void Snapping(TweenSlot* s, bool on) {
    if (s && on) s->flags |= TweenFlag::Snapping;
}

Tween Vector(const char* what, Transform* t, TweenPlug plug, Vector3 end, float duration, bool snapping = false) {
    TweenSlot* s = Make(what, t, t, plug, duration);
    End(s, end);
    Snapping(s, snapping);
    return Handle(s);
}

// The axis is 0, 1 or 2 for x, y or z, and later indexes the vector both when the start is read
// and when values are written.
Tween Axis(const char* what, Transform* t, TweenPlug plug, int axis, float end, float duration, bool snapping = false) {
    TweenSlot* s = Make(what, t, t, plug, duration);
    End(s, end);
    Snapping(s, snapping);
    if (s) s->axis = static_cast<uint8_t>(axis);
    return Handle(s);
}

Tween Jump(const char* what, Transform* t, TweenPlug plug, Vector3 end, float power, int jumps, float duration,
           bool snapping) {
    TweenSlot* s = Make(what, t, t, plug, duration);
    End(s, end);
    Snapping(s, snapping);
    if (s) {
        s->jumpPower = power;
        // A count below 1 becomes 1, so 0 or -3 still makes a single hop. The power is taken as
        // given, and a negative one dips below the path.
        s->jumps = jumps < 1 ? 1 : jumps;
    }
    return Handle(s);
}

Tween OnMaterial(const char* what, Material* m, std::string_view property, TweenPlug plug, float duration) {
    // A missing property is only warned about and the tween is still made. A null material skips
    // this test and is reported by Make instead.
    if (m && !m->HasProperty(property))
        Log::Warning(std::string(what) + ": the material has no property " + std::string(property) +
                     "; the tween starts from clear and adds it");
    TweenSlot* s = Make(what, m, m, plug, duration);
    // The length is passed along because a string_view need not end in a null character.
    if (s) s->property.assign(property.data(), property.size());
    return Handle(s);
}
}  // namespace

Tween TweenMove(Transform* t, Vector3 end, float duration, bool snapping) {
    return Vector("TweenMove", t, TweenPlug::Position, end, duration, snapping);
}
// Tweens on different axes of one transform can run together, each with its own ease and duration.
// A TweenMove running beside them writes all three axes and so overrides them or is overridden,
// depending on which writes last.
Tween TweenMoveX(Transform* t, float end, float duration, bool snapping) {
    return Axis("TweenMoveX", t, TweenPlug::PositionAxis, 0, end, duration, snapping);
}
Tween TweenMoveY(Transform* t, float end, float duration, bool snapping) {
    return Axis("TweenMoveY", t, TweenPlug::PositionAxis, 1, end, duration, snapping);
}
Tween TweenMoveZ(Transform* t, float end, float duration, bool snapping) {
    return Axis("TweenMoveZ", t, TweenPlug::PositionAxis, 2, end, duration, snapping);
}
// The path lies in the parent's space, so a parent that moves meanwhile carries the object along,
// whereas TweenMove holds it to a path in the world.
Tween TweenLocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
    return Vector("TweenLocalMove", t, TweenPlug::LocalPosition, end, duration, snapping);
}
Tween TweenLocalMoveX(Transform* t, float end, float duration, bool snapping) {
    return Axis("TweenLocalMoveX", t, TweenPlug::LocalPositionAxis, 0, end, duration, snapping);
}
Tween TweenLocalMoveY(Transform* t, float end, float duration, bool snapping) {
    return Axis("TweenLocalMoveY", t, TweenPlug::LocalPositionAxis, 1, end, duration, snapping);
}
Tween TweenLocalMoveZ(Transform* t, float end, float duration, bool snapping) {
    return Axis("TweenLocalMoveZ", t, TweenPlug::LocalPositionAxis, 2, end, duration, snapping);
}

// Converting to a quaternion loses full turns. For an object at y = 90 and a target of y = 360,
// Shortest turns back by 90 degrees, while Beyond360 goes forward through 270.
Tween TweenRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (mode == RotateMode::Beyond360) return Vector("TweenRotate", t, TweenPlug::RotationEuler, endEuler, duration);
    return TweenRotate(t, Quaternion::Euler(endEuler), duration);
}
Tween TweenLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (mode == RotateMode::Beyond360)
        return Vector("TweenLocalRotate", t, TweenPlug::LocalRotationEuler, endEuler, duration);
    return TweenLocalRotate(t, Quaternion::Euler(endEuler), duration);
}
Tween TweenRotate(Transform* t, Quaternion end, float duration) {
    TweenSlot* s = Make("TweenRotate", t, t, TweenPlug::Rotation, duration);
    // Normalized because the last update writes this value to the transform unchanged, and Slerp
    // expects unit quaternions.
    End(s, end.Normalized());
    return Handle(s);
}
Tween TweenLocalRotate(Transform* t, Quaternion end, float duration) {
    TweenSlot* s = Make("TweenLocalRotate", t, t, TweenPlug::LocalRotation, duration);
    End(s, end.Normalized());
    return Handle(s);
}

Tween TweenScale(Transform* t, Vector3 end, float duration) {
    return Vector("TweenScale", t, TweenPlug::Scale, end, duration);
}
// Each axis still starts from its own scale, so an uneven object evens out along the way: (1, 2,
// 4) going to 2 stands at (1.5, 2, 3) when the eased progress is 0.5.
Tween TweenScale(Transform* t, float end, float duration) {
    return Vector("TweenScale", t, TweenPlug::Scale, {end, end, end}, duration);
}
Tween TweenScaleX(Transform* t, float end, float duration) {
    return Axis("TweenScaleX", t, TweenPlug::ScaleAxis, 0, end, duration);
}
Tween TweenScaleY(Transform* t, float end, float duration) {
    return Axis("TweenScaleY", t, TweenPlug::ScaleAxis, 1, end, duration);
}
Tween TweenScaleZ(Transform* t, float end, float duration) {
    return Axis("TweenScaleZ", t, TweenPlug::ScaleAxis, 2, end, duration);
}

// The hops share the duration evenly: 4 jumps in 2 seconds take 0.5 seconds each, whatever the
// ease does to the path below them.
Tween TweenJump(Transform* t, Vector3 end, float power, int jumps, float duration, bool snapping) {
    return Jump("TweenJump", t, TweenPlug::Jump, end, power, jumps, duration, snapping);
}
Tween TweenLocalJump(Transform* t, Vector3 end, float power, int jumps, float duration, bool snapping) {
    return Jump("TweenLocalJump", t, TweenPlug::LocalJump, end, power, jumps, duration, snapping);
}

Tween TweenColor(Material* m, Color end, float duration) { return TweenColor(m, kMainColor, end, duration); }
Tween TweenColor(Material* m, std::string_view property, Color end, float duration) {
    Tween tw = OnMaterial("TweenColor", m, property, TweenPlug::MaterialColor, duration);
    // OnMaterial returns a handle and not a slot, so the slot is found again by id. The end must
    // be in place before the tween first updates, which holds as it is set before returning.
    End(TweenEngine::Lookup(tw.Id()), end);
    return tw;
}
Tween TweenFade(Material* m, float endAlpha, float duration) { return TweenFade(m, kMainColor, endAlpha, duration); }
Tween TweenFade(Material* m, std::string_view property, float endAlpha, float duration) {
    Tween tw = OnMaterial("TweenFade", m, property, TweenPlug::MaterialAlpha, duration);
    // Stores a single lane, matching the alpha plug, which blends one float.
    End(TweenEngine::Lookup(tw.Id()), endAlpha);
    return tw;
}

// The end is stored as given, without a lower or upper limit, and the plug writes the light's
// intensity field directly.
Tween TweenIntensity(Light* light, float end, float duration) {
    TweenSlot* s = Make("TweenIntensity", light, light, TweenPlug::LightIntensity, duration);
    End(s, end);
    return Handle(s);
}
