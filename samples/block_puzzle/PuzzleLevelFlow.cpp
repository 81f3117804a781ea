#include "samples/block_puzzle/PuzzleLevelFlow.h"

#include "effects/GameConfig.h"
#include "kit/ui/PanelData.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"

SALON_REGISTER(PuzzleLevelFlow, LevelFlow) {
    t.Field("panelSheet", &PuzzleLevelFlow::panelSheet);
    t.Field("UIRoot", &PuzzleLevelFlow::UIRoot);
    t.Field("gameConfig", &PuzzleLevelFlow::gameConfig);
}

void PuzzleLevelFlow::Awake() {
    if (!KitGame::Current()) KitGame::Register(this);
}

void PuzzleLevelFlow::OnDestroy() { KitGame::Unregister(this); }

void PuzzleLevelFlow::LoadPanel(int panelName) {
    OpenFromSheet(static_cast<PanelName>(panelName), panelSheet.Get(), UIRoot.Get());
}

GameConfig* PuzzleLevelFlow::Config() { return gameConfig.Get(); }
