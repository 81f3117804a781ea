// A curve of one number over time: keyframes joined by straight lines, held flat before the first
// key and after the last.
#pragma once
#include <vector>

#include "platform/object/TypeInfo.h"

struct Keyframe {
    SALON_STRUCT(Keyframe)
    float time = 0;  // seconds from the start of the clip
    float value = 0;
};

struct AnimationCurve {
    SALON_STRUCT(AnimationCurve)
    // In increasing time; the controller's check reports keys out of order.
    std::vector<Keyframe> keys;

    // The value at `time` (0 for a curve without keys).
    float Evaluate(float time) const;
    bool empty() const { return keys.empty(); }
};
