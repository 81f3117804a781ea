/*
 * PlayDoorAnimation scales the object to doorScale and back as two yoyo loops, on the transform
 * that Mransform looks up once and keeps.
 */
#include "effects/TransfromAnimation.h"

#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(TransfromAnimation, Component) {
    t.Method("PlayDoorAnimation", &TransfromAnimation::PlayDoorAnimation);
}

Transform* TransfromAnimation::Mransform() {
    if (!m_transform) m_transform = transform();
    return m_transform;
}

void TransfromAnimation::PlayDoorAnimation() {
    TweenScale(Mransform(), doorScale, 0.1f).SetLoops(2, LoopType::Yoyo);
}
