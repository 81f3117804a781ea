/*
 * Converts between world, viewport and screen positions and keeps each world's list of enabled
 * cameras. The projections share two helpers, ScreenSize for the pixels of the target and
 * HalfExtent for the size of the view, so both directions agree. Positions pass through camera
 * space, where z is depth. OnEnable and OnDisable maintain the list that allCameras returns and
 * main searches in order.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

SALON_REGISTER(Camera, Component) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
    t.Field("targetTexture", &Camera::targetTexture);
}

namespace {
// A world's enabled cameras, in the order they became enabled.
struct EnabledCameras : WorldService {
    explicit EnabledCameras(World&) {}
    std::vector<Camera*> list;
};
const std::vector<Camera*> kNoCameras;

// The camera's world's list; null for a camera of no world, or once its world's services are gone.
EnabledCameras* ListOf(const Camera* c) {
    World* w = c->world();
    return w ? w->FindService<EnabledCameras>() : nullptr;
}
}  // namespace

Camera::~Camera() {
    // A camera destroyed while still listed would otherwise leave a dangling pointer; one already
    // removed is simply not found.
    if (EnabledCameras* s = ListOf(this)) std::erase(s->list, this);
}

void Camera::OnEnable() {
    World* w = world();
    if (!w) return;
    auto& list = w->Service<EnabledCameras>().list;
    // A repeated call keeps the camera's place, while disabling and enabling again moves it to the
    // end, which can change what main() returns.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    if (EnabledCameras* s = ListOf(this)) std::erase(s->list, this);
}

const std::vector<Camera*>& Camera::allCameras() {
    World* w = World::Current();
    return w ? allCameras(*w) : kNoCameras;
}

// The result refers to the live list: enabling or disabling a camera while walking it invalidates
// the iteration, so copy it first.
const std::vector<Camera*>& Camera::allCameras(const World& world) {
    EnabledCameras* s = world.FindService<EnabledCameras>();
    return s ? s->list : kNoCameras;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

bool Camera::DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) & (1u << layer)) != 0;
}

// Sizes are held to at least 1, so aspect() and the divisions by width and height never divide by
// zero.
Vector2 Camera::ScreenSize() const {
    if (const RenderTexture* rt = targetTexture.Get())
        return {static_cast<float>(std::max(1, rt->width)), static_cast<float>(std::max(1, rt->height))};
    if (World* w = world()) return {std::max(1.f, w->input().screenSize.x), std::max(1.f, w->input().screenSize.y)};
    if (World* w = World::Current()) return {std::max(1.f, w->input().screenSize.x), std::max(1.f, w->input().screenSize.y)};
    return {1080, 1920};
}

int Camera::pixelWidth() const { return static_cast<int>(ScreenSize().x); }
int Camera::pixelHeight() const { return static_cast<int>(ScreenSize().y); }
float Camera::aspect() const {
    Vector2 s = ScreenSize();
    return s.x / s.y;
}

Vector2 Camera::HalfExtent() const {
    // A 60 degree view gives tan(30°), about 0.577, at distance 1; at 16:9 the half width is then
    // about 1.026.
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfH * aspect(), halfH};
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPos) const {
    const Transform* t = transform();
    Vector3 local = t ? t->rotation().Inverse() * (worldPos - t->position()) : worldPos;
    Vector2 h = HalfExtent();
    float sx = local.x / h.x, sy = local.y / h.y;
    if (!orthographic) {
        // a point in the camera's plane has no projection; keep it far off-screen rather than dividing by 0
        float z = std::fabs(local.z) < 1e-7f ? (local.z < 0 ? -1e-7f : 1e-7f) : local.z;
        sx /= z;
        sy /= z;
    }
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. The depth is the unadjusted one: a point behind the
    // camera shows as negative z, though its x and y may look on-screen.
    return {(sx + 1) * 0.5f, (sy + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPos) const {
    Vector3 v = WorldToViewportPoint(worldPos);
    Vector2 s = ScreenSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPos) const {
    Vector2 s = ScreenSize(), h = HalfExtent();
    float nx = screenPos.x / s.x * 2 - 1, ny = screenPos.y / s.y * 2 - 1;
    // A perspective view widens with depth, so the offset is scaled by z; at z 0 every pixel gives
    // the camera's own position.
    Vector3 local = orthographic ? Vector3{nx * h.x, ny * h.y, screenPos.z}
                                 : Vector3{nx * h.x * screenPos.z, ny * h.y * screenPos.z, screenPos.z};
    const Transform* t = transform();
    return t ? t->position() + t->rotation() * local : local;
}

Ray Camera::ScreenPointToRay(Vector3 screenPos) const {
    Vector2 s = ScreenSize(), h = HalfExtent();
    float nx = screenPos.x / s.x * 2 - 1, ny = screenPos.y / s.y * 2 - 1;
    const Transform* t = transform();
    Vector3 pos = t ? t->position() : Vector3{};
    Quaternion rot = t ? t->rotation() : Quaternion{};
    Ray ray;
    if (orthographic) {
        ray.origin = pos + rot * Vector3{nx * h.x, ny * h.y, nearClipPlane};
        ray.direction = rot * Vector3::Forward();
    } else {
        Vector3 d{nx * h.x, ny * h.y, 1};
        // d has z 1, so scaling by the near distance lands on the near plane: (0.5, 0, 1) at 0.3
        // gives (0.15, 0, 0.3). Normalizing first would start slanted rays short of it.
        ray.origin = pos + rot * (d * nearClipPlane);
        ray.direction = (rot * d).Normalized();
    }
    return ray;
}
