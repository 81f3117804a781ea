// Moves its own object in one fixed pattern chosen by `type`: a pendulum swing between two local
// rotations with a pause at each end, an endless spin about an axis, or a straight bullet flight
// up to a maximum distance. Swing and spin are looping tween sequences; the flight is advanced by
// the component every frame and reports when the range is covered.
#pragma once
#include <functional>

#include "platform/base/Event.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"

class RegularMovingBody : public Component {
    SALON_TYPE(RegularMovingBody)
public:
    enum class RegularMovingType : int { Pendulum = 0, Rotate = 1, Pingpong = 2, Bullet = 3, Other = 4 };
    using BulletEventHandler = std::function<void()>;

    bool isAutoStart = true;
    RegularMovingType type = RegularMovingType::Pendulum;
    Vector3 eulerMax{1, 1, 1};  // degrees, local
    Vector3 eulerMin{1, 1, 1};
    float eulerDuration = 1;  // seconds a swing
    float stayTime = 0.5f;    // pause after each swing
    Vector3 rotateDir{1, 0, 0};
    float rotateDuration = 30;  // seconds a full turn
    Ref<Transform> point1, point2;  // Pingpong settings; that pattern builds no movement
    float moveSpeed = 0.5f;
    Vector3 dir{0, 0, 0};  // flight direction; its length scales the speed
    float maxDistance = 6;
    float bulletSpeed = 6;  // units per second
    Event<> OnAttachMaxDistance;

    Transform* MTran();

    void Start() override;
    void Update() override { MovingUpdate(); }
    // A bullet that hit something rides along with it until it is taken back (after the frame's
    // moves, so the physics step finds the two together).
    void LateUpdate() override;

    void StartMoving();
    void PauseMoving();
    void UnPauseMoving();
    void StopMoving();
    void CompleteMoving();
    void ResetMovingParameter();

    bool isMovingNow() const { return isMoving; }
    float distanceFlown() const { return movingDistance; }
    Sequence currentSequence() const { return curMoving; }

private:
    Sequence MakeSequenceByType();
    void MovingUpdate();

    Sequence curMoving;
    Transform* m_trans = nullptr;
    bool isMoving = false;
    float movingDistance = 0;
    Ref<Transform> stuckIn_;  // what the flight hit, and where in it the bullet stopped
    Vector3 stuckAt_;
};
