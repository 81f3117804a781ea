/*
 * Evaluates a gradient by blending colour keys and alpha keys separately, then joining the two
 * results.
 */
#include "platform/anim/Gradient.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(GradientColorKey, void) {
    t.Field("color", &GradientColorKey::color);
    t.Field("time", &GradientColorKey::time);
}
SALON_REGISTER(GradientAlphaKey, void) {
    t.Field("alpha", &GradientAlphaKey::alpha);
    t.Field("time", &GradientAlphaKey::time);
}
SALON_REGISTER(Gradient, void) {
    t.Field("colorKeys", &Gradient::colorKeys);
    t.Field("alphaKeys", &Gradient::alphaKeys);
}

namespace {
// Keys may come from content in any order: find the pair around `time` by scanning, no sorting.
template <class Key, class V, class Get>
V Blend(const std::vector<Key>& keys, float time, V none, Get get) {
    if (keys.empty()) return none;
    const Key* below = nullptr;
    const Key* above = nullptr;
    for (const Key& k : keys) {
        // Among keys of equal time `below` takes the last listed and `above` the first, so two
        // keys at 0.5 make a hard step: blending runs up to the first, and from 0.5 on the second
        // counts.
        if (k.time <= time && (!below || k.time >= below->time)) below = &k;
        if (k.time >= time && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return get(*above);
    // Equal times would divide by zero below.
    if (!above || above->time == below->time) return get(*below);
    // With keys at 0.2 and 0.6, time 0.3 gives f = 0.1 / 0.4 = 0.25.
    float f = (time - below->time) / (above->time - below->time);
    return get(*below) + (get(*above) - get(*below)) * f;
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    Color c = Blend(colorKeys, time, Color::White(), [](const GradientColorKey& k) { return k.color; });
    // Replaces whatever alpha the colour keys carried.
    c.a = Blend(alphaKeys, time, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}
