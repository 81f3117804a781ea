// A short arrival whenever the object becomes active (a newly seated guest): it drops in from
// above, squashes and settles at its rest place and scale, and the arrival sound plays. Only
// looks: the object is where it rests, for everything but the picture, once the tween is done.
#pragma once
#include <string>

#include "platform/object/Component.h"

class ArrivalTween : public Component {
    SALON_TYPE(ArrivalTween)
public:
    float duration = 0.5f;
    float dropHeight = 1.2f;  // local units above the rest place
    std::string sound = "Guest";

    void Awake() override;
    void OnEnable() override;

private:
    Vector3 restPosition_, restScale_{1, 1, 1};
    bool awake_ = false;
};
