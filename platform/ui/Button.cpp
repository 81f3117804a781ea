/*
 * Gates clicks on the button's own flag, its active state and the canvas groups around it, and
 * tracks the pressed state separately.
 */
#include "platform/ui/Button.h"

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/CanvasGroup.h"

SALON_REGISTER(Button, Component) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("onClick", &Button::onClick);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Combined(gameObject()).interactable;
}

void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Button::OnPointerExit(const PointerEventData&) { pressed_ = false; }

// The event system sends the release before the click, so pressed_ is already false here and
// cannot decide it.
void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}
