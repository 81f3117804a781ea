/*
 * Handles the start tap of the main menu. InitData looks for a start button when none is set, and
 * the tap handler plays the hide animation on the first tap of a level, loads the upgrade screen
 * and starts the guests' hair growing. Without a game manager the tap does nothing.
 */
#include "screens/MainMenuPanel.h"

#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Button.h"
#include "salon/CustomerManager.h"
#include "screens/UpgradePanel.h"

SALON_REGISTER(MainMenuPanel, PanelBase) {
    t.Field("tapToStartButton", &MainMenuPanel::tapToStartButton);
    t.Method("OnTapToStartPressed", &MainMenuPanel::OnTapToStartPressed);
}

Animator* MainMenuPanel::My_Animator() {
    // The flag, not the reference, marks the lookup as done, so a screen without an animator is
    // not searched again at each call.
    if (!animatorLooked_) {
        animator = Ref<Animator>(GetComponent<Animator>());
        animatorLooked_ = true;
    }
    return animator.Get();
}

void MainMenuPanel::InitData() {
    BasePanel<MainMenuPanel>::InitData();
    // A button set beforehand is kept.
    if (tapToStartButton) return;
    // Only active buttons are searched; the last one with the exact name wins.
    for (Button* button : gameObject()->GetComponentsInChildren<Button>(false))
        if (button->gameObject()->name == btnStartName) tapToStartButton = Ref<GameObject>(button->gameObject());
}

void MainMenuPanel::OnTapToStartPressed() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (manager->isLevelFirstTap) {
        manager->isLevelFirstTap = false;
        if (Animator* a = My_Animator()) a->SetBool("isShow", false);
    }
    manager->GameManagerLoadPanel(UpgradePanel::panelName);
    if (CustomerManager* guests = CustomerManager::Instance()) {
        guests->AllCustomerStartGrowHair();
        guests->isCanUpGrowSpeed = true;
    }
}
