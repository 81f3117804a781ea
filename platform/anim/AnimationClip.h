// An animation clip: its length, whether it loops, curves that drive properties of the animated
// object and its children, and events that call operations by name at given times.
//
// A curve's `property` names what it drives:
//   "localPosition.x", "localEulerAngles.y", "localScale.z"   a transform component
//   "material._Color.a", "material._TintColor.r"             a channel of a colour of the
//                                                              renderer's own material
//   "material._Glossiness"                                    a number of that material
//   "CanvasGroup.alpha", "<Component type>.<field>"           a numeric (or bool) registered field
//                                                              of the first component of that type
// `path` is the object it acts on, relative to the animator's object ("" for the object itself,
// "Body/Head" for a descendant).
#pragma once
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/object/TypeInfo.h"

struct AnimationCurveBinding {
    SALON_STRUCT(AnimationCurveBinding)
    std::string path;
    std::string property;
    AnimationCurve curve;
};

// At `time` (seconds into the clip) every component of the animator's object that has the
// operation `functionName` gets it called.
struct AnimationEvent {
    SALON_STRUCT(AnimationEvent)
    float time = 0;
    std::string functionName;
};

struct AnimationClip {
    SALON_STRUCT(AnimationClip)
    float length = 1;  // seconds at speed 1
    bool loop = false;
    std::vector<AnimationCurveBinding> curves;
    std::vector<AnimationEvent> events;
};
