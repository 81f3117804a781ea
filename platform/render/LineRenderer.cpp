/*
 * Registers a line's fields for content and guards access to its points by index. The list is
 * sized first and filled by index or replaced whole; EmitLineRibbon then reads it and asks for
 * width and colour by the fraction along the line.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(LineRenderer, Component) {
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
    t.Field("material", &LineRenderer::material);
    t.Field("positions", &LineRenderer::positions);
}

// A negative count is taken as 0; cast straight to size_t it would ask for an enormous list.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("line renderer: point " + std::to_string(index) + " is outside its " +
                   std::to_string(positionCount()) + " points");
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // A bad index gives the origin, without the log line SetPosition writes.
    if (index < 0 || index >= positionCount()) return {};
    return positions[static_cast<size_t>(index)];
}

Color LineRenderer::ColorAt(float along) const {
    // Not clamped, so `along` should lie in 0 to 1: from 0.2 to 0.6 at 0.5 gives 0.4.
    auto mix = [along](float a, float b) { return a + (b - a) * along; };
    return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
            mix(startColor.a, endColor.a)};
}
