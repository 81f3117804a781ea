/*
 * Passes the retry button's click to the game manager, and does nothing when there is none.
 */
#include "screens/FailurePanel.h"

#include "core/GameManager.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(FailurePanel, PanelBase) { t.Method("OnRetryClicked", &FailurePanel::OnRetryClicked); }

void FailurePanel::OnRetryClicked() {
    if (GameManager* manager = GameManager::Instance()) manager->RestartLevel();
}
