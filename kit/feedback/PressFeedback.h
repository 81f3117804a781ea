// How a button answers a touch: it shrinks while pressed and springs back on release; a click
// that buys (the button was interactable when pressed) flashes its picture towards white, pulses
// the price and plays the purchase sound; a click on a button that cannot buy plays the refused
// sound and gives a small shake. Only looks and sound: what the click does is the button's.
// Each of the four motions has one tween at a time: a new touch kills the one still running
// before it starts, so quick taps never leave two tweens writing the same value, nor a tween that
// read its start mid-motion and so comes to rest off the button's own scale or place.
#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerEvents.h"

class Button;
class GameObject;
class Image;

class PressFeedback : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    SALON_TYPE(PressFeedback)
public:
    float pressedScale = 0.92f;  // of the rest scale, while held
    Ref<Image> flashImage;       // brightened on a purchase; empty: the button's own image
    Ref<GameObject> pulse;       // scaled up and back on a purchase (the price)
    float pulseScale = 1.15f;    // of its rest scale, at the pulse's peak
    std::string purchaseSound = "Purchase";
    std::string refusedSound = "Refused";

    void Awake() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    Image* FlashImage() const;
    Tween scaleTween_, shakeTween_, flashTween_, pulseTween_;
    Vector3 restScale_{1, 1, 1};
    Vector3 restPosition_;
    Color flashBase_ = Color::White();
    Vector3 pulseRest_{1, 1, 1};
    bool couldBuy_ = false;
};
