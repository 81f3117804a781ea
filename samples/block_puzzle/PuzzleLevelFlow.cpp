/*
 * Plays a level on copies of a pattern board and swaps the copy when the player starts again.
 * Start makes the first copy; when the victory screen opens, LoadPanel ties its "Again" button to
 * PlayAgain, which closes that screen and goes back through PlayFreshBoard. Both routes share
 * played_, the one copy in play.
 */
#include "samples/block_puzzle/PuzzleLevelFlow.h"

#include "effects/GameConfig.h"
#include "kit/ui/PanelData.h"
#include "kit/ui/PanelManager.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/ui/Button.h"

SALON_REGISTER(PuzzleLevelFlow, LevelFlow) {
    t.Field("panelSheet", &PuzzleLevelFlow::panelSheet);
    t.Field("UIRoot", &PuzzleLevelFlow::UIRoot);
    t.Field("gameConfig", &PuzzleLevelFlow::gameConfig);
    t.Field("board", &PuzzleLevelFlow::board);
    t.Method("PlayAgain", &PuzzleLevelFlow::PlayAgain);
}

void PuzzleLevelFlow::Awake() {
    // Registration is first come, first served. If another game is current, this flow still plays
    // its board from Start.
    if (!KitGame::Current()) KitGame::Register(this);
}

void PuzzleLevelFlow::Start() { PlayFreshBoard(); }

void PuzzleLevelFlow::OnDestroy() { KitGame::Unregister(this); }

void PuzzleLevelFlow::PlayFreshBoard() {
    const GameObject* pattern = board.Get();
    if (!pattern) {
        Log::Error("PuzzleLevelFlow: no board is set; there is no level to play");
        return;
    }
    if (GameObject* old = played_.Get()) {
        old->SetActive(false);  // out of the picture and of physics at once, destroyed at the frame's end
        world()->Destroy(old);
    }
    // The copy goes under the pattern's own parent, so both share the same surroundings.
    GameObject* copy = world()->Instantiate(*pattern, pattern->transform()->parent());
    copy->SetActive(true);
    played_ = Ref<GameObject>(copy);
    ++boardsPlayed;
}

void PuzzleLevelFlow::PlayAgain() {
    if (!levelEnded()) return;  // only from the end of a level
    BeginLevel();
    PanelManager& panels = PanelManager::Instance();
    // `find` is used because indexing would add an entry for a screen never opened. The pop
    // happens only with the victory screen on top, so another panel there stays open.
    if (auto it = panels.panelDict.find(PanelName::Victory); it != panels.panelDict.end())
        if (panels.CurrentPanel() == it->second.Get()) panels.PopoutPanel();
    PlayFreshBoard();
}

void PuzzleLevelFlow::LoadPanel(int panelName) {
    const PanelName name = static_cast<PanelName>(panelName);
    GameObject* opened = OpenFromSheet(name, panelSheet.Get(), UIRoot.Get());
    // A null result and all other screens leave here, so the listener is added to the victory
    // screen alone.
    if (!opened || name != PanelName::Victory) return;
    // the victory screen's way on, bound once when it is first made
    Transform* again = opened->transform()->Find("Again");
    if (Button* b = again ? again->gameObject()->GetComponent<Button>() : nullptr)
        b->onClick.listeners.Add(this, &PuzzleLevelFlow::PlayAgain);
    else
        Log::Warning("PuzzleLevelFlow: the victory screen has no \"Again\" button; a solved puzzle cannot be played again");
}

GameConfig* PuzzleLevelFlow::Config() { return gameConfig.Get(); }
