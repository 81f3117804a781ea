// A gentle idle: its object's scale swells by `scale` and its z rotation sways by `sway` degrees,
// back and forth once a `period`, from where content put it; objects side by side start at
// different points of the cycle (the phase follows their x position).
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"

class Breathe : public Component {
    SALON_TYPE(Breathe)
public:
    float scale = 0.04f;
    float sway = 0;
    float period = 1.6f;

    void Start() override;
    void Update() override;

private:
    Vector3 baseScale_{1, 1, 1}, baseEuler_;
    float phase_ = 0, time_ = 0;
};
