/*
 * Drives scale and z rotation from one sine wave, always computed from the pose stored in Start,
 * so no drift builds up.
 */
#include "kit/feedback/Breathe.h"

#include <cmath>

#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

SALON_REGISTER(Breathe, Component) {
    t.Field("scale", &Breathe::scale);
    t.Field("sway", &Breathe::sway);
    t.Field("period", &Breathe::period);
}

void Breathe::Start() {
    baseScale_ = transform()->localScale();
    baseEuler_ = transform()->localEulerAngles();
    phase_ = transform()->position().x * 0.9f;
}

void Breathe::Update() {
    // Guards the division below. With scale 0.04 the size runs between 0.96 and 1.04 of the base.
    if (period <= 0) return;
    time_ += world()->deltaTime;
    const float s = std::sin(2 * Mathf::PI * time_ / period + phase_);
    transform()->SetLocalScale(baseScale_ * (1 + scale * s));
    if (sway != 0) transform()->SetLocalEulerAngles(baseEuler_ + Vector3{0, 0, sway * s});
}
