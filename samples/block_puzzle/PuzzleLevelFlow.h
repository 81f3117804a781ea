// The level flow of a kit sample that runs without the salon's game manager: it stands in as the
// game the kit reports to (level ends, screens by name, the game configuration), so the puzzle's
// victory check reaches a victory screen while no save is read or written. It registers only
// when no game is registered yet, and opens screens from its own screen sheet under its own UI
// root, as the game manager would (the kit's LevelFlow does both).
//
// The level is played on a copy of the scene's board, which waits inactive as it was written: a
// new game destroys the board played (blocks, their shadows) and plays a fresh copy, so it begins
// at the level's start whatever the block manager, which outlives scene changes, kept.
#pragma once
#include "kit/ui/LevelFlow.h"
#include "platform/object/Object.h"

class GameConfig;
class GameObject;
class PanelData;
class Transform;

class PuzzleLevelFlow : public LevelFlow {
    SALON_TYPE(PuzzleLevelFlow)
public:
    Ref<PanelData> panelSheet;
    Ref<Transform> UIRoot;
    Ref<GameConfig> gameConfig;
    Ref<GameObject> board;  // the level's board as written, kept inactive

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadPanel(int panelName) override;
    GameConfig* Config() override;

    // The victory screen's "Play again": the level from its start, the victory screen closed.
    void PlayAgain();

    // The board being played (a copy of `board`), and how many boards were played.
    GameObject* played() const { return played_.Get(); }
    int boardsPlayed = 0;

private:
    void PlayFreshBoard();
    Ref<GameObject> played_;
};
