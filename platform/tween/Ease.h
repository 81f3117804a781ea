// Easing curves: map the linear progress t in [0, 1] of a tween to its eased progress. Every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1; back and elastic curves overshoot in between.
// Tweens use OutQuad unless given another; a sequence's own clock is Linear unless given another.
#pragma once
#include <cstdint>

enum class Ease : uint8_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The curves other than the three that nearly every tween uses (the per-frame path inlines those).
float EaseValueOther(Ease ease, float t);

// Eased progress of `ease` at linear progress t (clamped to [0, 1]).
inline float EaseValue(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also NaN
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        default: return EaseValueOther(ease, t);
    }
}
// The same at a linear progress already in [0, 1], as a tween's own progress within its play is:
// the three inlined curves give exactly 0 and 1 at the ends by themselves, so only the others need
// the clamps (some of them do not pass through 0 and 1 exactly).
inline float EaseWithin(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        default: return EaseValue(ease, t);
    }
}
// The same for the three inlined curves only (Linear, InQuad, OutQuad: ease <= Ease::OutQuad).
inline float EaseInlined(Ease ease, float t) {
    return ease == Ease::OutQuad ? t * (2.f - t) : ease == Ease::InQuad ? t * t : t;
}
// The curve's name as written above ("OutQuad"), for logs and tests.
const char* EaseName(Ease ease);
