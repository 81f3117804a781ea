// The failure screen: offers a retry of the current level.
#pragma once
#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"

class FailurePanel : public BasePanel<FailurePanel> {
    SALON_TYPE(FailurePanel)
public:
    static constexpr PanelName panelName = PanelName::Failure;

    // The retry button's action.
    void OnRetryClicked();
};
