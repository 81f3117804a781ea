/*
 * Turns each scene operation into a call of its listener list; pause and resume set the global
 * time scale first, so their listeners already see the new value.
 */
#include "kit/services/BaseScene.h"

#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(BaseScene, Component) {
    t.Field("levelName", &BaseScene::levelName);
    t.Method("OnLoadScene", &BaseScene::OnLoadScene);
    t.Method("OnEnterScene", &BaseScene::OnEnterScene);
    t.Method("OnQuitScene", &BaseScene::OnQuitScene);
    t.Method("OnPauseScene", &BaseScene::OnPauseScene);
    t.Method("OnResumeScene", &BaseScene::OnResumeScene);
}

void BaseScene::OnLoadScene() { OnSceneLoaded.Invoke(); }
void BaseScene::OnEnterScene() { OnSceneEnter.Invoke(); }

void BaseScene::OnQuitScene() {
    // Listeners run first, while the scene's object has not yet been told to go.
    OnSceneQuit.Invoke();
    Destroy(gameObject());
}

void BaseScene::OnPauseScene() {
    Time::SetTimeScale(0);
    OnScenePause.Invoke();
}

void BaseScene::OnResumeScene() {
    Time::SetTimeScale(1);
    OnSceneResume.Invoke();
}
