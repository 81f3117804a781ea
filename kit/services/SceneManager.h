// The scene stack: loaded level scenes, a dictionary by scene key and the current scene. Loading
// as "single" quits and destroys every scene loaded before. A plain object, one per world, made on first use.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "kit/services/BaseScene.h"

class SceneManager {
public:
    static SceneManager& Instance();

    Ref<BaseScene> currentSceneRoot;
    std::vector<Ref<BaseScene>> scenes;  // a stack: back() is the top
    std::map<std::string, Ref<BaseScene>> sceneDict;

    // False (nothing changes, nothing logged) when `scene` is nothing.
    bool LoadScene(const std::string& key, BaseScene* scene, bool isSingle = true);

private:
    SceneManager() = default;
};
