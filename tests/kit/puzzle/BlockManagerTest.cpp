// The block manager and the check screen: victory once from the roll that puts the last block at
// its target, none while one block is off it, undo with an empty stack, Init with the list held,
// the pending ends of blocked rolls, and a press that only traces a ray.
#include <gtest/gtest.h>

#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "support/PuzzleRig.h"

using Dir = BlockRoller::RotateDir;

TEST(BlockManager, VictoryComesOnceFromTheRollThatPutsTheLastBlockAtItsTarget) {
    PuzzleRig rig;
    // The last argument is the number of rolls that puts the block at its target: one for A, two
    // for B.
    BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 1);
    BlockRoller* b = rig.AddBlock("B", 4, 0, Dir::Down, 2);
    // A shadow that belongs to no block. It has to join the list before InitManager so that the
    // manager holds it, and victory must then hide it along with the blocks' own.
    GameObject* extra = rig.h.world().CreateGameObject("ExtraShadow");
    rig.shadows.emplace_back(extra);
    rig.InitManager();
    rig.Frames(1);

    rig.manager->RotateBlock(a);
    // Long enough for the roll to finish; the count and the check for victory come at its end, not
    // at the request.
    rig.Seconds(0.6);
    rig.manager->RotateBlock(b);
    rig.Seconds(0.6);
    EXPECT_EQ(rig.game.victories, 0);  // B is at 1 of 2
    EXPECT_TRUE(rig.panel->gameObject()->activeSelf());
    rig.manager->RotateBlock(b);
    rig.Seconds(0.6);
    // Checked on both sides: what the level flow received and what the manager itself declared.
    EXPECT_EQ(rig.game.victories, 1);
    EXPECT_EQ(rig.manager->victories(), 1);
    EXPECT_TRUE(rig.h.Logged("All Block Is Rotate Right"));
    EXPECT_FALSE(rig.panel->gameObject()->activeSelf());
    // A finished roll otherwise turns this back on; after the winning roll it must stay off so
    // that no further block can be picked.
    EXPECT_FALSE(rig.panel->isCanHitRay);
    EXPECT_FALSE(rig.undoButton->activeSelf());
    EXPECT_FALSE(a->shadowTransform()->gameObject()->activeSelf());
    EXPECT_FALSE(b->shadowTransform()->gameObject()->activeSelf());
    EXPECT_FALSE(extra->activeSelf());
    // nothing more completes, so nothing more is declared; the level flow would ignore it anyway
    rig.Seconds(1);
    EXPECT_EQ(rig.game.victories, 1);
}

TEST(BlockManager, ABlockOffItsTargetNeverLetsTheLevelBeWon) {
    PuzzleRig rig;
    BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 1);
    // Never rolled, so it stays at 0 of 1 and holds back victory each time A reaches its target.
    rig.AddBlock("Stays", 4, 0, Dir::Down, 1);
    rig.InitManager();
    rig.Frames(1);
    for (int i = 0; i < 3; ++i) {
        rig.manager->RotateBlock(a);
        rig.Seconds(0.6);
        rig.manager->BackToLastRotate();
        // An undo takes one second whatever the roll's duration, hence the longer wait than after
        // a roll.
        rig.Seconds(1.1);
    }
    EXPECT_EQ(rig.game.victories, 0);
    EXPECT_EQ(a->currentRotateCount, 0);
}

TEST(BlockManager, UndoWithAnEmptyStackLeavesEverythingAsItWas) {
    PuzzleRig rig;
    BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 2);
    rig.InitManager();
    rig.Frames(1);
    // Set by hand so that a change would show: an undo that does start switches this off and hides
    // the undo button.
    rig.panel->isCanHitRay = true;
    rig.manager->BackToLastRotate();
    EXPECT_TRUE(rig.panel->isCanHitRay);
    EXPECT_TRUE(rig.undoButton->activeSelf());
    EXPECT_FALSE(a->isRotating());
    EXPECT_EQ(rig.manager->currentBlockRoller.Get(), nullptr);
}

TEST(BlockManager, UndoPopsTheLatestRollAndTheBlockRollsBack) {
    PuzzleRig rig;
    // Targets of 3 keep both blocks short of victory, which would hide the button and panel this
    // test looks at.
    BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 3);
    BlockRoller* b = rig.AddBlock("B", 4, 0, Dir::Left, 3);
    rig.InitManager();
    rig.Frames(1);
    const Vector3 bStart = b->transform()->position();
    rig.manager->RotateBlock(a);
    rig.Seconds(0.6);
    // Taken after A's roll, to show later that undoing B leaves A where it is.
    const Vector3 aAfter = a->transform()->position();
    rig.manager->RotateBlock(b);
    rig.Seconds(0.6);
    ASSERT_EQ(rig.manager->rotatedBlockRollers.size(), 2u);
    rig.manager->BackToLastRotate();
    EXPECT_EQ(rig.manager->currentBlockRoller.Get(), b);
    // The button is hidden while the block rolls back and returns once the undo has ended, as
    // checked further down.
    EXPECT_FALSE(rig.undoButton->activeSelf());
    rig.Seconds(1.1);
    EXPECT_EQ(rig.manager->rotatedBlockRollers.size(), 1u);
    EXPECT_EQ(b->currentRotateCount, 0);
    EXPECT_NEAR((b->transform()->position() - bStart).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR((a->transform()->position() - aAfter).Magnitude(), 0, 1e-6f);
    EXPECT_TRUE(rig.undoButton->activeSelf());
    EXPECT_TRUE(rig.h.Logged("---------------Back1"));
}

