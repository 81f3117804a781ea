#include "screens/VictoryPanel.h"

#include "core/GameManager.h"
#include "core/GoldPanel.h"
#include "kit/services/MyLogger.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(VictoryPanel, PanelBase) {
    t.Field("goldText", &VictoryPanel::goldText);
    t.Field("accountGold", &VictoryPanel::accountGold);
    t.Method("OnNextLevelClicked", &VictoryPanel::OnNextLevelClicked);
}

void VictoryPanel::OnShow() {
    BasePanel<VictoryPanel>::OnShow();
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // Paid when shown; a level end is accepted once, so each victory pays once. This screen's own
    // counter keeps the purse as it was before the reward.
    const int old = manager->gold;
    manager->GameMangerGoldUpdate(accountGold);
    MyLogger::Log("RecordGold ==>" + std::to_string(old));
    if (GoldPanel* counter = goldText.Get()) counter->UpdateGoldText(old);
}

void VictoryPanel::OnNextLevelClicked() {
    if (GameManager* manager = GameManager::Instance()) manager->NextLevel();
}
