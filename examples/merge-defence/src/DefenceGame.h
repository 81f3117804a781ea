// The merge-defence game: a board of cells beside a lane, soldiers bought into free cells, two
// equal soldiers dragged together merge into the next level (the kit's level-up manager over the
// merge recipes of "Data/LevelUpSheet"), waves of enemies walking the lane to the wall, gold for a
// cleared wave, and the run's end when the wall falls, with a retry. Soldiers fight with the kit's
// towers (target tag "Enemy", the soldier's damage per hit), the bullet pool, hit points and the
// wall's HP bar. It serves the kit as its game, on the kit's level flow (each wave a level: its
// victory a cleared wave, its failure the wall's fall), the result screens opening through it.
//
// Saves, under the project's product name: "<product>_Gold" (the purse, on every change) and
// "<product>_BestWave" (the highest wave cleared).
#pragma once
#include <string>
#include <vector>

#include "effects/GameConfig.h"
#include "kit/services/KitGame.h"
#include "kit/ui/LevelFlow.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class BlockHPBar;
class HealthObject;
class LevelUpdater;
class TextLabel;

class DefenceGame : public LevelFlow {
    SALON_TYPE(DefenceGame)
public:
    Ref<GameObject> meleeSoldier;   // the level-1 models bought
    Ref<GameObject> rangedSoldier;
    Ref<GameObject> enemyPrefab;
    Ref<Transform> board;  // its children are the cells, in order
    Ref<HealthObject> wall;
    Vector3 laneStart{0, 0, 9};
    Ref<Transform> soldierRoot;
    Ref<Transform> enemyRoot;
    Ref<BlockHPBar> wallBar;
    Ref<TextLabel> goldText;
    Ref<TextLabel> waveText;
    Ref<GameObject> clearedPanel;  // result screens, inactive in the scene until opened
    Ref<GameObject> defeatPanel;
    Ref<GameConfig> gameConfig;
    int startGold = 60;
    int meleePrice = 20;
    int rangedPrice = 25;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // IKitGame: the result screens, and the game configuration of the hurt flashes.
    void LoadPanel(int panelName) override;
    GameConfig* Config() override { return gameConfig.Get(); }

    // Button actions.
    void BuyMelee();
    void BuyRanged();
    void StartWave();
    void CloseCleared();
    void Retry();
    // Adds gold (negative: takes it), kept in 0..INT_MAX, and stores the purse.
    void AddGold(int amount);

    // What the state report shows.
    struct Cell {
        Ref<Transform> place;
        Ref<GameObject> soldier;
    };
    const std::vector<Cell>& cells() const { return cells_; }
    LevelUpdater* SoldierAt(size_t cell) const;
    int gold() const { return gold_; }
    int wave() const { return wave_; }
    bool waveRunning() const { return waveRunning_; }
    bool fallen() const { return fallen_; }
    int toSpawn() const { return toSpawn_; }
    std::vector<HealthObject*> Enemies() const;
    int merges = 0, wavesCleared = 0, runs = 1, lastPaid = 0, lastCleared = 0;
    int bestWave() const;
    std::string lastRefusal;  // why the last purchase or merge was refused ("" when it went through)

    // Save keys under the product name.
    static std::string Key(const std::string& key);

protected:
    // A wave's end: cleared (paid, saved) or the wall fallen.
    void OnLevelEnd(bool victory) override;

private:
    bool Buy(GameObject* model, int price, const char* what);
    GameObject* Place(const GameObject& model, size_t cell);
    int CellAt(Vector2 screen) const;
    bool ToBoard(Vector2 screen, Vector3& at) const;
    void Drop(size_t from, int to);
    void SpawnEnemy();
    void SetGold(int gold);
    void Refresh();
    void ClosePanels();
    void ShowWall(bool shown);

    std::vector<Cell> cells_;
    std::vector<Ref<GameObject>> enemies_;
    int gold_ = 0;
    int wave_ = 1;
    bool waveRunning_ = false;
    bool fallen_ = false;
    int toSpawn_ = 0;
    float spawnTimer_ = 0;
    int dragFrom_ = -1;  // the cell whose soldier is being dragged
};
