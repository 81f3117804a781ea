#include "platform/render/DebugLines.h"

#include <algorithm>

#include "platform/object/Time.h"

DebugLines::DebugLines(World& world) : world_(world) {
    lines_.reserve(64);
    world.AddSystem(FramePhase::Input, [this](World&) { Expire(); });
}

void DebugLines::Add(Vector3 start, Vector3 end, Color color, float duration) {
    lines_.push_back({start, end, color, world_.time + std::max(0.f, duration), world_.frameCount});
}

void DebugLines::Expire() {
    // a line lives through the frame it was drawn in, and then until its time has come
    std::erase_if(lines_, [this](const DebugLine& l) {
        return l.frame < world_.frameCount && Time::Reached(world_.time, l.expires);
    });
}

namespace Debug {
void DrawLine(Vector3 start, Vector3 end, Color color, float duration) {
    if (World* w = World::Current()) w->Service<DebugLines>().Add(start, end, color, duration);
}
void DrawRay(Vector3 start, Vector3 dir, Color color, float duration) { DrawLine(start, start + dir, color, duration); }
}  // namespace Debug
