/*
 * Registers keyframes and curves for reflection, and samples a curve by linear interpolation
 * between the two keys around the asked time.
 */
#include "platform/anim/AnimationCurve.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(Keyframe, void) {
    t.Field("time", &Keyframe::time);
    t.Field("value", &Keyframe::value);
}

SALON_REGISTER(AnimationCurve, void) { t.Field("keys", &AnimationCurve::keys); }

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Clips have a handful of keys: a linear scan beats a search.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < time) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Keys (0 s, 10) and (2 s, 20) at 0.5 s give 10 + 10 * 0.25 = 12.5.
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}
