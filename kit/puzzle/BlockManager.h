// The one manager of a block-rolling level: the level's blocks, the undo stack of completed rolls,
// the shared pivot and shadow material every block uses, the pending ends of blocked rolls still
// playing backwards on the pivot, and the victory check once every block is at its target.
// The first manager created registers and survives scene changes; a later one is never reached.
#pragma once
#include <functional>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/Material.h"

class BlockRoller;
class GameObject;

class BlockManager : public Component {
    SALON_TYPE(BlockManager)
public:
    static BlockManager* Instance();
    ~BlockManager() override;

    std::vector<Ref<BlockRoller>> blockRollers;
    std::vector<Ref<BlockRoller>> rotatedBlockRollers;  // the undo stack, top at the back
    Ref<BlockRoller> currentBlockRoller;
    std::vector<Ref<GameObject>> shadows;  // further shadow objects, hidden at victory
    Ref<GameObject> temporaryParent;       // the shared pivot
    Ref<Material> shadowMat;
    std::vector<std::function<void()>> doneList;  // ends of blocked rolls still rewinding

    void Awake() override;

    void Init(std::vector<Ref<BlockRoller>>& blockRollers, std::vector<Ref<GameObject>>& shadows);
    void RotateBlock(BlockRoller* block);
    void BackToLastRotate();
    void ReleaseTemporaryRoot();
    void CheckAllBlockIsRotateRight();

    // Times the level's victory was declared (read by the sample's probe and the tests).
    int victories() const { return victories_; }

private:
    void ClosBlockShadow();
    void HideShadows();
    int victories_ = 0;
    // Each listed block's flag as last read: a block destroyed since keeps counting with the flag
    // it had, so one destroyed off its target still holds victory back.
    std::vector<char> lastKnown_;
};
