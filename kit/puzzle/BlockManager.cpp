#include "kit/puzzle/BlockManager.h"

#include "kit/puzzle/BlockRoller.h"
#include "kit/puzzle/ClickCheckPanel.h"
#include "kit/services/KitGame.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/object/WorldOne.h"
#include "platform/ui/Button.h"

SALON_REGISTER(BlockManager, Component) {
    t.Field("blockRollers", &BlockManager::blockRollers);
    t.Field("shadows", &BlockManager::shadows);
    t.Field("temporaryParent", &BlockManager::temporaryParent);
    t.Field("shadowMat", &BlockManager::shadowMat);
    t.Method("BackToLastRotate", &BlockManager::BackToLastRotate);
    t.Method("ReleaseTemporaryRoot", &BlockManager::ReleaseTemporaryRoot);
    t.Method("CheckAllBlockIsRotateRight", &BlockManager::CheckAllBlockIsRotateRight);
}

// The registered manager of a world: the first one created.
using TheBlockManager = WorldOne<BlockManager, Lifetime::FirstWins>;

BlockManager* BlockManager::Instance() { return TheBlockManager::Get(); }

BlockManager::~BlockManager() = default;

void BlockManager::Awake() {
    if (!TheBlockManager::Register(*world(), this)) return;  // a later manager stays alive but is never reached
    world()->DontDestroyOnLoad(gameObject());
}

void BlockManager::Init(std::vector<Ref<BlockRoller>>& rollers, std::vector<Ref<GameObject>>& shadowObjects) {
    // The lists held are emptied first: called with the very list held, it binds no block.
    blockRollers.clear();
    rotatedBlockRollers.clear();
    shadows.clear();
    if (&rollers != &blockRollers) blockRollers = rollers;
    if (&shadowObjects != &shadows) shadows = shadowObjects;
    lastKnown_.clear();
    for (const Ref<BlockRoller>& b : blockRollers) {
        BlockRoller* block = b.Get();
        lastKnown_.push_back(block && block->isRotateRightPosition);
        if (block) block->OnRotateFinshed.Add(this, &BlockManager::CheckAllBlockIsRotateRight);
    }
}

void BlockManager::RotateBlock(BlockRoller* block) {
    if (ClickCheckPanel* panel = ClickCheckPanel::Instance()) panel->isCanHitRay = false;
    currentBlockRoller = Ref<BlockRoller>(block);
    if (block) block->Rotate();
}

void BlockManager::BackToLastRotate() {
    if (rotatedBlockRollers.empty()) return;
    if (ClickCheckPanel* panel = ClickCheckPanel::Instance()) {
        panel->isCanHitRay = false;
        // The button stays off while the undo plays; the block turns it on again when the undo
        // ends, whether completed or blocked.
        panel->SetUndoButtonEnableValue(false);
    }
    currentBlockRoller = rotatedBlockRollers.back();
    // Popped before the undo is known to succeed; a block whose undo is blocked pushes itself back
    // in Rewound.
    rotatedBlockRollers.pop_back();
    if (BlockRoller* block = currentBlockRoller.Get()) block->BackToLastRotate();
}

void BlockManager::ReleaseTemporaryRoot() {
    // Not emptied here: the rewind step of the block empties it. Copied, as an action may touch it.
    const std::vector<std::function<void()>> pending = doneList;
    for (const auto& done : pending) done();
}

void BlockManager::CheckAllBlockIsRotateRight() {
    // Every listed block counts, in order: a block destroyed since with the flag it last had, an
    // entry that never named a block as not at its target.
    lastKnown_.resize(blockRollers.size(), 0);
    for (size_t i = 0; i < blockRollers.size(); ++i)
        if (const BlockRoller* block = blockRollers[i].Get()) lastKnown_[i] = block->isRotateRightPosition;
    for (char at : lastKnown_)
        if (!at) return;
    ClickCheckPanel* panel = ClickCheckPanel::Instance();
    if (panel) {
        panel->SetUndoButtonEnableValue(false);
        panel->isCanHitRay = false;
        panel->gameObject()->SetActive(false);
    }
    Log::Info("All Block Is Rotate Right");
    ClosBlockShadow();
    HideShadows();
    ++victories_;
    if (IKitGame* game = KitGame::Current()) game->LevelVictory();
}

void BlockManager::ClosBlockShadow() {
    for (const Ref<BlockRoller>& b : blockRollers)
        if (BlockRoller* block = b.Get()) block->SetShadowActive(false);
}

void BlockManager::HideShadows() {
    for (const Ref<GameObject>& s : shadows)
        if (GameObject* go = s.Get()) go->SetActive(false);
}
