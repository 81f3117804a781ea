/*
 * Works out how a canvas is scaled and laid out, and which canvas above it is its root or decides
 * its sorting. RootLayout builds on scaleFactor, and both read ScreenSize. The searches up the
 * hierarchy pass over disabled canvases. Enabling and disabling keep the event system's list of
 * canvases up to date.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/ui/EventSystem.h"

SALON_REGISTER(Canvas, Component) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void Canvas::Awake() {
    if (World* w = world()) w->Service<EventSystem>();
}

void Canvas::OnEnable() {
    if (World* w = world()) w->Service<EventSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (World* w = world())
        if (EventSystem* events = w->FindService<EventSystem>()) events->RemoveCanvas(this);
}

Vector2 Canvas::ScreenSize() const {
    World* w = world();
    return w ? w->input().screenSize : Vector2{1080, 1920};
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.f;
    Vector2 screen = ScreenSize();
    // A zero or negative size would break the division or the logarithm, so the scale falls back
    // to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // With a 2160 x 1920 screen, a 1080 x 1920 reference and m = 0.5, the logs are 1 and 0, giving
    // 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->ParentObject(); p; p = p->ParentObject())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* p = gameObject()->ParentObject(); p; p = p->ParentObject())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    // Each enabled canvas met replaces the last, so the outermost one wins.
    return root;
}

const Canvas* Canvas::SortingCanvas() const {
    if (overrideSorting) return this;
    const Canvas* found = this;
    for (GameObject* p = gameObject()->ParentObject(); p; p = p->ParentObject()) {
        Canvas* c = p->GetComponent<Canvas>();
        if (!c || !c->enabled()) continue;
        found = c;
        // The nearest overriding canvas ends the search; without one, the outermost enabled canvas
        // is the result.
        if (c->overrideSorting) break;
    }
    return found;
}

RectLayout Canvas::RootLayout() const {
    RectLayout l;
    if (renderMode == RenderMode::WorldSpace) {
        auto* rt = ComponentCast::To<const RectTransform>(transform());
        l.space = RectLayout::Space::Canvas;
        l.size = rt ? rt->sizeDelta : Vector2{100, 100};
        l.pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        return l;
    }
    float sf = scaleFactor();
    Vector2 screen = ScreenSize();
    l.space = RectLayout::Space::Screen;
    // Size times unit gives back the screen: at scale 1.41, 2160 pixels are about 1527 units.
    l.size = screen / sf;
    l.pivot = {0.5f, 0.5f};
    l.pivotPosition = screen * 0.5f;
    l.unit = {sf, sf};
    return l;
}
