// Ready-made tweens of the engine's own objects. Each reads its start value when it starts and is
// linked to the object it drives (destroying that object kills the tween silently). Other layers
// add theirs as overloads of the same names over Tween::To, e.g. TweenFade(Image*, float, float).
//
//   TweenMove(transform, {0, 2, 0}, 1.f).SetEase(Ease::Linear);
//   TweenRotate(transform, {0, 360, 0}, 30.f, RotateMode::Beyond360).SetLoops(-1);
//   TweenFade(material, 0.f, 0.5f).OnComplete([go] { go->SetActive(false); });
#pragma once
#include <string_view>

#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

class Transform;
class Material;
class Light;

// World position; single axes leave the other two as they are at every update.
Tween TweenMove(Transform* t, Vector3 end, float duration, bool snapping = false);
Tween TweenMoveX(Transform* t, float end, float duration, bool snapping = false);
Tween TweenMoveY(Transform* t, float end, float duration, bool snapping = false);
Tween TweenMoveZ(Transform* t, float end, float duration, bool snapping = false);
// Local position (relative to the parent).
Tween TweenLocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
Tween TweenLocalMoveX(Transform* t, float end, float duration, bool snapping = false);
Tween TweenLocalMoveY(Transform* t, float end, float duration, bool snapping = false);
Tween TweenLocalMoveZ(Transform* t, float end, float duration, bool snapping = false);

// Rotation to Euler angles in degrees (z, then x, then y). Shortest: the shortest turn between the
// orientations. Beyond360: the Euler angles themselves are interpolated from the current ones (each
// in [0, 360)), so the object turns through the whole difference, full turns included.
Tween TweenRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);
Tween TweenLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);
// Rotation to an orientation, the shortest way.
Tween TweenRotate(Transform* t, Quaternion end, float duration);
Tween TweenLocalRotate(Transform* t, Quaternion end, float duration);

// Local scale; the float form scales all three axes to the same value.
Tween TweenScale(Transform* t, Vector3 end, float duration);
Tween TweenScale(Transform* t, float end, float duration);
Tween TweenScaleX(Transform* t, float end, float duration);
Tween TweenScaleY(Transform* t, float end, float duration);
Tween TweenScaleZ(Transform* t, float end, float duration);

// Jumps along the way to a world (or local) position: the straight path, eased, with `jumps` hops
// of height `power` above it, each hop a parabola over an equal share of the duration.
Tween TweenJump(Transform* t, Vector3 end, float power, int jumps, float duration, bool snapping = false);
Tween TweenLocalJump(Transform* t, Vector3 end, float power, int jumps, float duration, bool snapping = false);

// Material colour: the main colour ("_Color") or a named colour property. The fade forms drive
// only the alpha and leave the colour's other channels as they are at every update.
Tween TweenColor(Material* m, Color end, float duration);
Tween TweenColor(Material* m, std::string_view property, Color end, float duration);
Tween TweenFade(Material* m, float endAlpha, float duration);
Tween TweenFade(Material* m, std::string_view property, float endAlpha, float duration);

// Light intensity.
Tween TweenIntensity(Light* light, float end, float duration);
