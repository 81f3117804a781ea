/*
 * Turns pointer events into tweens that start from or return to values stored in Awake. The press
 * decides whether the later click counts as a purchase, and the click handler then plays either
 * the refusal or the purchase effects. Stored rest values matter because a live value read during
 * a running tween would become the new, wrong resting point.
 */
#include "kit/feedback/PressFeedback.h"

#include "platform/audio/SoundPlayer.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

SALON_REGISTER(PressFeedback, Component) {
    t.Field("pressedScale", &PressFeedback::pressedScale);
    t.Field("flashImage", &PressFeedback::flashImage);
    t.Field("pulse", &PressFeedback::pulse);
    t.Field("pulseScale", &PressFeedback::pulseScale);
    t.Field("purchaseSound", &PressFeedback::purchaseSound);
    t.Field("refusedSound", &PressFeedback::refusedSound);
}

namespace {
// Raises a colour towards white by `k` (0..1), keeping its alpha.
Color Towards(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
}  // namespace

Image* PressFeedback::FlashImage() const {
    return flashImage.Get() ? flashImage.Get() : gameObject()->GetComponent<Image>();
}

void PressFeedback::Awake() {
    restScale_ = transform()->localScale();
    restPosition_ = transform()->localPosition();
    if (GameObject* p = pulse.Get()) pulseRest_ = p->transform()->localScale();
    if (Image* img = FlashImage()) flashBase_ = img->color;
}

void PressFeedback::OnPointerDown(const PointerEventData&) {
    auto* button = gameObject()->GetComponent<Button>();
    // Sampled at the press and kept for the click, so a button that changes state in between still
    // gets the answer it had when touched.
    couldBuy_ = button && button->IsInteractable();
    scaleTween_.Kill();
    scaleTween_ = TweenScale(transform(), restScale_ * pressedScale, 0.08f).SetEase(Ease::OutQuad);
}

void PressFeedback::OnPointerUp(const PointerEventData&) {
    scaleTween_.Kill();
    scaleTween_ = TweenScale(transform(), restScale_, 0.35f).SetEase(Ease::OutBack);
}

void PressFeedback::OnPointerClick(const PointerEventData&) {
    if (!couldBuy_) {
        SoundPlayer::Play(refusedSound);
        Transform* t = transform();
        // a quick shake that ends where the button rests, however often it is tapped
        shakeTween_.Kill();
        t->SetLocalPosition(restPosition_);
        // Four yoyo legs of 0.05 s go out, back, out and back; an even count is what brings the
        // button home.
        shakeTween_ = Tween::To(
            t, [t] { return t->localPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); },
            restPosition_ + Vector3{12, 0, 0}, 0.05f)
            .SetLoops(4, LoopType::Yoyo);
        return;
    }
    SoundPlayer::Play(purchaseSound);
    if (Image* img = FlashImage()) {
        Color base = flashBase_;
        flashTween_.Kill();
        // The jump to the bright colour is immediate and only the way back is tweened: a channel
        // at 0.5 starts at 0.8.
        img->color = Towards(base, 0.6f);
        flashTween_ = Tween::To(
            img, [img] { return img->color; }, [img](Color c) { img->color = c; }, base, 0.3f)
            .SetEase(Ease::OutQuad);
    }
    if (GameObject* p = pulse.Get()) {
        Transform* pt = p->transform();
        pulseTween_.Kill();
        pt->SetLocalScale(pulseRest_);
        pulseTween_ = TweenScale(pt, pulseRest_ * pulseScale, 0.12f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    }
}
