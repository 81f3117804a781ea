/*
 * The press is latched, so growth continues after release; y is tested before the step, so the
 * last one may pass 2.
 */
#include "kit/services/Test.h"

#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"

SALON_REGISTER(Test, Component) {}

void Test::Update() {
    if (Input::GetMouseButtonDown(0)) isPressed = true;
    if (!isPressed) return;
    Vector3 scale = transform()->localScale();
    if (scale.y < 2.f) {
        float dt = Time::deltaTime();
        transform()->SetLocalScale(scale + Vector3{dt, dt, dt});
    }
}
