/*
 * Turns a pointer press into a debug line along the scene camera's ray and remembers that the
 * press is held. SetSceneParameter has to supply the camera first; until then a press sets the
 * flag but draws nothing. The flag goes up in the pointer event and comes down in Update, which
 * polls for the button's release.
 */
#include "kit/puzzle/ClickCheckPanel.h"

#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/ui/Button.h"

SALON_REGISTER(ClickCheckPanel, PanelBase) {
    t.Field("withDrawBtn", &ClickCheckPanel::withDrawBtn);
    t.Field("isCanHitRay", &ClickCheckPanel::isCanHitRay);
    t.Method("OnBtn__Clicked", &ClickCheckPanel::OnBtn__Clicked);
}

void ClickCheckPanel::InitData() { BasePanel<ClickCheckPanel>::InitData(); }

void ClickCheckPanel::SetSceneParameter(Camera* camera) { cur_camera = Ref<Camera>(camera); }

void ClickCheckPanel::SetUndoButtonEnableValue(bool value) {
    // Switches the whole button object, not just its response to clicks; an unset reference is
    // ignored.
    if (Button* b = withDrawBtn.Get()) b->gameObject()->SetActive(value);
}

void ClickCheckPanel::SetUndoButtonEnableValueFake(bool) {}

void ClickCheckPanel::OnBtn__Clicked() {}

void ClickCheckPanel::RaycastHitCarsite(Vector3 mousePos) {
    const Camera* cam = cur_camera.Get();
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(mousePos);
    Debug::DrawLine(ray.origin, ray.origin + ray.direction * 100.f, Color::Green(), 20);
}

void ClickCheckPanel::OnPointerDown(const PointerEventData& eventData) {
    isPress = true;
    RaycastHitCarsite({eventData.position.x, eventData.position.y, 0});
}

void ClickCheckPanel::Update() {
    BasePanel<ClickCheckPanel>::Update();
    if (isPress && Input::GetMouseButtonUp(0)) isPress = false;
}
