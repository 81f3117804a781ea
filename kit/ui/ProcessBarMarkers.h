// What both progress bars do with their row of markers: make one from the template, and change the
// number in use (new markers from the template, or the surplus switched off but kept).
#pragma once
#include <vector>

#include "kit/ui/PointTrigger.h"
#include "platform/object/Object.h"

class GameObject;
class Transform;

namespace ProcessBarMarkers {
// A new marker from `prefab` under `root`, appended to `points`; null (with a log line) when the
// template is missing or carries no PointTrigger.
PointTrigger* Add(std::vector<Ref<PointTrigger>>& points, const GameObject* prefab, Transform* root);
// Grows `points` to `count` markers, or switches off the objects of markers `count` onward.
void Resize(std::vector<Ref<PointTrigger>>& points, int count, const GameObject* prefab, Transform* root);
// Marker i, or null when the list has none there (or it is gone).
inline PointTrigger* At(const std::vector<Ref<PointTrigger>>& points, int i) {
    return i >= 0 && i < static_cast<int>(points.size()) ? points[static_cast<size_t>(i)].Get() : nullptr;
}
// `value` rounded to 6 decimals (halves to even) and kept in [0, 1], as the editor hooks step.
float RoundedFill(float value);
}  // namespace ProcessBarMarkers
