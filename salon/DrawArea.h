// A touch-drawing surface on a UI rectangle: from a press on it until the pointer leaves it, each
// frame appends the scene point under the pointer (a ray from the main camera into the physics) to
// its line. It also converts between UI, screen and world positions.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/PointerEvents.h"

class DrawArea : public Component, public IPointerDownHandler, public IPointerExitHandler {
    SALON_TYPE(DrawArea)
public:
    Ref<Camera> cam;      // the main camera, taken at first activation
    float line_z = 1000;  // kept as content; no operation uses it

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& eventData) override { _isDragging = true; }
    // Leaving the area ends the drawing, even with the pointer still pressed; lifting the pointer
    // leaves it too. There is no release handler of its own.
    void OnPointerExit(const PointerEventData& eventData) override { _isDragging = false; }

    // The world point behind a UI object: its screen point taken to the depth between the main
    // camera and this area.
    Vector3 GetUIToWordPos(const GameObject* uiObj) const;
    // The UI offset that puts `uiObj` over `worldObj`: screen position less half the screen,
    // shifted by half the UI rectangle when its pivot is exactly 0 or 1.
    Vector3 GetWorldToUIPos(const GameObject* worldObj, const GameObject* uiObj) const;

    bool isDragging() const { return _isDragging; }
    LineRenderer* line() const { return liner.Get(); }
    bool IsTouchInUI(Vector3 pos) const;
    Vector3 GetUIToScreenPos(const Transform* trans) const;

private:
    Ref<Transform> _map;
    Ref<LineRenderer> liner;
    float _mapWidth = 1, _mapHight = 1;
    bool _isDragging = false;
};
