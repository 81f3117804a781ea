/*
 * Starts a ripple on the frame a pointer goes down, taking pictures from the list in rotation.
 * Awake hides them by alpha, and each used picture fades back to that hidden state.
 */
#include "kit/feedback/TapRipple.h"

#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

SALON_REGISTER(TapRipple, Component) {
    t.Field("ripples", &TapRipple::ripples);
    t.Field("duration", &TapRipple::duration);
    t.Field("startScale", &TapRipple::startScale);
    t.Field("endScale", &TapRipple::endScale);
}

void TapRipple::Awake() {
    for (const auto& r : ripples)
        if (Image* img = r.Get()) img->color.a = 0;
}

void TapRipple::Update() {
    const InputState& in = world()->input();
    // The empty test also protects the modulo below from dividing by zero.
    if (!in.pointerDown() || ripples.empty()) return;
    auto* area = dynamic_cast<RectTransform*>(transform());
    Image* img = ripples[next_ % ripples.size()].Get();
    ++next_;
    if (!area || !img) return;
    Vector2 local;
    if (!area->ScreenPointToLocalPoint(in.pointerPosition(), local)) return;
    auto* rt = dynamic_cast<RectTransform*>(img->transform());
    if (!rt) return;
    rt->SetAnchoredPosition(local);
    rt->SetLocalScale(Vector3{1, 1, 1} * startScale);
    img->color.a = 0.8f;
    // Growth is fast first and fading slow first: halfway through, the default scale is already
    // about 1.26 while alpha is still 0.6.
    TweenScale(rt, Vector3{1, 1, 1} * endScale, duration).SetEase(Ease::OutCubic);
    Tween::To(
        img, [img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 0.f, duration)
        .SetEase(Ease::InQuad);
}
