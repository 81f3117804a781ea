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

// Eased progress of `ease` at linear progress t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);
// The curve's name as written above ("OutQuad"), for logs and tests.
const char* EaseName(Ease ease);
