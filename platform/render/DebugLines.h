// Timed debug lines: segments in world space that the renderer draws in debug builds only, over
// the scene as the cameras see it (hidden by nearer geometry). A line drawn with duration 0 shows
// in the frame it was drawn in; otherwise it stays until that many seconds of game time passed.
#pragma once
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/World.h"

struct DebugLine {
    Vector3 start, end;
    Color color;
    double expires = 0;  // world time
    int frame = 0;       // the frame it was drawn in
};

// The current world's lines, made on first use. It forgets expired lines at the start of each frame.
class DebugLines : public WorldService {
public:
    explicit DebugLines(World& world);
    void Add(Vector3 start, Vector3 end, Color color, float duration);
    std::span<const DebugLine> lines() const { return lines_; }

private:
    void Expire();
    World& world_;
    std::vector<DebugLine> lines_;
};

namespace Debug {
void DrawLine(Vector3 start, Vector3 end, Color color = Color::White(), float duration = 0);
// From `start` along `dir` (its length is the line's length).
void DrawRay(Vector3 start, Vector3 dir, Color color = Color::White(), float duration = 0);
}  // namespace Debug
