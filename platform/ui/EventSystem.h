// The UI's pointer: each frame, in the UI-events phase (before any per-frame step), it finds the
// topmost widget under the pointer and delivers press, release, enter, exit and click.
//
// A widget takes the pointer when it is an enabled graphic with raycastTarget set, on a
// screen-space canvas, inside canvas groups that are all interactable and blocking. Topmost means
// the highest canvas sorting order, then the latest in hierarchy order (children over their
// parents, later siblings over earlier ones). An event goes to the first object, from the widget
// up through its parents, that has a component handling it, and to every such component there.
// Release goes to the object that took the press; click follows when press and release found
// the same object.
//
// The pointer behaves as a touch, whether it comes from a finger or a mouse: it is over widgets
// only while pressed, so lifting it exits whatever it was over.
#pragma once
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/World.h"
#include "platform/ui/PointerEvents.h"

class Canvas;
class GameObject;
class Graphic;

class EventSystem : public WorldService {
public:
    explicit EventSystem(World& world);

    // The current world's event system, made on first use; null without a world.
    static EventSystem* current();

    struct RaycastResult {
        GameObject* gameObject = nullptr;
        Graphic* graphic = nullptr;
        int sortingOrder = 0;
        int depth = 0;  // hierarchy order: a later element has a greater depth
    };
    // Every widget that would take the pointer at `screenPos`, topmost first.
    void RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out) const;
    GameObject* RaycastTopmost(Vector2 screenPos) const;
    // Whether the pointer is over a widget that takes it.
    bool IsPointerOverGameObject() const;

    // Canvases report themselves while enabled (Canvas::OnEnable / OnDisable).
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    // The pointer's state as handlers last saw it.
    const PointerEventData& pointer() const { return data_; }

private:
    void Process();
    void Press(GameObject* hit);
    void Release(GameObject* hit);
    void UpdateHover(GameObject* hit);

    World& world_;
    PointerEventData data_;
    Ref<GameObject> pressed_;
    Ref<GameObject> lastPress_;  // for counting presses in a row
    Ref<GameObject> hoverTarget_;
    std::vector<Ref<GameObject>> hovered_;  // the hover target and its parents
    std::vector<Ref<GameObject>> scratch_;
    Vector2 lastPosition_;
    mutable std::vector<RaycastResult> hits_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<const GameObject*> canvasRoots_;
};
