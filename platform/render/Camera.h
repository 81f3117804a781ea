// A camera: how the scene is projected to the screen or to a render texture, and which layers it
// draws. It looks along its object's forward axis (+z), up along the object's up axis; screen
// positions are pixels with the origin at the lower-left corner, as the pointer reports them.
#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/scene/RenderTexture.h"

// A half-line: origin and unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    SALON_TYPE(Camera)
public:
    enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

    float fieldOfView = 60.f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view's height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    int cullingMask = -1;  // bit n set: the camera draws layer n
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.f};
    float depth = 0.f;  // cameras draw in increasing depth
    Ref<RenderTexture> targetTexture;

    ~Camera() override;

    // The first enabled, active camera of the current world tagged "MainCamera"; null when none.
    static Camera* main();
    // Every enabled camera of the current world (or of `world`), in the order they became enabled.
    static const std::vector<Camera*>& allCameras();
    static const std::vector<Camera*>& allCameras(const World& world);

    bool DrawsLayer(int layer) const;
    // The target's size in pixels: the target texture's, else the world's screen size.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // The ray from the camera through a screen point (z ignored); it starts on the near plane.
    Ray ScreenPointToRay(Vector3 screenPos) const;
    // Screen pixels of a world point; z is the point's depth in front of the camera (world units).
    Vector3 WorldToScreenPoint(Vector3 worldPos) const;
    // The world point at screen (x, y) and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screenPos) const;
    // Viewport coordinates: (0, 0) lower-left to (1, 1) upper-right; z as for screen points.
    Vector3 WorldToViewportPoint(Vector3 worldPos) const;

    // Keep allCameras() up to date; a subclass overriding them calls these.
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 ScreenSize() const;
    // Half the view's size at distance 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtent() const;
};
