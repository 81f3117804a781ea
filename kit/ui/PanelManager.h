// The stack of open screens. A screen is registered under its name the first time it is opened
// and stays registered; afterwards it is only pushed, popped, hidden and shown. Opening a page
// hides the screen below it (its canvas group goes transparent and not interactable, while it
// stays active and keeps ticking); a popup leaves it as it is. Closing the top screen deactivates
// it and shows the one below.
//
// There is one manager per run (per world), made on first use: each run starts with an empty
// stack, so headless runs and tests in one process stay apart.
#pragma once
#include <map>
#include <vector>

#include "kit/ui/PanelName.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class PanelManager {
public:
    static PanelManager& Instance();

    // Bottom first: back() is the current screen. The same object may stand in it more than once.
    std::vector<Ref<GameObject>> panels;
    std::map<PanelName, Ref<GameObject>> panelDict;

    // Registers a freshly instantiated screen and pushes it; false (nothing changed) without an
    // object or when the name is registered already.
    bool LoadPanel(PanelName name, GameObject* panel, bool isPopup = false);
    // Pushes and activates a registered screen. As a page it hides the current screen, unless that
    // is the screen being re-opened.
    void PopupPanel(PanelName name, bool isPopup = false);
    // Pops and deactivates the current screen, then shows the one below.
    void PopoutPanel();
    // The screen on top, which stays there; null on an empty stack.
    GameObject* CurrentPanel() const;

    PanelManager(const PanelManager&) = delete;
    PanelManager& operator=(const PanelManager&) = delete;

private:
    PanelManager() = default;
    void HideCurrentPage(bool isPopup);
    void ShowCurrentPage();
    void SetTopGroup(float alpha, bool interactable);
    void LogPush();
};
