// The combat arena sample's game: its level flow, served to the kit in place of a game manager.
// It loads the arena level (a template with an OriginScene at its root) on the scene stack, ends a
// level once in victory or failure from the level's signals, opens the matching result screen
// (victory on the next frame, failure at once, as the salon's level flow does) and replays the
// level on the result screens' buttons. It keeps no save: nothing of the arena is stored, and the
// preference store is never touched. Bullets live in the world's bullet pool, outside the level,
// so a replayed level finds the bullets of the last one still flying.
#pragma once
#include "effects/GameConfig.h"
#include "kit/services/KitGame.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class BlockHPBar;
class HealthObject;

class ArenaGame : public Component, public IKitGame {
    SALON_TYPE(ArenaGame)
public:
    Ref<GameObject> levelPrefab;  // the arena level template
    Ref<Transform> sceneRoot;     // where the level is placed
    Ref<GameObject> victoryPanel;  // result screens, inactive in the scene until opened
    Ref<GameObject> failurePanel;
    Ref<BlockHPBar> hpBar;  // bound to the player of each level loaded
    Ref<GameConfig> gameConfig;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // IKitGame
    void LevelVictory() override;
    void LevelFailed() override;
    void LevelStarted() override {}
    void LoadPanel(int panelName) override;
    GameConfig* Config() override { return gameConfig.Get(); }

    // The result screens' buttons: the arena has one level, so the next level is the same again.
    void NextLevel();
    void RestartLevel();
    void Retry() { RestartLevel(); }

    // What the state report shows.
    GameObject* level() const { return level_.Get(); }
    HealthObject* player() const;
    bool levelEnded() const { return isAccount; }
    int victories = 0, failures = 0, levelsLoaded = 0;

private:
    void LoadLevel();
    bool isAccount = false;  // a level end was accepted; further ends are ignored
    Ref<GameObject> level_;
};
