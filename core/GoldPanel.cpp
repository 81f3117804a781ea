#include "core/GoldPanel.h"

#include "core/GameManager.h"
#include "platform/object/Reflect.h"
#include "platform/ui/TextLabel.h"

SALON_REGISTER(GoldPanel, Component) { t.Field("bindTMP", &GoldPanel::bindTMP); }

void GoldPanel::Awake() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;  // nothing to register with; the game's counters live in its own screens
    manager->goldText.push_back(Ref<GoldPanel>(this));
    UpdateGoldText(manager->gold);
}

void GoldPanel::UpdateGoldText(int count) {
    if (TextLabel* label = bindTMP.Get()) label->text = GameManager::FormatMoneyValue(static_cast<float>(count), false);
}
