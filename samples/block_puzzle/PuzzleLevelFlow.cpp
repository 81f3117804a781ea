#include "samples/block_puzzle/PuzzleLevelFlow.h"

#include <string>

#include "effects/GameConfig.h"
#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "kit/ui/PanelName.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/tween/Sequence.h"

SALON_REGISTER(PuzzleLevelFlow, Component) {
    t.Field("panelSheet", &PuzzleLevelFlow::panelSheet);
    t.Field("UIRoot", &PuzzleLevelFlow::UIRoot);
    t.Field("gameConfig", &PuzzleLevelFlow::gameConfig);
    t.Method("LevelVictory", &PuzzleLevelFlow::LevelVictory);
    t.Method("LevelFailed", &PuzzleLevelFlow::LevelFailed);
}

PuzzleLevelFlow::~PuzzleLevelFlow() { KitGame::Unregister(this); }

void PuzzleLevelFlow::Awake() {
    if (!KitGame::Current()) KitGame::Register(this);
}

void PuzzleLevelFlow::OnDestroy() { KitGame::Unregister(this); }

void PuzzleLevelFlow::LevelVictory() {
    if (isAccount) return;
    isAccount = true;
    // An empty sequence completes on the next tween update: the screen opens on the next frame.
    Sequence::Create(this).OnComplete([this] { LoadPanel(static_cast<int>(PanelName::Victory)); });
}

void PuzzleLevelFlow::LevelFailed() {
    if (isAccount) return;
    isAccount = true;
    LoadPanel(static_cast<int>(PanelName::Failure));
}

void PuzzleLevelFlow::LoadPanel(int panelName) {
    const PanelName name = static_cast<PanelName>(panelName);
    PanelManager& stack = PanelManager::Instance();
    if (stack.panelDict.count(name)) {
        stack.PopupPanel(name, false);
        return;
    }
    const PanelDataRow* row = panelSheet ? panelSheet->Find(name) : nullptr;
    if (!row || !row->prefeb) {
        Log::Error("Screen sheet has no row with a template for " + PanelNameText(name));
        return;
    }
    GameObject* panel = world()->Instantiate(*row->prefeb, UIRoot.Get());
    stack.LoadPanel(name, panel, row->isPopup);
}

GameConfig* PuzzleLevelFlow::Config() { return gameConfig.Get(); }
