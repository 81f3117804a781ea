// Frames the salon: one camera position and orientation per number of guests. Snaps to the saved
// guest count's framing at first activation and glides to a new framing when a guest is added.
#pragma once
#include <functional>

#include "kit/services/SingletonMono.h"
#include "platform/object/Object.h"

class Camera;
class Transform;

class CameraManager : public SingletonMono<CameraManager> {
    SALON_TYPE(CameraManager)
public:
    // The camera manager created last; null when none is alive.
    static CameraManager* Instance() { return SingletonMono<CameraManager>::Instance.Get(); }

    Ref<Camera> _mainCamera;  // taken at first activation
    Ref<Transform> _cameraPos1;
    Ref<Transform> _cameraPos2;
    Ref<Transform> _cameraPos3;
    Ref<Transform> _cameraPos4;

    void Start() override;

    // Moves the camera to the framing of 1 to 4 guests; any other count does nothing and the
    // callback is not called.
    void MoveCameralTo(int guestCount, float duration = 1, Camera* _camera = nullptr,
                       std::function<void()> callBack = nullptr);
    // Moves the camera (the main camera when none is given) to the target's world position and
    // orientation over `duration`, then calls the callback.
    void MoveCameralTo(Transform* targetPos, float duration = 1, std::function<void()> callBack = nullptr,
                       Camera* _camera = nullptr);
};
