// The curves are the usual polynomial, trigonometric and piecewise forms (Penner's equations),
// evaluated in single precision.
#include "platform/tween/Ease.h"

#include <cmath>

namespace {
// Turns a curve id and a linear progress t into eased progress, and a curve id into a printable
// name. The power curves share Pow through In, Out and InOut, and the bounce curves mirror or
// halve OutBounce. No state is kept between calls. The formulas count on EaseValue to settle t at
// or beyond 0 and 1 first, since some of them miss those ends slightly.
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;           // 10 % overshoot
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPi / 3.f;  // period 0.3
constexpr float kElasticInOut = 2.f * kPi / 4.5f;

// Four parabolas with low points at 0, 0.75, 0.9375 and 0.984375. Because n is d squared,
// neighbours meet at 1: the first gives 7.5625 / 2.75² = 1 at t = 1 / 2.75, and the last is back
// at 1 when t = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Multiplies n - 1 times, so n must be at least 1.
float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float In(float t, int n) { return Pow(t, n); }
float Out(float t, int n) { return 1.f - Pow(1.f - t, n); }
// The halves meet at 0.5: for n = 3 the first reaches 4 * 0.125 = 0.5, and the second gives 1 -
// 0.5³ / 2 = 0.9375 at t = 0.75.
float InOut(float t, int n) {
    return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1.f - Pow(-2.f * t + 2.f, n) / 2.f;
}
}  // namespace

float EaseValueOther(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        case Ease::InOutQuad: return InOut(t, 2);
        case Ease::InCubic: return In(t, 3);
        case Ease::OutCubic: return Out(t, 3);
        case Ease::InOutCubic: return InOut(t, 3);
        case Ease::InQuart: return In(t, 4);
        case Ease::OutQuart: return Out(t, 4);
        case Ease::InOutQuart: return InOut(t, 4);
        case Ease::InQuint: return In(t, 5);
        case Ease::OutQuint: return Out(t, 5);
        case Ease::InOutQuint: return InOut(t, 5);
        case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine: return std::sin(t * kPi / 2.f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
        // At t = 0 this is 2^-10, about 0.001, not 0; EaseValue returns the exact end before
        // calling here.
        case Ease::InExpo: return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) / 2.f : (2.f - std::exp2(-20.f * t + 10.f)) / 2.f;
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
        // Dips below 0 first: t = 0.5 gives about -0.088, so users of the result must accept
        // values outside 0 to 1.
        case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float u = 2.f * t;
            return t < 0.5f ? (u * u * ((kBackInOut + 1.f) * u - kBackInOut)) / 2.f
                            : ((u - 2.f) * (u - 2.f) * ((kBackInOut + 1.f) * (u - 2.f) + kBackInOut) + 2.f) / 2.f;
        }
        case Ease::InElastic: return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElastic);
        case Ease::OutElastic: return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) / 2.f
                            : (std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) / 2.f + 1.f;
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // A value outside the enum matches no case and eases linearly.
    return t;
}

// The enum's numeric value indexes the table, so both must keep the same order. The returned
// string is static and must not be freed.
const char* EaseName(Ease ease) {
    static const char* const names[] = {
        "Linear",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InSine", "OutSine", "InOutSine",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
    };
    auto i = static_cast<unsigned>(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}
