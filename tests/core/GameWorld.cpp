/*
 * Wires a small playable game by hand in place of loaded content. The manager's sheets and parents
 * have to be set before the first frame, because its start hook runs then. After that the two name
 * queries look through the scene and screen stacks and give an empty text when nothing is current.
 */
#include "core/GameWorld.h"

#include "kit/services/OriginScene.h"
#include "kit/services/SceneManager.h"
#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "platform/object/Transform.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"

GameWorld::GameWorld(World& w, int rows) : world(w) {
    levels->Table.clear();
    for (int i = 0; i < rows; ++i) {
        auto level = GameObject::CreateTemplate("Level" + std::to_string(i));
        level->AddComponent<OriginScene>();
        LevelSceneDataRow row;
        row.sceneKey = OriginScene::sceneKey;
        // The row just refers to the template; levelTemplates takes ownership below, and moving
        // the unique_ptr leaves the object at the same address.
        row.prefeb = Ref<GameObject>(level.get());
        levels->Table.push_back(row);
        levelTemplates.push_back(std::move(level));
    }
    uiRoot = world.CreateGameObject("UIRoot", nullptr, true);
    uiRoot->AddComponent<Canvas>();
    sceneRoot = world.CreateGameObject("SceneRoot");
    GameObject* manager = world.CreateGameObject("GameManager");
    gm = manager->AddComponent<GameManager>();
    gm->UIRoot = Ref<Transform>(uiRoot->transform());
    gm->sceneRoot = Ref<Transform>(sceneRoot->transform());
    gm->panelSheet = Ref<PanelData>(Resources::Load<PanelData>("Data/PanelData"));
    gm->sceneSheet = Ref<LevelSceneData>(levels.get());
}

std::string GameWorld::CurrentLevelName() const {
    BaseScene* scene = SceneManager::Instance().currentSceneRoot.Get();
    return scene ? scene->gameObject()->name : "";
}

std::string GameWorld::TopScreenName() const {
    GameObject* top = PanelManager::Instance().CurrentPanel();
    return top ? top->name : "";
}
