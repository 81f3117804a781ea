/*
 * Registers the clip, its curve bindings and its events with the reflection layer, each field
 * under the name of its member. There is no other logic here; Animator.cpp does the playing.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(AnimationCurveBinding, void) {
    t.Field("path", &AnimationCurveBinding::path);
    t.Field("property", &AnimationCurveBinding::property);
    t.Field("curve", &AnimationCurveBinding::curve);
}

SALON_REGISTER(AnimationEvent, void) {
    t.Field("time", &AnimationEvent::time);
    t.Field("functionName", &AnimationEvent::functionName);
}

SALON_REGISTER(AnimationClip, void) {
    t.Field("length", &AnimationClip::length);
    t.Field("loop", &AnimationClip::loop);
    t.Field("curves", &AnimationClip::curves);
    t.Field("events", &AnimationClip::events);
}
