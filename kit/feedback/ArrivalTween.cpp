/*
 * Drops the object onto its rest pose whenever it is enabled, with each arrival starting from the
 * pose stored once by Awake.
 */
#include "kit/feedback/ArrivalTween.h"

#include "platform/audio/SoundPlayer.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(ArrivalTween, Component) {
    t.Field("duration", &ArrivalTween::duration);
    t.Field("dropHeight", &ArrivalTween::dropHeight);
    t.Field("sound", &ArrivalTween::sound);
}

void ArrivalTween::Awake() {
    restPosition_ = transform()->localPosition();
    restScale_ = transform()->localScale();
    awake_ = true;
}

void ArrivalTween::OnEnable() {
    // The tweens need the rest pose, so it is captured here if Awake has not run. With duration
    // 0.5 the scale settles at 0.6 s.
    if (!awake_) Awake();
    Transform* t = transform();
    t->SetLocalPosition(restPosition_ + Vector3{0, dropHeight, 0});
    t->SetLocalScale({restScale_.x * 0.7f, restScale_.y * 1.2f, restScale_.z * 0.7f});
    TweenLocalMoveY(t, restPosition_.y, duration).SetEase(Ease::OutBounce);
    TweenScale(t, restScale_, duration * 1.2f).SetEase(Ease::OutBack);
    SoundPlayer::Play(sound);
}
