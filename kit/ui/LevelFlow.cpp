/*
 * Turns the end of a level into a result screen and puts screens on the PanelManager's stack.
 * Victory and failure share isAccount, so the first report decides the outcome and others are
 * ignored while it is set. Screens come from the scene or from templates in the sheet, and both
 * paths reuse one already in the dictionary.
 */
#include "kit/ui/LevelFlow.h"

#include <string>

#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/tween/Sequence.h"

SALON_REGISTER(LevelFlow, Component) {
    t.Method("LevelVictory", &LevelFlow::LevelVictory);
    t.Method("LevelFailed", &LevelFlow::LevelFailed);
    t.Method("LevelStarted", &LevelFlow::LevelStarted);
}

// Unregister clears the registration only if it still names this object, so a newer one survives.
LevelFlow::~LevelFlow() { KitGame::Unregister(this); }

void LevelFlow::LevelVictory() {
    if (isAccount) return;
    // Set before OnLevelEnd, so that a report raised from inside that call stops at the guard.
    isAccount = true;
    OnLevelEnd(true);
    // An empty sequence completes on the next tween update: the screen opens on the next frame.
    Sequence::Create(this).OnComplete([this] { LoadPanel(static_cast<int>(PanelName::Victory)); });
}

void LevelFlow::LevelFailed() {
    if (isAccount) return;
    isAccount = true;
    OnLevelEnd(false);
    LoadPanel(static_cast<int>(PanelName::Failure));
}

bool LevelFlow::OpenInScene(PanelName name, GameObject* panel, bool isPopup) {
    if (!panel) {
        Log::Error("LevelFlow: no screen for " + PanelNameText(name));
        return false;
    }
    PanelManager& stack = PanelManager::Instance();
    if (stack.panelDict.count(name))
        stack.PopupPanel(name, isPopup);
    else if (stack.LoadPanel(name, panel, isPopup))
        panel->SetActive(true);  // registering pushes without showing: the screen waits inactive in the scene
    return true;
}

// Returns only a newly made screen. Null can mean that a loaded screen was popped up again as well
// as that no template was found, so it is not by itself a failure.
GameObject* LevelFlow::OpenFromSheet(PanelName name, const PanelData* sheet, Transform* root) {
    PanelManager& stack = PanelManager::Instance();
    if (stack.panelDict.count(name)) {
        // The row's isPopup counts only at the first load; reopening passes false.
        stack.PopupPanel(name, false);
        return nullptr;
    }
    const PanelDataRow* row = sheet ? sheet->Find(name) : nullptr;
    if (!row || !row->prefeb) {
        Log::Error("Screen sheet has no row with a template for " + PanelNameText(name));
        return nullptr;
    }
    GameObject* panel = world()->Instantiate(*row->prefeb, root);
    stack.LoadPanel(name, panel, row->isPopup);
    return panel;
}
