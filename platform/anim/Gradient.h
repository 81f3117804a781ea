// A colour gradient over positions 0..1: colour keys and alpha keys, each sorted by time.
// Between two keys the value blends linearly; before the first key and after the last it holds the
// nearest key. No colour keys read as white, no alpha keys as opaque.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/TypeInfo.h"

struct GradientColorKey {
    SALON_STRUCT(GradientColorKey)
    Color color = Color::White();
    float time = 0;
};

struct GradientAlphaKey {
    SALON_STRUCT(GradientAlphaKey)
    float alpha = 1;
    float time = 0;
};

struct Gradient {
    SALON_STRUCT(Gradient)
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Color Evaluate(float time) const;
};
