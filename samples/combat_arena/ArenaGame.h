// The combat arena sample's game: its level flow, served to the kit in place of a game manager.
// It loads the arena level (a template with an OriginScene at its root) on the scene stack, ends a
// level once in victory or failure from the level's signals, opens the matching result screen
// (victory on the next frame, failure at once: the kit's LevelFlow) and replays the
// level on the result screens' buttons. It keeps no save: nothing of the arena is stored, and the
// preference store is never touched. Bullets live in the world's bullet pool, outside the level,
// so a replayed level finds the bullets of the last one still flying.
#pragma once
#include "effects/GameConfig.h"
#include "kit/ui/LevelFlow.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class BlockHPBar;
class HealthObject;

class ArenaGame : public LevelFlow {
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

    // IKitGame: the result screens are the scene's own, opened in place (no screen sheet).
    void LoadPanel(int panelName) override;
    GameConfig* Config() override { return gameConfig.Get(); }

    // The result screens' buttons: the arena has one level, so the next level is the same again.
    void NextLevel();
    void RestartLevel();
    void Retry() { RestartLevel(); }

    // What the state report shows.
    GameObject* level() const { return level_.Get(); }
    HealthObject* player() const;
    int victories = 0, failures = 0, levelsLoaded = 0;

protected:
    void OnLevelEnd(bool victory) override { ++(victory ? victories : failures); }

private:
    void LoadLevel();
    Ref<GameObject> level_;
};
