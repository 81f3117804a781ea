// The gameplay screen: the full-screen input layer of a level. Presses on its own area become
// press, release and long-hold events (a press held for 0.5 s of game time, once per press); it
// shows guide hints that hide by one of five rules and can end the level after a delay or at once.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"
#include "platform/base/Event.h"
#include "platform/object/GameObject.h"
#include "platform/ui/PointerEvents.h"
#include "screens/GuideUIType.h"

using GamePanelDelegate = std::function<void(const PointerEventData&)>;
using GamePanelEvent = std::function<void()>;

class GamePanel : public BasePanel<GamePanel>, public IPointerDownHandler, public IPointerUpHandler {
    SALON_TYPE(GamePanel)
public:
    static constexpr PanelName panelName = PanelName::Game;

    std::vector<Ref<GameObject>> guideUI;
    GuideUIType guideType = GuideUIType::FirstTapHide;

    Event<const PointerEventData&> OnGamePanelPress;
    Event<const PointerEventData&> OnGamePanelRelease;
    Event<> OnGamePanelLongHold;

    void OnShow() override;
    // Cancels pending level ends and guide closes and shows the guide hints again.
    void ResetPanelData();
    void OnBtnVictoryClicked();
    void OnBtnFailureClicked();
    // Ends the level later: victory after 1 s (animDelay unused), failure after animDelay + 1 s.
    void ShowAccountPanel(bool flag, float animDelay = 0);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    bool pressed() const { return isPress; }

protected:
    void OnPanelTimerTick() override;

private:
    void VictoryDelegate();
    void FailureDelegate();
    void GuideUICloseDelegate();

    static constexpr float holdTime = 0.5f;
    static inline const std::string holdTimerKey = "HOLD_TIME";
    float guidUITimer = 3;
    bool isPress = false;
    bool isInGameFirstTap = true;
};
