/*
 * Walks the points once, each segment's end becoming the next one's start, and adds a quad for
 * each segment that has a visible side. Width and colour follow the point's index, not the
 * distance travelled.
 */
#include "platform/render/LineRibbon.h"

#include <cmath>

#include "platform/render/LineRenderer.h"
#include "platform/render/Matrix4.h"
#include "platform/render/QuadBatch.h"

int EmitLineRibbon(QuadBatch& batch, const LineRenderer& line, const Matrix4& model, Vector3 cameraPosition) {
    const int n = line.positionCount();
    // This also keeps `last` above zero for the divisions below.
    if (n < 2) return 0;
    auto at = [&](int i) { return line.useWorldSpace ? line.positions[i] : model.MultiplyPoint(line.positions[i]); };
    const float last = static_cast<float>(n - 1);
    int emitted = 0;
    Vector3 a = at(0);
    for (int i = 1; i < n; ++i) {
        Vector3 b = at(i);
        Vector3 along = b - a;
        // the ribbon's side: across the segment and across the view of it, so it faces the camera
        Vector3 side = Vector3::Cross(along, cameraPosition - a);
        float len = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
        // The cross product vanishes when the two points coincide or the camera lies on the
        // segment's line; there is then no side to normalise.
        if (len > 1e-12f) {
            // With 5 points, segment i = 2 runs from 0.25 to 0.5 and takes its single colour at
            // 0.375.
            float fa = static_cast<float>(i - 1) / last, fb = static_cast<float>(i) / last;
            Vector3 sa = side * (line.WidthAt(fa) * 0.5f / len), sb = side * (line.WidthAt(fb) * 0.5f / len);
            Vector3 q[4] = {a - sa, b - sb, b + sb, a + sa};
            Color c = line.ColorAt((fa + fb) * 0.5f);
            batch.Quad(q, fa, 0, fb, 1, c, 0.f);
            ++emitted;
        }
        a = b;
    }
    return emitted;
}
