/*
 * Loads copies of a level template as scenes and replays them on request. Awake claims the role of
 * the registered game and Start loads only if that claim held. The button actions all end in
 * RestartLevel, which resets the flow, loads a new copy and then closes the result screen. level_
 * names the current copy, and player() searches beneath it.
 */
#include "samples/combat_arena/ArenaGame.h"

#include <vector>

#include "kit/combat/BlockHPBar.h"
#include "kit/combat/HealthObject.h"
#include "kit/services/BaseScene.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelManager.h"
#include "kit/ui/PanelName.h"
#include "platform/base/Log.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(ArenaGame, LevelFlow) {
    t.Field("levelPrefab", &ArenaGame::levelPrefab);
    t.Field("sceneRoot", &ArenaGame::sceneRoot);
    t.Field("victoryPanel", &ArenaGame::victoryPanel);
    t.Field("failurePanel", &ArenaGame::failurePanel);
    t.Field("hpBar", &ArenaGame::hpBar);
    t.Field("gameConfig", &ArenaGame::gameConfig);
    t.Method("NextLevel", &ArenaGame::NextLevel);
    t.Method("RestartLevel", &ArenaGame::RestartLevel);
    t.Method("Retry", &ArenaGame::Retry);
}

void ArenaGame::Awake() {
    if (KitGame::Current()) {
        Log::Warning("ArenaGame: a game is registered in this world already; this arena serves no level flow");
        return;
    }
    KitGame::Register(this);
}

void ArenaGame::OnDestroy() { KitGame::Unregister(this); }

void ArenaGame::Start() {
    if (KitGame::Current() == this) LoadLevel();
}

// The tag decides, so other objects with health in the level are passed over. The result is null
// before the first load or when nothing fitting is tagged.
HealthObject* ArenaGame::player() const {
    GameObject* lv = level_.Get();
    if (!lv) return nullptr;
    for (HealthObject* h : lv->GetComponentsInChildren<HealthObject>(true))
        if (h->gameObject()->CompareTag("Player")) return h;
    return nullptr;
}

void ArenaGame::LoadLevel() {
    if (!levelPrefab) {
        Log::Error("ArenaGame: no level template is set");
        return;
    }
    GameObject* lv = world()->Instantiate(*levelPrefab, sceneRoot.Get());
    // The scene component is looked for on the copy's root. Without it the copy is destroyed
    // before level_ or the count changes, so the earlier level remains the current one.
    BaseScene* scene = lv->GetComponent<BaseScene>();
    if (!scene) {
        Log::Error("ArenaGame: the level template " + levelPrefab->name + " has no BaseScene component");
        world()->Destroy(lv);
        return;
    }
    // single mode: the level loaded before is quit and destroyed at the end of the frame
    SceneManager::Instance().LoadScene(scene->SceneKey(), scene, true);
    level_ = Ref<GameObject>(lv);
    ++levelsLoaded;
    // level_ has to be set by now, because player() looks inside it; the bar would otherwise be
    // bound to the previous level's player.
    if (HealthObject* p = player(); p && hpBar) hpBar->BindInit(p);
}

void ArenaGame::LoadPanel(int panelName) {
    const PanelName name = static_cast<PanelName>(panelName);
    GameObject* panel = name == PanelName::Victory ? victoryPanel.Get()
                        : name == PanelName::Failure ? failurePanel.Get()
                                                     : nullptr;
    OpenInScene(name, panel, false);
}

void ArenaGame::NextLevel() { RestartLevel(); }

void ArenaGame::RestartLevel() {
    BeginLevel();
    LoadLevel();
    PanelManager& panels = PanelManager::Instance();
    GameObject* top = panels.CurrentPanel();
    // The test for a null top matters: an unset panel reference is null too and would match it.
    // Other panels on top are left open.
    if (top && (top == victoryPanel.Get() || top == failurePanel.Get())) panels.PopoutPanel();
}
