/*
 * Works out where a UI rectangle lies by climbing to the root canvas and applying each parent's
 * layout on the way back down. The other queries start from that layout; nothing is cached, so
 * each call repeats the walk and sees the current anchors and scales.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Canvas.h"

SALON_REGISTER(RectTransform, Transform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    // No member holds this value: it lives in the local position, so it is bound through its
    // accessors.
    t.Property<Vector2>(
        "anchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); });
}

Rect RectLayout::Area() const {
    float w = size.x * unit.x, h = size.y * unit.y;
    float x = pivotPosition.x - pivot.x * w, y = pivotPosition.y - pivot.y * h;
    // a negative scale mirrors the rectangle; the area it covers is the same
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return {x, y, w, h};
}

RectLayout RectTransform::LayoutOf(const GameObject* go) {
    if (!go) return {};
    if (Canvas* c = go->GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) return c->RootLayout();
    auto* rt = ComponentCast::To<const RectTransform>(go->transform());
    if (!rt) return {};
    if (GameObject* p = go->ParentObject()) {
        RectLayout pl = LayoutOf(p);
        // A parent without a canvas above it has no space, so the child falls through and its
        // anchors are ignored.
        if (pl.space != RectLayout::Space::None) return ChildLayout(pl, *rt);
    }
    // not below a canvas: the rectangle on its own
    RectLayout free;
    free.size = rt->sizeDelta;
    free.pivot = rt->pivot;
    free.pivotPosition = rt->anchoredPosition();
    Vector3 s = rt->localScale();
    free.unit = {s.x, s.y};
    return free;
}

RectLayout RectTransform::Layout() const { return LayoutOf(gameObject()); }

Rect RectTransform::rect() const {
    RectLayout l = Layout();
    // Scale is left out: size 100 with pivot 0.5 gives x = -50 at any scale.
    return {-l.pivot.x * l.size.x, -l.pivot.y * l.size.y, l.size.x, l.size.y};
}

Rect RectTransform::ScreenRect() const {
    RectLayout l = Layout();
    return l.space == RectLayout::Space::Screen ? l.Area() : Rect{};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPos) const {
    RectLayout l = Layout();
    return l.space == RectLayout::Space::Screen && l.Area().Contains(screenPos);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPos, Vector2& local) const {
    RectLayout l = Layout();
    // A zero scale on either axis would divide by zero; on false, local is left untouched.
    if (l.space != RectLayout::Space::Screen || l.unit.x == 0 || l.unit.y == 0) return false;
    local = {(screenPos.x - l.pivotPosition.x) / l.unit.x, (screenPos.y - l.pivotPosition.y) / l.unit.y};
    return true;
}
