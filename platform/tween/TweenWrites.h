// Internal to the tween engine: the value writes of the kinds that nearly every per-frame update
// meets (a float in place, a local position, a scale, or one axis of either), inlined into the
// update loops. Every other kind, and a snapping one, goes through WriteTweenValue; both write
// exactly the same values.
#pragma once
#include "platform/object/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSlot.h"

// One axis replaced, built in registers (writing one lane through an index and reading the
// whole vector back stalls on the store).
inline Vector3 WithAxis(Vector3 v, int axis, float x) {
    return {axis == 0 ? x : v.x, axis == 1 ? x : v.y, axis == 2 ? x : v.z};
}

// Writes the value at linear progress t in [0, 1] (TweenHot::Progress, or the position times the
// rate within a first play); false, writing nothing, for kinds left to WriteTweenValue.
[[gnu::always_inline]] inline bool WriteCommonValue(TweenHot& h, float t) {
    auto three = [&h](float e) {
        const TweenRest& r = RestOf(h);
        auto mix = [e](float a, float b) { return e == 1.f ? b : a + (b - a) * e; };
        return Vector3{mix(h.from0, h.to0), mix(r.from[0], r.to[0]), mix(r.from[1], r.to[1])};
    };
    if (h.plug == TweenPlug::FloatField) {  // the leanest and most numerous: tested first
        *static_cast<float*>(h.target) = h.Mix(EaseWithin(h.ease, t));
        return true;
    }
    switch (h.plug) {
        case TweenPlug::ScaleAxis: {
            auto* tr = static_cast<Transform*>(h.target);
            tr->SetLocalScale(WithAxis(tr->localScale(), h.axis, h.Mix(EaseWithin(h.ease, t))));
            return true;
        }
        case TweenPlug::Scale: static_cast<Transform*>(h.target)->SetLocalScale(three(EaseWithin(h.ease, t))); return true;
        case TweenPlug::LocalPositionAxis: {
            if (h.flags & TweenFlag::Snapping) return false;
            auto* tr = static_cast<Transform*>(h.target);
            tr->SetLocalPosition(WithAxis(tr->localPosition(), h.axis, h.Mix(EaseWithin(h.ease, t))));
            return true;
        }
        case TweenPlug::LocalPosition:
            if (h.flags & TweenFlag::Snapping) return false;
            static_cast<Transform*>(h.target)->SetLocalPosition(three(EaseWithin(h.ease, t)));
            return true;
        default: return false;
    }
}
