// A small test component: after the first press of the primary pointer, its local scale grows by
// the frame time on every axis each frame until the scale's y reaches 2.
#pragma once
#include "platform/object/Component.h"

class Test : public Component {
    SALON_TYPE(Test)
public:
    void Update() override;

private:
    bool isPressed = false;
};
