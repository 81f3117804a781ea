#include "samples/block_puzzle/PuzzleBoard.h"

#include "kit/puzzle/BlockManager.h"
#include "kit/puzzle/BlockRoller.h"
#include "kit/puzzle/CarSite.h"
#include "kit/puzzle/ClickCheckPanel.h"
#include "kit/services/KitGame.h"
#include "kit/ui/PanelName.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

SALON_REGISTER(PuzzleBoard, Component) {
    t.Field("blocks", &PuzzleBoard::blocks);
    t.Field("shadows", &PuzzleBoard::shadows);
    t.Field("sceneCamera", &PuzzleBoard::sceneCamera);
    t.Field("parking", &PuzzleBoard::parking);
    t.Field("shadowScale", &PuzzleBoard::shadowScale);
    t.Method("Undo", &PuzzleBoard::Undo);
}

void PuzzleBoard::Start() {
    // The check screen is made once; a board played again finds it as the victory left it (hidden,
    // rolls refused, no undo) and sets it back as at the level's start.
    ClickCheckPanel* panel = ClickCheckPanel::Instance();
    if (!panel) {
        if (IKitGame* game = KitGame::Current()) game->LoadPanel(static_cast<int>(PanelName::ClickedCheck));
        panel = ClickCheckPanel::Instance();
    } else {
        panel->gameObject()->SetActive(true);
        panel->isCanHitRay = true;
        panel->SetUndoButtonEnableValue(true);
    }
    if (!panel) {
        Log::Error("PuzzleBoard " + gameObject()->name + ": no check screen opened; the blocks cannot be rolled");
    } else {
        panel->SetSceneParameter(sceneCamera.Get());
        if (Button* undo = panel->withDrawBtn.Get()) undo->onClick.listeners.Add(this, &PuzzleBoard::Undo);
    }
    for (const Ref<BlockRoller>& b : blocks) {
        BlockRoller* block = b.Get();
        if (!block) continue;
        block->OnHitWhenRotating.Add(this, &PuzzleBoard::OnBounced);
        // A shadow posed where another block stands would share that block's faces and stripe
        // where the two depths tie: drawn a hair inside the box it previews, the block covers it.
        // Its box stays well inside every cell it would enter, so what a roll meets is the same.
        block->Init();
        if (Transform* shadow = block->NextStepShadow()) shadow->SetLocalScale(Vector3::One() * shadowScale);
    }
    if (CarSite* site = parking.Get()) site->DisactiveBorderShining(Color{0, 1, 0, 1});
    if (BlockManager* manager = BlockManager::Instance()) {
        manager->Init(blocks, shadows);
        victoriesBefore_ = manager->victories();
        bound_ = true;
    } else {
        Log::Error("PuzzleBoard " + gameObject()->name + ": no block manager in the scene");
    }
}

void PuzzleBoard::OnBounced() {
    // four blinks of white and red, ending on the spot's own green
    if (CarSite* site = parking.Get()) site->ActiveBorderShining(Color{1, 0.3f, 0.25f, 1}, Color{0, 1, 0, 1}, 0.1f, 4);
}

void PuzzleBoard::Update() {
    const BlockManager* manager = BlockManager::Instance();
    if (!solvedShown_ && manager && manager->victories() > victoriesBefore_) {
        solvedShown_ = true;
        if (CarSite* site = parking.Get()) site->DisactiveBorderShining(Color{1, 0.85f, 0.2f, 1});
    }
    if (Input::GetMouseButtonDown(0)) {
        const Vector3 p = Input::mousePosition();
        PressAt({p.x, p.y});
    }
}

void PuzzleBoard::PressAt(Vector2 screenPos) {
    ClickCheckPanel* panel = ClickCheckPanel::Instance();
    BlockManager* manager = BlockManager::Instance();
    const Camera* cam = sceneCamera.Get();
    if (!bound_ || !panel || !manager || !cam || !panel->gameObject()->activeInHierarchy()) return;
    // only presses over the 3D scene: the check screen's own surface, not a button on it
    const EventSystem* events = EventSystem::current();
    if (!events || events->RaycastTopmost(screenPos) != panel->gameObject()) return;
    if (!panel->isCanHitRay) {
        ++pressesRefused;
        return;
    }
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay({screenPos.x, screenPos.y, 0}), hit)) return;
    GameObject* struck = hit.collider ? hit.collider->gameObject() : nullptr;
    BlockRoller* block = struck ? struck->GetComponent<BlockRoller>() : nullptr;
    if (!block && hit.rigidbody) block = hit.rigidbody->gameObject()->GetComponent<BlockRoller>();
    if (!block) return;
    ++rollsAsked;
    manager->RotateBlock(block);
}

void PuzzleBoard::Undo() {
    ClickCheckPanel* panel = ClickCheckPanel::Instance();
    BlockManager* manager = BlockManager::Instance();
    if (!manager || !panel) return;
    if (!panel->isCanHitRay) {
        ++pressesRefused;
        return;
    }
    ++undosAsked;
    manager->BackToLastRotate();
}
