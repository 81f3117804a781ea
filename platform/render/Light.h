// A light: kind, colour, intensity and range.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"

// Holds settings that the scene renderer collects anew for each frame, skipping a light that is
// disabled or whose intensity is zero or less.
class Light : public Component {
    SALON_TYPE(Light)
public:
    enum class Kind { Directional = 0, Point = 1, Spot = 2 };
    Kind type = Kind::Directional;
    Color color = Color::White();
    float intensity = 1.f;
    float range = 10.f;
    float spotAngle = 30.f;
};
