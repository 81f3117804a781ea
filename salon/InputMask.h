// Placed on the UI controls whose presses must not count as taps on the salon. A press over any
// of them sets isMask until the end of that frame; the guests' tap test in the same frame reads it.
// UI events are delivered before the per-frame steps, and the flag is cleared at the end of the
// late phase of every frame, whether or not a mask is still active then.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/WorldValue.h"
#include "platform/ui/PointerEvents.h"

class InputMask : public Component, public IPointerDownHandler {
    SALON_TYPE(InputMask)
public:
    static inline WorldValue<bool, InputMask> isMask;  // one flag per world

    // Registers the end-of-frame clearing with the world, once per world.
    void Awake() override;
    void OnPointerDown(const PointerEventData& eventData) override;
};
