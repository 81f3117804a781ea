// The level flow of a kit sample that runs without the salon's game manager: it stands in as the
// game the kit reports to (level ends, screens by name, the game configuration), so the puzzle's
// victory check reaches a victory screen while no save is read or written. It registers only
// when no game is registered yet, and opens screens from its own screen sheet under its own UI
// root, as the game manager would (the kit's LevelFlow does both).
#pragma once
#include "kit/ui/LevelFlow.h"
#include "platform/object/Object.h"

class GameConfig;
class PanelData;
class Transform;

class PuzzleLevelFlow : public LevelFlow {
    SALON_TYPE(PuzzleLevelFlow)
public:
    Ref<PanelData> panelSheet;
    Ref<Transform> UIRoot;
    Ref<GameConfig> gameConfig;

    void Awake() override;
    void OnDestroy() override;

    void LoadPanel(int panelName) override;
    GameConfig* Config() override;
};
