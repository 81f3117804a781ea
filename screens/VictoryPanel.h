// The victory screen: pays the level's reward each time it is shown and leads to the next level.
#pragma once
#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"

class GoldPanel;

class VictoryPanel : public BasePanel<VictoryPanel> {
    SALON_TYPE(VictoryPanel)
public:
    static constexpr PanelName panelName = PanelName::Victory;

    Ref<GoldPanel> goldText;  // shows the purse as it was before the reward
    int accountGold = 100;    // gold paid for each victory

    void OnShow() override;
    // The next-level button's action.
    void OnNextLevelClicked();
};
