#include "salon/InputMask.h"

#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(InputMask, Component) {}

namespace {
// Made once per world, by its first mask; the reset it registers lives as long as the world.
struct InputMaskReset : WorldService {
    explicit InputMaskReset(World& w) {
        w.AddEndOfLateReset([] { InputMask::isMask = false; });
    }
};
}  // namespace

void InputMask::Awake() {
    if (World* w = world()) w->Service<InputMaskReset>();
}

void InputMask::OnPointerDown(const PointerEventData&) { isMask = true; }
