#include "salon/FramingLens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"

SALON_REGISTER(FramingLens, Component) {
    t.Field("referenceAspect", &FramingLens::referenceAspect);
    t.Field("baseFieldOfView", &FramingLens::baseFieldOfView);
    t.Field("bandTop", &FramingLens::bandTop);
    t.Field("bandBottom", &FramingLens::bandBottom);
    t.Field("bandSide", &FramingLens::bandSide);
    t.Field("subjects", &FramingLens::subjects);
    t.Field("subjectBox", &FramingLens::subjectBox);
    t.Field("props", &FramingLens::props);
}

namespace {
// The eight corners of a box given as min and max.
template <class F>
void Corners(const float* b, Vector3 offset, F&& f) {
    for (int i = 0; i < 8; ++i)
        f(Vector3{b[(i & 1) ? 3 : 0], b[(i & 2) ? 4 : 1], b[(i & 4) ? 5 : 2]} + offset);
}

// A point in the camera's own axes (x right, y up, z ahead).
Vector3 InCamera(const Camera& camera, Vector3 p) {
    const Transform* t = camera.transform();
    return t->rotation().Inverse() * (p - t->position());
}
}  // namespace

float FramingLens::NeededHalfTan(const Camera& camera, float aspect) const {
    float need = 0;
    if (subjectBox.size() < 6) return need;
    for (const Ref<GameObject>& s : subjects) {
        const GameObject* go = s.Get();
        if (!go || !go->activeInHierarchy()) continue;
        Corners(subjectBox.data(), go->transform()->position(), [&](Vector3 p) {
            Vector3 c = InCamera(camera, p);
            if (c.z <= 0.01f) return;
            need = std::max(need, std::fabs(c.x) / (c.z * aspect * bandSide));
            need = std::max(need, c.y > 0 ? c.y / (c.z * bandTop) : c.y / (c.z * bandBottom));
        });
    }
    return need;
}

float FramingLens::FieldOfViewFor(const Camera& camera, float aspect) const {
    if (aspect == referenceAspect) return baseFieldOfView;
    const float base = std::tan(baseFieldOfView * 0.5f * Mathf::Deg2Rad);
    const float atReference = NeededHalfTan(camera, referenceAspect);
    if (atReference <= 0) return baseFieldOfView;
    float t = base * NeededHalfTan(camera, aspect) / atReference;
    // An edge cuts a prop whose corners lie at x / (z tan aspect) on both sides of 1 (or of -1):
    // for tan between the prop's nearest and farthest x / (z aspect). Widen past every such range.
    std::vector<std::pair<float, float>> cut;
    for (size_t i = 0; i + 6 <= props.size(); i += 6) {
        float lo = 1e9f, hi = -1e9f;
        bool behind = false;
        Corners(&props[i], {}, [&](Vector3 p) {
            Vector3 c = InCamera(camera, p);
            if (c.z <= 0.01f) behind = true;
            float x = c.x / (std::max(c.z, 0.01f) * aspect);
            lo = std::min(lo, x), hi = std::max(hi, x);
        });
        if (behind) continue;
        constexpr float kMargin = 0.006f;  // a sliver of a prop reads as cut too
        if (hi > 0) cut.push_back({std::max(lo, 0.f) - kMargin, hi + kMargin});
        if (lo < 0) cut.push_back({std::max(-hi, 0.f) - kMargin, -lo + kMargin});
    }
    std::sort(cut.begin(), cut.end());
    for (const auto& [from, to] : cut)
        if (t > from && t < to) t = to;
    return 2 * std::atan(t) * Mathf::Rad2Deg;
}

void FramingLens::LateUpdate() {
    // Components are appended, so the object's first camera stays the first while it lives.
    Camera* camera = camera_.Get();
    if (!camera) camera_ = camera = gameObject()->GetComponent<Camera>();
    if (!camera) return;
    camera->fieldOfView = FieldOfViewFor(*camera, camera->aspect());
}
