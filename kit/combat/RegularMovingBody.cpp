#include "kit/combat/RegularMovingBody.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(RegularMovingBody, Component) {
    t.Field("isAutoStart", &RegularMovingBody::isAutoStart);
    t.Field("movingType", &RegularMovingBody::type);  // "type" names the component in content
    t.Field("eulerMax", &RegularMovingBody::eulerMax);
    t.Field("eulerMin", &RegularMovingBody::eulerMin);
    t.Field("eulerDuration", &RegularMovingBody::eulerDuration);
    t.Field("stayTime", &RegularMovingBody::stayTime);
    t.Field("rotateDir", &RegularMovingBody::rotateDir);
    t.Field("rotateDuration", &RegularMovingBody::rotateDuration);
    t.Field("point1", &RegularMovingBody::point1);
    t.Field("point2", &RegularMovingBody::point2);
    t.Field("moveSpeed", &RegularMovingBody::moveSpeed);
    t.Field("dir", &RegularMovingBody::dir);
    t.Field("maxDistance", &RegularMovingBody::maxDistance);
    t.Field("bulletSpeed", &RegularMovingBody::bulletSpeed);
    t.Method("StartMoving", &RegularMovingBody::StartMoving);
    t.Method("PauseMoving", &RegularMovingBody::PauseMoving);
    t.Method("UnPauseMoving", &RegularMovingBody::UnPauseMoving);
    t.Method("StopMoving", &RegularMovingBody::StopMoving);
    t.Method("CompleteMoving", &RegularMovingBody::CompleteMoving);
}

Transform* RegularMovingBody::MTran() {
    if (!m_trans) m_trans = transform();
    return m_trans;
}

void RegularMovingBody::Start() {
    if (isAutoStart) StartMoving();
}

// The old sequence is killed before the new one is built. Without that, two endless loops would
// write the rotation of the same transform.
void RegularMovingBody::StartMoving() {
    curMoving.Kill();
    curMoving = MakeSequenceByType();
}

void RegularMovingBody::PauseMoving() { curMoving.Pause(); }
void RegularMovingBody::UnPauseMoving() { curMoving.Play(); }
void RegularMovingBody::StopMoving() { curMoving.Kill(); }
void RegularMovingBody::CompleteMoving() { curMoving.Complete(true); }

void RegularMovingBody::ResetMovingParameter() {
    movingDistance = 0;
    isMoving = false;
    stuckIn_ = Ref<Transform>();
}

Sequence RegularMovingBody::MakeSequenceByType() {
    Sequence seq = Sequence::Create(this);
    Transform* t = MTran();
    switch (type) {
    case RegularMovingType::Bullet:
        isMoving = true;
        break;
    case RegularMovingType::Rotate:
        // Normalizing makes the length of rotateDir irrelevant: (0, 2, 0) becomes (0, 360, 0), one
        // full turn in rotateDuration seconds. Linear easing keeps the speed even, so the point
        // where the loop restarts does not show.
        seq.Append(TweenLocalRotate(t, rotateDir.Normalized() * 360.f, rotateDuration, RotateMode::Beyond360)
                       .SetEase(Ease::Linear));
        seq.SetLoops(-1, LoopType::Restart);
        break;
    case RegularMovingType::Pendulum: {
        // One loop takes two swings and two pauses, 1 + 0.5 + 1 + 0.5 = 3 seconds with the
        // defaults. It ends at eulerMin, and the lead-in below makes it begin there too, so a
        // restart causes no jump.
        seq.Append(TweenLocalRotate(t, eulerMax, eulerDuration).SetEase(Ease::Linear));
        seq.AppendInterval(stayTime);
        seq.Append(TweenLocalRotate(t, eulerMin, eulerDuration).SetEase(Ease::Linear));
        seq.AppendInterval(stayTime);
        seq.SetLoops(-1, LoopType::Restart);
        // Held back until the lead-in has finished; otherwise both tweens would turn the object at
        // once.
        seq.Pause();
        // the lead-in settles the object at eulerMin first; it runs on even if the swing is
        // stopped meanwhile (playing a killed sequence does nothing)
        Sequence swing = seq;
        // The callback carries its own copy of the handle, because the local `seq` is gone when
        // the half second is over.
        TweenLocalRotate(t, eulerMin, 0.5f).SetEase(Ease::Linear).SetOwner(this).OnComplete([swing]() mutable {
            swing.Play();
        });
        break;
    }
    case RegularMovingType::Pingpong:
    case RegularMovingType::Other:
        break;
    }
    return seq;
}

namespace {
// The share (0..1) of a move of the body's object it makes when its colliders would meet another
// collider they make a pair with on the way: it goes on past the first touch by its own smallest
// half size (its centre reaches the surface, never further), so a fast bullet stops in a thin wall
// rather than passing it between two physics steps, and overlaps what it hit long enough for the
// next physics step to report the entry even when that moves on.
float FreeShare(const GameObject* go, Vector3 move, Transform*& met) {
    met = nullptr;
    const auto* body = go->GetComponent<Rigidbody>();
    const float len = move.Magnitude();
    RaycastHit hit;
    if (!body || !(len > 0) || !body->SweepTest(move, hit, len)) return 1.f;
    met = hit.collider ? hit.collider->transform() : nullptr;
    if (hit.distance <= 0) return 0.f;  // in what it met already: it waits there for the step
    float depth = 0.005f;  // a shape too small to tell: just past the touch
    if (const auto* c = go->GetComponent<Collider>()) {
        const Vector3 e = c->bounds().extents;
        depth = std::max(depth, std::min({e.x, e.y, e.z}));
    }
    return std::min(1.f, (hit.distance + depth) / len);
}
}  // namespace

void RegularMovingBody::MovingUpdate() {
    if (!isMoving || stuckIn_) return;
    const float step = bulletSpeed * Time::deltaTime();
    Transform* t = MTran();
    Transform* met = nullptr;
    // once inside what it met (not only grazing it), the bullet rides along with it
    auto stick = [&] {
        const auto* body = met ? GetComponent<Rigidbody>() : nullptr;
        RaycastHit in;
        if (!body || !body->SweepTest(dir, in, 1e-4f) || in.distance > 0) return;
        stuckIn_ = Ref<Transform>(in.collider->transform());
        stuckAt_ = stuckIn_->InverseTransformPoint(t->position());
    };
    if (movingDistance + step > maxDistance) {
        const Vector3 last = dir * (maxDistance - movingDistance);
        const float share = FreeShare(gameObject(), last, met);
        t->SetPosition(t->position() + last * share);
        if (met) {
            movingDistance += (maxDistance - movingDistance) * share;
            stick();
            return;
        }
        gameObject()->SetActive(false);
        OnAttachMaxDistance.Invoke();
        return;
    }
    const float share = FreeShare(gameObject(), dir * step, met);
    t->SetPosition(t->position() + dir * (step * share));
    movingDistance += step * share;
    stick();
}

void RegularMovingBody::LateUpdate() {
    if (!isMoving || !stuckIn_) return;
    if (!stuckIn_->gameObject()->activeInHierarchy()) {
        stuckIn_ = Ref<Transform>();  // what it hit is gone: the flight goes on
        return;
    }
    MTran()->SetPosition(stuckIn_->TransformPoint(stuckAt_));
}
