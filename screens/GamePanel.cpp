/*
 * Turns pointer input on the gameplay screen into events, and times the hiding of the guide hints
 * and the end of the level. A press starts the hold stopwatch, which the panel's timer tick
 * compares with holdTime until the long hold has been raised. Delayed work goes through Invoke by
 * method name, so ResetPanelData can cancel it by the same names each time the screen is shown.
 */
#include "screens/GamePanel.h"

#include "core/GameManager.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(GamePanel, PanelBase) {
    t.Field("guideUI", &GamePanel::guideUI);
    t.Field("guideType", &GamePanel::guideType);
    t.Method("ResetPanelData", &GamePanel::ResetPanelData);
    t.Method("OnBtnVictoryClicked", &GamePanel::OnBtnVictoryClicked);
    t.Method("OnBtnFailureClicked", &GamePanel::OnBtnFailureClicked);
    t.Method("VictoryDelegate", &GamePanel::VictoryDelegate);
    t.Method("FailureDelegate", &GamePanel::FailureDelegate);
    t.Method("GuideUICloseDelegate", &GamePanel::GuideUICloseDelegate);
    t.TimedCall("VictoryDelegate").TimedCall("FailureDelegate").TimedCall("GuideUICloseDelegate");
}

void GamePanel::OnShow() {
    BasePanel<GamePanel>::OnShow();
    // Must come before the Invoke below, because the reset cancels any pending
    // GuideUICloseDelegate and would drop the new one.
    ResetPanelData();
    if (guideType == GuideUIType::CountTime) Invoke("GuideUICloseDelegate", guidUITimer);
}

void GamePanel::ResetPanelData() {
    CancelInvoke("FailureDelegate");
    CancelInvoke("VictoryDelegate");
    CancelInvoke("GuideUICloseDelegate");
    isInGameFirstTap = true;
    for (const Ref<GameObject>& hint : guideUI)
        if (GameObject* go = hint.Get()) go->SetActive(true);
}

void GamePanel::GuideUICloseDelegate() {
    for (const Ref<GameObject>& hint : guideUI)
        if (GameObject* go = hint.Get()) go->SetActive(false);
    // Drops a timed close still waiting when a tap has already hidden the hints.
    CancelInvoke("GuideUICloseDelegate");
}

void GamePanel::OnPointerDown(const PointerEventData& eventData) {
    isPress = true;
    RegisterTimer(holdTimerKey);
    OnGamePanelPress.Invoke(eventData);
    // Arms the long hold again after an earlier one cleared the flag.
    isCounting = true;
    // Only the first press since the last reset can act on the hints; later presses still raise
    // their event above.
    if (!isInGameFirstTap) return;
    isInGameFirstTap = false;
    switch (guideType) {
        case GuideUIType::CountTimeAfterFirstTap: Invoke("GuideUICloseDelegate", guidUITimer); break;
        case GuideUIType::CountTimeInterruptByTap:
            CancelInvoke("GuideUICloseDelegate");
            GuideUICloseDelegate();
            break;
        case GuideUIType::FirstTapHide: GuideUICloseDelegate(); break;
        case GuideUIType::CountTime:
        case GuideUIType::None: break;
    }
}

void GamePanel::OnPointerUp(const PointerEventData& eventData) {
    isPress = false;
    RemoveTimer(holdTimerKey);
    OnGamePanelRelease.Invoke(eventData);
}

void GamePanel::OnPanelTimerTick() {
    BasePanel<GamePanel>::OnPanelTimerTick();
    const float t = GetTimer(holdTimerKey);
    // clearing the flag freezes the stopwatch, so the long hold is raised once per press
    if (t >= holdTime && isCounting) {
        OnGamePanelLongHold.Invoke();
        isCounting = false;
    }
}

void GamePanel::OnBtnVictoryClicked() {
    if (GameManager* manager = GameManager::Instance()) manager->LevelVictory();
}
void GamePanel::OnBtnFailureClicked() {
    if (GameManager* manager = GameManager::Instance()) manager->LevelFailed();
}
void GamePanel::ShowAccountPanel(bool flag, float animDelay) {
    // Either call stays cancellable until it fires: ResetPanelData drops both by name.
    if (flag)
        Invoke("VictoryDelegate", 1.0f);
    else
        Invoke("FailureDelegate", animDelay + 1.0f);
}
void GamePanel::VictoryDelegate() {
    if (GameManager* manager = GameManager::Instance()) manager->LevelVictory();
}
void GamePanel::FailureDelegate() {
    if (GameManager* manager = GameManager::Instance()) manager->LevelFailed();
}
