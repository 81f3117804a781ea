// A line through a list of points, drawn as a flat ribbon turned toward the camera that sees it.
// The points are in world space, or in the object's own space when useWorldSpace is off. The width
// goes from startWidth at the first point to endWidth at the last, the colour likewise.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/Material.h"

class LineRenderer : public Component {
    SALON_TYPE(LineRenderer)
public:
    bool useWorldSpace = true;
    float startWidth = 0.1f;  // world units (object units in local space)
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    Ref<Material> material;  // its main texture, when set, runs along the line
    std::vector<Vector3> positions;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Growing keeps the points there are; new ones start at (0, 0, 0).
    void SetPositionCount(int count);
    // Out-of-range indices are ignored with a log line (a point is never written past the end).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& list) { positions = list; }

    float WidthAt(float along) const { return startWidth + (endWidth - startWidth) * along; }
    Color ColorAt(float along) const;
};
