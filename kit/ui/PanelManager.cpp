/*
 * Keeps the open screens as a stack beside a map of the registered ones. LoadPanel takes a new
 * screen and PopupPanel a registered one; both hide the old top where needed and then push, and
 * PopoutPanel works back from the top. Hiding and showing act on whatever is on top at that
 * moment, so their order around a push or pop matters.
 */
#include "kit/ui/PanelManager.h"

#include "kit/services/MyLogger.h"
#include "platform/object/WorldLocal.h"
#include "platform/ui/CanvasGroup.h"

PanelManager& PanelManager::Instance() { return WorldLocal<PanelManager>([] { return new PanelManager(); }); }

bool PanelManager::LoadPanel(PanelName name, GameObject* panel, bool isPopup) {
    if (!panel) return false;
    if (panelDict.count(name)) {
        MyLogger::LogError("PanelManager: a screen named " + PanelNameText(name) + " is registered already; " +
                           panel->name + " is not pushed (open it again with PopupPanel)");
        return false;
    }
    // Must run before the push: it works on panels.back(), which would otherwise be the new screen
    // itself.
    HideCurrentPage(isPopup);
    panelDict.emplace(name, Ref<GameObject>(panel));
    panels.emplace_back(panel);
    LogPush();
    return true;
}

void PanelManager::PopupPanel(PanelName name, bool isPopup) {
    auto it = panelDict.find(name);
    GameObject* panel = it == panelDict.end() ? nullptr : it->second.Get();
    if (!panel) {
        MyLogger::LogError("PanelManager: no screen named " + PanelNameText(name) +
                           " is registered; open it first with LoadPanel");
        return;
    }
    // A page hides the screen below it, but never the screen it re-opens: re-opening the screen on
    // top would otherwise leave it transparent and deaf to the player for good.
    if (CurrentPanel() != panel) HideCurrentPage(isPopup);
    panels.emplace_back(panel);
    // PopoutPanel deactivates the screen it closes, so it has to be activated again here;
    // LoadPanel leaves the active state to its caller.
    panel->SetActive(true);
    LogPush();
}

void PanelManager::PopoutPanel() {
    if (panels.empty()) {
        MyLogger::Log("QUESS==>Panel Stack Empty");
        return;
    }
    // Copied because pop_back destroys the stack's own entry while the object is still to be
    // deactivated.
    Ref<GameObject> top = panels.back();
    MyLogger::Log("QUESS==>Panel Stack Popout " + (top ? top->name : std::string("null")));
    panels.pop_back();
    if (top) top->SetActive(false);
    ShowCurrentPage();
}

GameObject* PanelManager::CurrentPanel() const { return panels.empty() ? nullptr : panels.back().Get(); }

void PanelManager::HideCurrentPage(bool isPopup) {
    if (isPopup) return;
    SetTopGroup(0, false);
}

void PanelManager::ShowCurrentPage() { SetTopGroup(1, true); }

// An empty stack or a top object that is gone is passed over silently; a screen without a canvas
// group is logged and left unchanged.
void PanelManager::SetTopGroup(float alpha, bool interactable) {
    if (panels.empty()) return;
    GameObject* top = panels.back().Get();
    if (!top) return;
    auto* group = top->GetComponent<CanvasGroup>();
    if (!group) {
        MyLogger::LogError("PanelManager: the screen " + top->name + " has no canvas group to hide or show it with");
        return;
    }
    group->alpha = alpha;
    group->interactable = interactable;
}

void PanelManager::LogPush() {
    GameObject* top = CurrentPanel();
    MyLogger::Log("QUESS==>Panel Stack Push " + (top ? top->name : std::string("null")));
}