TEST(BlockManager, InitWithTheListItHoldsBindsNoBlock) {
    PuzzleRig rig;
    BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 1);
    rig.InitManager();
    rig.Frames(1);
    // The arguments are the manager's own lists, not copies. Afterwards it holds no block, so a
    // caller that wants to bind blocks again must pass a separate list.
    rig.manager->Init(rig.manager->blockRollers, rig.manager->shadows);
    EXPECT_TRUE(rig.manager->blockRollers.empty());
    // a's roll still calls the check once bound before; with no block held, all are at target
    rig.manager->RotateBlock(a);
    rig.Seconds(0.6);
    EXPECT_EQ(rig.game.victories, 1);
}

TEST(BlockManager, ReleaseRunsThePendingEndsWithoutEmptyingThem) {
    PuzzleRig rig;
    int ran = 0;
    rig.manager->doneList.push_back([&] { ++ran; });
    rig.manager->doneList.push_back([&] { ++ran; });
    // Each pending end runs once, but the entries stay in the list; a caller that wants them gone
    // has to remove them itself.
    rig.manager->ReleaseTemporaryRoot();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(rig.manager->doneList.size(), 2u);
}

TEST(BlockManager, AManagerCreatedLaterIsNeverReached) {
    PuzzleRig rig;
    GameObject* second = rig.h.world().CreateGameObject("Second");
    second->AddComponent<BlockManager>();
    // The rig's manager came first and stays the one Instance() returns, even with a second
    // component in the same world.
    EXPECT_EQ(BlockManager::Instance(), rig.manager);
}

TEST(ClickCheckPanel, APressOnlyTracesTheCameraRay) {
    PuzzleRig rig;
    BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 1);
    rig.InitManager();
    GameObject* camObj = rig.h.world().CreateGameObject("Camera");
    camObj->transform()->SetPosition({0, 5, -5});
    // The panel needs its camera before the press, since the ray is cast from it.
    rig.panel->SetSceneParameter(camObj->AddComponent<Camera>());
    rig.Frames(1);
    PointerEventData press;
    press.position = {540, 960};
    // Called directly with a hand-made event, so the result does not depend on which object the
    // pointer would have hit.
    rig.panel->OnPointerDown(press);
    EXPECT_TRUE(rig.panel->pressed());
    EXPECT_FALSE(a->isRotating());
    EXPECT_EQ(rig.manager->currentBlockRoller.Get(), nullptr);
    const DebugLines& lines = rig.h.world().Service<DebugLines>();
    ASSERT_FALSE(lines.lines().empty());
    // The latest line is the one this press drew: 100 units long and green.
    const DebugLine& ray = lines.lines().back();
    EXPECT_NEAR((ray.end - ray.start).Magnitude(), 100.f, 1e-3f);
    EXPECT_TRUE(ray.color == Color::Green());
    // The release goes through the harness's input instead, and the panel is checked after a frame
    // has passed.
    rig.h.Release({540, 960});
    rig.Frames(1);
    EXPECT_FALSE(rig.panel->pressed());
}

TEST(BlockManager, ADestroyedBlockCountsWithTheFlagItLastHad) {
    // Off its target when destroyed: the level can no longer be won. At its target when destroyed:
    // it still counts as there.
    for (bool atTarget : {false, true}) {
        SCOPED_TRACE(atTarget ? "destroyed at its target" : "destroyed off its target");
        // A new rig for each pass, so the victory count starts from zero both times.
        PuzzleRig rig;
        BlockRoller* a = rig.AddBlock("A", 0, 0, Dir::Up, 1);
        // The block is rolled once in either pass: a target of 1 is reached by that roll, a target
        // of 2 leaves it one short.
        BlockRoller* gone = rig.AddBlock("Gone", 4, 0, Dir::Down, atTarget ? 1 : 2);
        rig.InitManager();
        rig.Frames(1);
        rig.manager->RotateBlock(gone);
        rig.Seconds(0.7);
        ASSERT_EQ(gone->isRotateRightPosition, atTarget);
        Destroy(gone->gameObject());
        // Lets a frame pass so that the block is gone before A's roll triggers the check.
        rig.Frames(1);
        rig.manager->RotateBlock(a);
        rig.Seconds(0.7);
        ASSERT_TRUE(a->isRotateRightPosition);
        // A is at its target in both passes, so the outcome rests only on the flag the destroyed
        // block left behind.
        EXPECT_EQ(rig.game.victories, atTarget ? 1 : 0);
    }
}
