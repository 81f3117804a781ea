// The transform of a UI element: a rectangle placed relative to its parent's rectangle by anchors,
// a pivot, a size offset and an anchored position, up to the canvas that lays out the whole tree.
// Layouts are computed on demand from the parents, as the transform's world values are.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Transform.h"

class Canvas;
class GameObject;

// Where a rectangle sits: its pivot's position and the size of one of its own units, in screen
// pixels under a screen-space canvas, in the canvas's own units under a world-space canvas.
struct RectLayout {
    enum class Space { None, Screen, Canvas };
    Space space = Space::None;  // None: not below any canvas
    Vector2 pivotPosition;
    Vector2 unit{1, 1};  // canvas scale times the local scales on the way down
    Vector2 size;        // in the element's own units
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle in the layout's space (pixels for Space::Screen).
    Rect Area() const;
};

class RectTransform : public Transform {
    SALON_TYPE(RectTransform)
public:
    // Fractions of the parent's rectangle; equal corners place the element at a point, apart they
    // stretch it with the parent.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};  // fraction of the element's own rectangle
    // Size minus the distance between the anchors (the size itself when the anchors meet).
    Vector2 sizeDelta{100, 100};

    // The pivot's offset from the anchors' reference point. It is the local position's x and y, so
    // that moving the local position moves the rectangle.
    Vector2 anchoredPosition() const {
        Vector3 p = localPosition();
        return {p.x, p.y};
    }
    void SetAnchoredPosition(Vector2 p) {
        Vector3 lp = localPosition();
        SetLocalPosition({p.x, p.y, lp.z});
    }

    // The element's rectangle in its own units, relative to its pivot (x, y = lower-left corner).
    Rect rect() const;
    RectLayout Layout() const;
    // The rectangle on the screen in pixels; empty when not below a screen-space canvas.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vector2 screenPos) const;
    // A screen point in the element's own units relative to its pivot; false when the element is
    // not on a screen-space canvas.
    bool ScreenPointToLocalPoint(Vector2 screenPos, Vector2& local) const;

    // The layout of `child` inside a parent laid out as `parent` (inline below: the hit test asks
    // for every element it walks).
    static RectLayout ChildLayout(const RectLayout& parent, const RectTransform& child);
    // The layout of any scene object: a root canvas lays itself out; a rectangle follows its parent.
    static RectLayout LayoutOf(const GameObject* go);
};

inline RectLayout RectTransform::ChildLayout(const RectLayout& parent, const RectTransform& child) {
    Vector2 pmin{-parent.pivot.x * parent.size.x, -parent.pivot.y * parent.size.y};
    Vector2 aMin{pmin.x + child.anchorMin.x * parent.size.x, pmin.y + child.anchorMin.y * parent.size.y};
    Vector2 aMax{pmin.x + child.anchorMax.x * parent.size.x, pmin.y + child.anchorMax.y * parent.size.y};
    Vector2 span = aMax - aMin;
    Vector2 ap = child.anchoredPosition();
    Vector2 pivotLocal{aMin.x + span.x * child.pivot.x + ap.x, aMin.y + span.y * child.pivot.y + ap.y};
    Vector3 s = child.localScale();
    RectLayout out;
    out.space = parent.space;
    out.size = span + child.sizeDelta;
    out.pivot = child.pivot;
    out.pivotPosition = {parent.pivotPosition.x + pivotLocal.x * parent.unit.x,
                         parent.pivotPosition.y + pivotLocal.y * parent.unit.y};
    out.unit = {parent.unit.x * s.x, parent.unit.y * s.y};
    return out;
}
