// The puzzle's screen: a full-screen surface that takes presses over the 3D scene, the undo
// button, and the flag with which the manager and the blocks tell whether a new roll may be asked
// for. A press only traces the camera's ray as a debug line; what it selects is the level's own
// input (it asks isCanHitRay first).
#pragma once
#include <functional>

#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"
#include "platform/base/Event.h"
#include "platform/math/Math.h"
#include "platform/ui/PointerEvents.h"

class Button;
class Camera;

using ClickCheckPanelDelegate = Event<const PointerEventData&>;

class ClickCheckPanel : public BasePanel<ClickCheckPanel>, public IPointerDownHandler {
    SALON_TYPE(ClickCheckPanel)
public:
    static constexpr PanelName panelName = PanelName::ClickedCheck;

    ClickCheckPanelDelegate OnClickCheckPanel;  // never raised by the screen itself
    Ref<Button> withDrawBtn;                    // the undo button
    bool isCanHitRay = false;                   // a new roll may be asked for

    void InitData() override;
    void SetSceneParameter(Camera* camera);
    void SetUndoButtonEnableValue(bool value);
    void SetUndoButtonEnableValueFake(bool value);
    void OnBtn__Clicked();
    void RaycastHitCarsite(Vector3 mousePos);

    void OnPointerDown(const PointerEventData& eventData) override;
    void Update() override;

    bool pressed() const { return isPress; }
    Camera* sceneCamera() const { return cur_camera.Get(); }

private:
    bool isPress = false;
    Ref<Camera> cur_camera;
};
