#include "kit/services/SceneManager.h"
#include "platform/object/WorldLocal.h"

#include "kit/services/MyLogger.h"

SceneManager& SceneManager::Instance() {
    return WorldLocal<SceneManager>([] { return new SceneManager(); });
}

bool SceneManager::LoadScene(const std::string& key, BaseScene* scene, bool isSingle) {
    if (!scene) return false;
    if (isSingle && currentSceneRoot) {
        BaseScene* current = currentSceneRoot.Get();
        sceneDict.erase(current->SceneKey());
        current->OnQuitScene();
        if (!scenes.empty()) scenes.pop_back();
    }
    while (isSingle && !scenes.empty()) {
        BaseScene* top = scenes.back().Get();
        scenes.pop_back();
        // a scene whose object is already gone (a finished run, a world torn down) has nothing to quit
        if (!top) continue;
        std::string topKey = top->SceneKey();
        top->OnQuitScene();
        sceneDict.erase(topKey);
    }
    if (isSingle) {
        // keys of scenes that are gone
        for (auto it = sceneDict.begin(); it != sceneDict.end();) it = it->second ? std::next(it) : sceneDict.erase(it);
    }
    scene->OnEnterScene();
    auto [it, fresh] = sceneDict.emplace(key, Ref<BaseScene>(scene));
    if (!fresh) {
        // the key is still registered by a scene that stays (a non-single load): the new scene takes it
        MyLogger::LogWarning("scene key " + key + " was registered already; it now names the new scene");
        it->second = Ref<BaseScene>(scene);
    }
    scenes.emplace_back(scene);
    currentSceneRoot = Ref<BaseScene>(scene);
    MyLogger::Log("Load Scene Success " + scene->gameObject()->name);
    return true;
}
