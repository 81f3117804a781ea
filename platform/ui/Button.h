// A button: a press and release over it is a click, which runs onClick (the operations bound in
// content by name, then the listeners added by code) while the button is clickable.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/EventList.h"
#include "platform/object/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
               public IPointerExitHandler {
    SALON_TYPE(Button)
public:
    bool interactable = true;  // the clickable flag
    Ref<Graphic> targetGraphic;  // the button's own image; the graphic on its object when not set
    EventList onClick;

    // Clickable: its own flag and every canvas group above it, while active and enabled.
    bool IsInteractable() const;
    // Between a press on the button and the release or the pointer leaving it.
    bool isPressed() const { return pressed_; }

    void Awake() override;
    void OnDisable() override { pressed_ = false; }
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool pressed_ = false;
};
