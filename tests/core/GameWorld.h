// A game run for the core and screen tests: a game manager with the real screen sheet, a level sheet
// of small level templates (an OriginScene each) and the two parents, started by the first frame.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "kit/services/LevelSceneData.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"

class GameWorld {
public:
    // `rows` level rows named Level0, Level1, ...
    explicit GameWorld(World& world, int rows = 1);

    World& world;
    WorldScope scope{world};  // the game's world is current while the test drives it
    GameManager* gm = nullptr;
    GameObject* uiRoot = nullptr;
    GameObject* sceneRoot = nullptr;
    std::unique_ptr<LevelSceneData> levels = std::make_unique<LevelSceneData>();
    std::vector<std::unique_ptr<GameObject>> levelTemplates;

    // Runs the start-up (the manager's start hook) and one more frame.
    void Start() { Frames(2); }
    void Frames(int n) { world.RunFrames(n, 1.f / 60.f); }
    // The name of the level object that is the scene stack's current scene ("" without one).
    std::string CurrentLevelName() const;
    // The screen on top of the screen stack ("" on an empty stack).
    std::string TopScreenName() const;
};
