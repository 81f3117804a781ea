/*
 * Walks the world's buttons to list those a player could see, each with its screen, its centre and
 * whether it is clickable. List reports centres through ToClickSpace, the inverse of ToScreen, and
 * Find then searches such a list by name. ScreenCentre handles a single widget and stays in screen
 * pixels.
 */
#include "runner/ShownButtons.h"

#include "kit/ui/PanelManager.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
// The screen of the stack that holds `go`, else the object of its root canvas.
std::string ScreenOf(GameObject* go) {
    // The climb starts at the button itself, so with nested panels the innermost one gives the
    // name.
    const PanelManager& panels = PanelManager::Instance();
    for (GameObject* at = go; at; at = at->ParentObject())
        for (const auto& [key, panel] : panels.panelDict)
            if (panel.Get() == at) return PanelNameText(key);
    Canvas* canvas = go->GetComponentInParent<Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    return canvas ? canvas->gameObject()->name : "";
}
}  // namespace

namespace ShownButtons {

Vector2 ToScreen(World& world, Vector2 p) {
    // On a 540 x 960 screen the point (540, 960) becomes (540 * 540 / 1080, 960 * 960 / 1920) =
    // (270, 480).
    Vector2 size = world.input().screenSize;
    return {p.x * size.x / kReferenceWidth, p.y * size.y / kReferenceHeight};
}

Vector2 ToClickSpace(World& world, Vector2 p) {
    Vector2 size = world.input().screenSize;
    // Without a screen size the scaling would divide by zero, so the point is returned as it came.
    if (size.x <= 0 || size.y <= 0) return p;
    return {p.x * kReferenceWidth / size.x, p.y * kReferenceHeight / size.y};
}

std::vector<Shown> List(World& world) {
    std::vector<Shown> out;
    for (Button* b : world.FindObjectsOfType<Button>()) {
        GameObject* go = b->gameObject();
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt || !b->enabled()) continue;
        Rect r = rt->ScreenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        if (CanvasGroup::Combined(go).alpha <= 0) continue;
        Shown s;
        s.object = go;
        s.name = go->name;
        s.screen = ScreenOf(go);
        s.centre = ToClickSpace(world, {r.x + r.width / 2, r.y + r.height / 2});
        s.clickable = b->IsInteractable();
        out.push_back(std::move(s));
    }
    return out;
}

const Shown* Find(const std::vector<Shown>& shown, const std::string& name) {
    const Shown* best = nullptr;
    // A later match wins unless it would replace a clickable button by an unclickable one. The
    // result points into the caller's list and must not outlive it.
    for (const Shown& s : shown)
        if (s.name == name && (!best || s.clickable || !best->clickable)) best = &s;
    return best;
}

}  // namespace ShownButtons

bool ShownButtons::ScreenCentre(GameObject* widget, Vector2& centre) {
    RectTransform* rt = widget ? widget->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    Rect r = rt->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    centre = {r.x + r.width / 2, r.y + r.height / 2};
    return true;
}
