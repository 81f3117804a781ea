// Turns a pointer press over its control into an event carrying the pointer data.
#pragma once
#include <functional>

#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/ui/PointerEvents.h"

using PointerEventHandler = std::function<void(const PointerEventData&)>;

class UITrigger : public Component, public IPointerDownHandler {
    SALON_TYPE(UITrigger)
public:
    Event<const PointerEventData&> OnMousePress;

    void OnPointerDown(const PointerEventData& eventData) override { OnMousePress.Invoke(eventData); }
};
