/*
 * Links a level's text signals to the registered game: entering the scene gives three events one
 * forwarding listener each, and a matching signal later invokes one of them.
 */
#include "kit/services/OriginScene.h"

#include "kit/services/KitGame.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(OriginScene, BaseScene) {
    t.Method("EmiiterSignalWithString", &OriginScene::EmiiterSignalWithString);
    t.Method("SceneStart", &OriginScene::SceneStart);
    t.Method("SceneSuccess", &OriginScene::SceneSuccess);
    t.Method("SceneFail", &OriginScene::SceneFail);
}

// Clearing also drops listeners that others added to these three events before entry.
void OriginScene::OnEnterScene() {
    BaseScene::OnEnterScene();
    // replace, not add to: entering twice leaves one listener each
    OnLevelPassed.Clear();
    OnLevelPassed.Add([] {
        // The game is looked up when the event fires, not captured on entry, so a later
        // registration is honoured.
        if (IKitGame* g = KitGame::Current()) g->LevelVictory();
    });
    OnLevelFailed.Clear();
    OnLevelFailed.Add([] {
        if (IKitGame* g = KitGame::Current()) g->LevelFailed();
    });
    OnLevelStarted.Clear();
    OnLevelStarted.Add([] {
        if (IKitGame* g = KitGame::Current()) g->LevelStarted();
    });
}

void OriginScene::EmiiterSignalWithString(const std::string& value) {
    if (value == "Start") {
        OnLevelStarted.Invoke();
    } else if (value == "Success") {
        OnLevelPassed.Invoke();
    } else if (value == "Fail") {
        OnLevelFailed.Invoke();
    }
}
