/*
 * Appends points to a line while the drag flag set by the pointer handlers is on, and converts
 * positions between UI, screen and world. Start stores the transform, camera, line and rectangle
 * size that the later calls rely on. The touch test and GetUIToScreenPos work from those stored
 * values, while drawing and the two world conversions ask for the main camera on every call.
 */
#include "salon/DrawArea.h"

#include <cmath>

#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"

SALON_REGISTER(DrawArea, Component) {
    t.Field("cam", &DrawArea::cam);
    t.Field("line_z", &DrawArea::line_z);
}

void DrawArea::Start() {
    _map = transform();
    cam = Camera::main();
    liner = GetComponentInChildren<LineRenderer>(true);
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) {
        Rect r = rt->rect();
        _mapWidth = r.width;
        _mapHight = r.height;
    }
}

void DrawArea::Update() {
    if (!_isDragging) return;
    LineRenderer* line = liner.Get();
    Camera* main = Camera::main();
    if (!line || !main) return;
    // the point of the scene under the pointer, just in front of what was hit; the origin on a miss
    Vector3 point{0, 0, 0};
    RaycastHit hit;
    if (Physics::Raycast(main->ScreenPointToRay(Input::mousePosition()), hit)) point = hit.point + Vector3{0, 0, -0.01f};
    // The old count is the index of the new point: a line of 3 points grows to 4 and index 3 is
    // written. Nothing in this class resets the count, so a later drag continues the same line.
    const int n = line->positionCount();
    line->SetPositionCount(n + 1);
    line->SetPosition(n, point);
}

Vector3 DrawArea::GetUIToScreenPos(const Transform* trans) const {
    const Camera* c = cam.Get();
    if (!c || !trans) return {};
    Vector3 s = c->WorldToScreenPoint(trans->localPosition());
    return {s.x, s.y, 0};
}

bool DrawArea::IsTouchInUI(Vector3 pos) const {
    Vector3 centre = GetUIToScreenPos(_map.Get());
    // The edges count as outside: with a centre x of 300 and a width of 200, x must lie strictly
    // between 200 and 400.
    return pos.x > centre.x - _mapWidth / 2 && pos.x < centre.x + _mapWidth / 2 && pos.y > centre.y - _mapHight / 2 &&
           pos.y < centre.y + _mapHight / 2;
}

namespace {
// A UI object's screen point: where its pivot is laid out on a screen canvas, otherwise its world
// position as the camera sees it.
Vector3 ScreenPointOf(const Camera& main, const GameObject* go) {
    if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) {
        RectLayout l = rt->Layout();
        if (l.space == RectLayout::Space::Screen) return {l.pivotPosition.x, l.pivotPosition.y, 0};
    }
    return main.WorldToScreenPoint(go->transform()->position());
}
}  // namespace

Vector3 DrawArea::GetUIToWordPos(const GameObject* uiObj) const {
    const Camera* main = Camera::main();
    if (!main || !uiObj) return {};
    Vector3 s = ScreenPointOf(*main, uiObj);
    // Distance along z only, made positive whichever side the area is on: a camera at z -10 and an
    // area at z 5 give 15.
    const float depth = std::fabs(main->transform()->position().z - transform()->position().z);
    return main->ScreenToWorldPoint({s.x, s.y, depth});
}

Vector3 DrawArea::GetWorldToUIPos(const GameObject* worldObj, const GameObject* uiObj) const {
    const Camera* main = Camera::main();
    if (!main || !worldObj || !uiObj) return {};
    Vector3 s = main->WorldToScreenPoint(worldObj->transform()->position());
    // half the screen as a whole number of pixels, rounded toward zero
    float x = s.x - static_cast<float>(Input::screenWidth() / 2);
    float y = s.y - static_cast<float>(Input::screenHeight() / 2);
    if (auto* rt = dynamic_cast<const RectTransform*>(uiObj->transform())) {
        Rect r = rt->rect();
        // Moves an edge pivot so that the rectangle's centre lands on the point. On a 1080 wide
        // screen, s.x 700 gives 160; a rectangle 100 wide with pivot x 1 then goes to 210, which
        // puts its centre at 160. A pivot of 0.5 needs no shift.
        if (rt->pivot.x == 1) x += r.width / 2;
        if (rt->pivot.x == 0) x -= r.width / 2;
        if (rt->pivot.y == 1) y += r.height / 2;
        if (rt->pivot.y == 0) y -= r.height / 2;
    }
    return {x, y, 0};
}
