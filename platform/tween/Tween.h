// Tweens: a value driven from where it stands when the tween starts to an end value over a
// duration, with easing, loops, delay and callbacks (see TweenHandle.h for the controls and the
// order of the callbacks). This is the header game code includes, with Sequence.h and
// TweenShortcuts.h (position, rotation, scale, colour, fade, light intensity, jumps).
//
//   Tween::To(this, [this] { return shown; }, [this](float v) { Show(v); }, 100.f, 0.5f)
//       .SetEase(Ease::Linear).OnComplete([this] { Done(); });
//
// Semantics shared by every tween and sequence:
//   - It plays on creation, in the current world's tween engine. A tween created during frame N
//     first advances in the tween update of frame N + 1, by that frame's full time; a tween of
//     zero duration lands there.
//   - Its start value is read when it starts (after its delay; inside a sequence, when the
//     sequence reaches it), so tweens queued one after another continue from each other.
//   - Easing OutQuad unless set; killed when it completes unless SetAutoKill(false).
//   - Time: the world's scaled frame time (the global time scale) times the tween's own scale; a
//     position counts as reached when the elapsed time is within 1e-9 s of it (Time::Reached).
//   - `target` (and an owner given by SetOwner) is only watched for its life: once it is destroyed
//     the tween is killed silently. Getters and setters that touch other objects should name them.
//   - Tweens are pooled; creating one after the pool has grown allocates nothing beyond what its
//     std::function arguments need (a lambda capturing up to two pointers needs nothing).
#pragma once
#include <functional>

#include "platform/math/Math.h"
#include "platform/tween/TweenHandle.h"

class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenHandle(id) {}

    // A value read with `getter` when the tween starts and written with `setter` at every update.
    static Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration);
    static Tween To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration);
    // A float written in place: `value` must stay where it is for as long as the tween lives (a
    // field of `target`, which the tween dies with, or storage that outlives it).
    static Tween To(Object* target, float* value, float end, float duration);
    // Quaternions are interpolated the shortest way (spherically).
    static Tween To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                    Quaternion end, float duration);
};
