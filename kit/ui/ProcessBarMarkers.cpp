/*
 * Makes markers for the progress bars, changes how many are in use, and rounds stepped fill
 * values.
 */
#include "kit/ui/ProcessBarMarkers.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace ProcessBarMarkers {
PointTrigger* Add(std::vector<Ref<PointTrigger>>& points, const GameObject* prefab, Transform* root) {
    World* w = World::Current();
    if (!prefab || !w) {
        Log::Error("progress bar: no marker template to make a marker from");
        return nullptr;
    }
    GameObject* go = w->Instantiate(*prefab, root);
    PointTrigger* p = go->GetComponent<PointTrigger>();
    if (!p) {
        Log::Error("progress bar: the marker template " + prefab->name + " carries no PointTrigger");
        return nullptr;
    }
    points.emplace_back(p);
    return p;
}

void Resize(std::vector<Ref<PointTrigger>>& points, int count, const GameObject* prefab, Transform* root) {
    if (static_cast<int>(points.size()) < count) {
        // Stops at the first failed Add: the list would not grow and the loop would never end.
        while (static_cast<int>(points.size()) < count)
            if (!Add(points, prefab, root)) return;
        return;
    }
    // The list keeps its length: going from 5 markers to 3 switches off indices 3 and 4, and
    // size() stays 5. A negative count becomes 0 first, as the cast would turn it into a huge
    // index.
    for (size_t i = static_cast<size_t>(std::max(0, count)); i < points.size(); ++i)
        if (PointTrigger* p = points[i].Get()) p->gameObject()->SetActive(false);
}

float RoundedFill(float value) {
    // For example, 0.35f lies slightly below 0.35; scaled, it rounds to 350000 and gives 0.35
    // again. A value of 1.2 ends as 1.
    double scaled = std::nearbyint(static_cast<double>(value) * 1e6);  // the default rounding: halves to even
    return std::clamp(static_cast<float>(scaled / 1e6), 0.f, 1.f);
}
}  // namespace ProcessBarMarkers
