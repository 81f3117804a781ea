/*
 * Moves the camera between four saved poses, one per guest count. Start takes the main camera and
 * places it through the count overload, which only picks a pose and hands on to the Transform
 * overload, where the move is built. The two overloads take the camera and the callback in
 * opposite order.
 */
#include "salon/CameraManager.h"

#include "core/GameManager.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(CameraManager, Component) {
    t.Field("_mainCamera", &CameraManager::_mainCamera);
    t.Field("_cameraPos1", &CameraManager::_cameraPos1);
    t.Field("_cameraPos2", &CameraManager::_cameraPos2);
    t.Field("_cameraPos3", &CameraManager::_cameraPos3);
    t.Field("_cameraPos4", &CameraManager::_cameraPos4);
}

void CameraManager::Start() {
    _mainCamera = Camera::main();
    // Duration 0 makes this a jump. Without a game manager the camera stays where the scene put
    // it.
    if (GameManager* gm = GameManager::Instance()) MoveCameralTo(gm->currentGuestCount, 0);
}

void CameraManager::MoveCameralTo(int guestCount, float duration, Camera* _camera, std::function<void()> callBack) {
    Transform* target = nullptr;
    switch (guestCount) {
        case 1: target = _cameraPos1.Get(); break;
        case 2: target = _cameraPos2.Get(); break;
        case 3: target = _cameraPos3.Get(); break;
        case 4: target = _cameraPos4.Get(); break;
        default: return;
    }
    // A pose left unassigned arrives as null, and the other overload then returns without moving
    // or calling back.
    MoveCameralTo(target, duration, std::move(callBack), _camera);
}

void CameraManager::MoveCameralTo(Transform* targetPos, float duration, std::function<void()> callBack, Camera* _camera) {
    Camera* cam = _camera ? _camera : _mainCamera.Get();
    if (!cam || !targetPos) return;
    Transform* mover = cam->transform();
    // A move without duration shows the target framing in this very frame, not after one drawn
    // frame at the old one; the tween below then lands on the same pose.
    if (duration <= 0) {
        mover->SetPosition(targetPos->position());
        mover->SetRotation(targetPos->rotation());
    }
    Sequence s = Sequence::Create(this);
    s.Insert(0, TweenMove(mover, targetPos->position(), duration));
    // The turn is joined to the move, so both run over the same `duration`.
    s.Join(TweenRotate(mover, targetPos->eulerAngles(), duration, RotateMode::Shortest));
    if (callBack) s.OnComplete(std::move(callBack));
}
