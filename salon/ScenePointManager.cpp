/*
 * Moves and turns an object to a target's pose in one sequence, then reports back.
 */
#include "salon/ScenePointManager.h"

#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(ScenePointManager, Component) { t.Field("_customerPoints", &ScenePointManager::_customerPoints); }

void ScenePointManager::MoveToTargePoint(Transform* move, Transform* target, float duration,
                                         std::function<void()> callback) {
    // With either transform null nothing starts and the callback is not called.
    if (!move || !target) return;
    Sequence s = Sequence::Create(this);
    // The target's pose is read once, here; moving the target later does not redirect the tween.
    s.Insert(0, TweenMove(move, target->position(), duration));
    s.Join(TweenRotate(move, target->eulerAngles(), duration, RotateMode::Shortest));
    s.AppendCallback([cb = std::move(callback)] {
        if (cb) cb();
    });
}
