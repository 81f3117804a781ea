// The block roller on a small board with real bodies and the physics step: each direction's
// pivot, axis and end pose, the reference points and ground points, a blocked roll played back to
// the exact pose it began at, a graze that goes on, undo, requests while rolling, the overlap value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/MaterialAnimation.h"
#include "platform/base/FloatText.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "support/PuzzleRig.h"

using Dir = BlockRoller::RotateDir;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// Same orientation (q and -q are one rotation).
void ExpectSameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.f, tol);
}
}  // namespace

TEST(BlockRoller, EachDirectionTipsOverItsOwnEdgeAboutItsAxis) {
    // A 0.8 x 1.6 x 0.8 block standing at the origin lies down beside where it stood.
    struct Case {
        Dir dir;
        Vector3 pivot, axis;
        int sign;
        Vector3 endCentre;
    };
    const Case cases[] = {
        {Dir::Up, {0, 0, -0.4f}, {1, 0, 0}, -1, {0, 0.4f, -1.2f}},
        {Dir::Right, {-0.4f, 0, 0}, {0, 0, 1}, 1, {-1.2f, 0.4f, 0}},
        {Dir::Down, {0, 0, 0.4f}, {-1, 0, 0}, -1, {0, 0.4f, 1.2f}},
        {Dir::Left, {0.4f, 0, 0}, {0, 0, -1}, 1, {1.2f, 0.4f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dir " + std::to_string(static_cast<int>(c.dir)));
        PuzzleRig rig;
        BlockRoller* b = rig.AddBlock("B", 0, 0, c.dir, 2, 0.8f, 1.6f);
        rig.InitManager();
        rig.Frames(1);
        ExpectNear(b->nextPivot(), c.pivot);
        ExpectNear(BlockRoller::AxisOf(c.dir), c.axis, 0);
        EXPECT_EQ(BlockRoller::SignOf(c.dir), c.sign);
        // the shadow waits where the roll will put the block
        ExpectNear(b->shadowBounds().center, c.endCentre);

        const Quaternion start = b->transform()->rotation();
        rig.manager->RotateBlock(b);
        EXPECT_TRUE(b->isRotating());
        EXPECT_FALSE(rig.panel->isCanHitRay);
        rig.Seconds(0.6);
        EXPECT_FALSE(b->isRotating());
        ExpectNear(b->transform()->position(), c.endCentre);
        const Quaternion quarter = Quaternion::AngleAxis(static_cast<float>(c.sign * 90), c.axis);
        ExpectSameRotation(b->transform()->rotation(), quarter * start);
        EXPECT_EQ(b->currentRotateCount, 1);
        EXPECT_FALSE(b->isRotateRightPosition);
        EXPECT_TRUE(rig.panel->isCanHitRay);
        ASSERT_EQ(rig.manager->rotatedBlockRollers.size(), 1u);
        EXPECT_EQ(rig.manager->rotatedBlockRollers.back().Get(), b);
        // back on its own parent, and the next step measured from the new pose
        EXPECT_EQ(b->transform()->parent(), rig.board);
    }
}

TEST(BlockRoller, ABlockedRollPlaysBackToTheExactPoseItBeganAt) {
    PuzzleRig rig;
    BlockRoller* mover = rig.AddBlock("Mover", 0.4f, 0.4f, Dir::Left, 1);
    BlockRoller* wall = rig.AddBlock("Wall", 1.2f, 0.4f, Dir::Up, 1);  // the cell ahead
    rig.InitManager();
    rig.Frames(1);
    // an odd start pose: the restore must give back these very numbers
    mover->transform()->SetRotation(Quaternion::AngleAxis(90, {0, 1, 0}));
    mover->CalculateNextRotate();
    const Vector3 pos = mover->transform()->position();
    const Quaternion rot = mover->transform()->rotation();
    int blocked = 0, finished = 0;
    mover->OnHitWhenRotating.Add([&] { ++blocked; });
    mover->OnRotateFinshed.Add([&] { ++finished; });

    rig.manager->RotateBlock(mover);
    bool movedAway = false, flashed = false;
    const MaterialAnimation* flash = wall->GetComponent<MaterialAnimation>();
    for (int i = 0; i < 120 && mover->isRotating(); ++i) {
        rig.Frames(1);
        movedAway = movedAway || !(mover->transform()->position() == pos);
        flashed = flashed || flash->currentSequence().IsActive();
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(movedAway);
    EXPECT_FALSE(mover->isRotating());
    EXPECT_EQ(blocked, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(mover->transform()->position() == pos);
    EXPECT_TRUE(mover->transform()->rotation() == rot);
    EXPECT_EQ(mover->transform()->parent(), rig.board);
    EXPECT_EQ(mover->currentRotateCount, 0);
    EXPECT_TRUE(rig.manager->rotatedBlockRollers.empty());
    EXPECT_TRUE(rig.manager->doneList.empty());
    EXPECT_TRUE(rig.panel->isCanHitRay);
    EXPECT_TRUE(rig.h.Logged("------Wall Blocked"));
    EXPECT_TRUE(rig.h.Logged("OnRewind!"));
    EXPECT_EQ(wall->currentRotateCount, 0);
    // the bumped block's own bounce is a contact at rest
    EXPECT_TRUE(rig.h.Logged("---------------rotatedBlockRollersMover"));
}

TEST(BlockRoller, AGrazeGoesOnAndIsJudgedOncePerRoll) {
    // A block held above the landing place: the rolling cube's top edge sweeps through it halfway
    // (0.8 x sqrt 2 high over the edge it tips over), but the shadow below does not reach it.
    PuzzleRig rig;
    BlockRoller* mover = rig.AddBlock("Mover", 0.4f, 0.4f, Dir::Left, 3, 0.8f, 0.8f, 1.f);
    BlockRoller* above = rig.AddBlock("Above", 1.0f, 0.4f, Dir::Up, 1, 0.8f, 0.8f, 1.f);
    rig.InitManager();
    rig.Frames(1);
    above->transform()->SetPosition({1.0f, 1.3f, 0.4f});
    rig.manager->RotateBlock(mover);
    rig.Seconds(0.8);
    EXPECT_TRUE(rig.h.Logged("------Above Passed"));
    EXPECT_FALSE(rig.h.Logged("Blocked"));
    EXPECT_EQ(mover->currentRotateCount, 1);
    ExpectNear(mover->transform()->position(), {1.2f, 0.4f, 0.4f});
    // judged again on the next roll
    Log::ClearCapture();
    above->transform()->SetPosition({1.8f, 1.3f, 0.4f});
    rig.manager->RotateBlock(mover);
    rig.Seconds(0.8);
    EXPECT_TRUE(rig.h.Logged("------Above Passed"));
    EXPECT_EQ(mover->currentRotateCount, 2);
}

TEST(BlockRoller, TheOverlapValueMultipliesTheNonZeroOverlaps) {
    struct Case {
        const char* what;
        Bounds a, b;
        float value;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{2, 0, 0}, {0.5f, 0.5f, 0.5f}}, 0},
        {"unit blocks on one place: exactly 1 reads as 0", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, 0},
        {"unit faces touching: 1 x 1 reads as 0", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {{1, 0, 0}, {0.5f, 0.5f, 0.5f}}, 0},
        {"0.8 blocks on one place", {{0, 0, 0}, {0.4f, 0.4f, 0.4f}}, {{0, 0, 0}, {0.4f, 0.4f, 0.4f}}, 0.512f},
        {"0.8 faces touching: the face's area", {{0, 0, 0}, {0.4f, 0.4f, 0.4f}}, {{0.8f, 0, 0}, {0.4f, 0.4f, 0.4f}}, 0.64f},
        {"a sliver", {{0, 0, 0}, {0.4f, 0.4f, 0.4f}}, {{0.79995f, 0, 0}, {0.4f, 0.4f, 0.4f}}, 0.64f * 0.00005f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(BlockRoller::CheckBoundsIntersectValue(c.a, c.b), c.value, 1e-6f);
    }
}

TEST(BlockRoller, FlipAxisMapsEachDirectionToItsOpposite) {
    EXPECT_EQ(BlockRoller::FlipAxis(Dir::Up), Dir::Down);
    EXPECT_EQ(BlockRoller::FlipAxis(Dir::Down), Dir::Up);
    EXPECT_EQ(BlockRoller::FlipAxis(Dir::Right), Dir::Left);
    EXPECT_EQ(BlockRoller::FlipAxis(Dir::Left), Dir::Right);
    EXPECT_EQ(BlockRoller::FlipAxis(static_cast<Dir>(7)), static_cast<Dir>(7));
}

TEST(BlockRoller, DrawVerticesGivesTwelveEdgeMidpointsFourOnTheGround) {
    PuzzleRig rig;
    BlockRoller* b = rig.AddBlock("B", 0, 0, Dir::Up, 1, 0.8f, 1.6f);
    ASSERT_EQ(b->refVertices.size(), 12u);
    int ground = 0;
    for (const Ref<Transform>& p : b->refVertices) {
        EXPECT_EQ(p->parent(), b->transform());
        EXPECT_EQ(p->gameObject()->name.rfind("Vertice ", 0), 0u);
        if (std::fabs(p->position().y) < 0.01f) ++ground;
    }
    EXPECT_EQ(ground, 4);
    // the first triangle's axis-parallel edges are the first points, named after index 0
    EXPECT_EQ(b->refVertices[0]->gameObject()->name, "Vertice 0");
    const std::vector<Vector3> pts = b->GetFaceGroundVertices();
    ExpectNear(pts[0], {0, 0, -0.4f});
    ExpectNear(pts[1], {-0.4f, 0, 0});
    ExpectNear(pts[2], {0, 0, 0.4f});
    ExpectNear(pts[3], {0.4f, 0, 0});
}

TEST(BlockRoller, RequestsWhileRollingOrUndoingChangeNothing) {
    PuzzleRig rig;
    BlockRoller* b = rig.AddBlock("B", 0, 0, Dir::Up, 3);
    rig.InitManager();
    rig.Frames(1);
    b->Rotate();
    rig.Frames(10);
    const Tween running = b->tween();
    const Dir dir = b->dir;
    b->Rotate();
    b->BackToLastRotate();
    EXPECT_TRUE(b->tween() == running);
    EXPECT_EQ(b->dir, dir);
    rig.Seconds(0.6);
    EXPECT_EQ(b->currentRotateCount, 1);
    ASSERT_EQ(rig.manager->rotatedBlockRollers.size(), 1u);

    // during an undo as well
    rig.manager->BackToLastRotate();
    rig.Frames(10);
    const Tween undoing = b->tween();
    b->Rotate();
    b->BackToLastRotate();
    EXPECT_TRUE(b->tween() == undoing);
    rig.Seconds(1.1);
    EXPECT_EQ(b->currentRotateCount, 0);
    EXPECT_FALSE(b->isRotating());
}

TEST(BlockRoller, AnUndoRollsBackInOneSecondAndNeverCountsBelowZero) {
    PuzzleRig rig;
    BlockRoller* b = rig.AddBlock("B", 0, 0, Dir::Right, 0, 0.8f, 1.6f);
    rig.AddBlock("Far", 5, 5, Dir::Up, 1);  // keeps the level from being won
    rig.InitManager();
    rig.Frames(1);
    const Vector3 pos = b->transform()->position();
    b->rotation_duration = 0.2f;
    EXPECT_FALSE(b->isRotateRightPosition);  // target 0, but nothing has completed yet

    rig.manager->RotateBlock(b);
    rig.Seconds(0.3);
    EXPECT_EQ(b->currentRotateCount, 1);
    rig.manager->BackToLastRotate();
    EXPECT_FALSE(rig.panel->isCanHitRay);
    EXPECT_FALSE(rig.undoButton->activeSelf());
    // the shadow waits unseen while the block undoes its roll
    EXPECT_EQ(b->shadowTransform()->gameObject()->layer, ProjectSettings::LayerNumber("Invisible"));
    EXPECT_EQ(b->dir, Dir::Left);
    rig.Seconds(0.9);
    EXPECT_TRUE(b->isRotating());  // 1 s, whatever rotation_duration is
    rig.Seconds(0.2);
    EXPECT_FALSE(b->isRotating());
    ExpectNear(b->transform()->position(), pos);
    EXPECT_EQ(b->dir, Dir::Right);
    EXPECT_EQ(b->currentRotateCount, 0);
    EXPECT_TRUE(b->isRotateRightPosition);
    EXPECT_TRUE(rig.panel->isCanHitRay);
    EXPECT_TRUE(rig.undoButton->activeSelf());
    rig.Seconds(0.4);
    const GameObject* shadow = b->shadowTransform()->gameObject();
    EXPECT_EQ(shadow->layer, ProjectSettings::LayerNumber("Default"));
    EXPECT_NEAR(shadow->GetComponent<MeshRenderer>()->material()->color().a, 89.f / 255.f, 1e-5f);

    // the stack is empty now: a further undo changes nothing
    rig.manager->BackToLastRotate();
    EXPECT_TRUE(rig.panel->isCanHitRay);
    EXPECT_TRUE(rig.undoButton->activeSelf());
    // an undo of a block asked directly, at 0, stays at 0
    b->BackToLastRotate();
    rig.Seconds(1.1);
    EXPECT_EQ(b->currentRotateCount, 0);
}

TEST(BlockRoller, ABlockedUndoLeavesTheBlockAsItWasBeforeTheUndo) {
    PuzzleRig rig;
    BlockRoller* mover = rig.AddBlock("Mover", 0.4f, 0.4f, Dir::Left, 2);
    BlockRoller* other = rig.AddBlock("Other", 4, 4, Dir::Up, 1);
    rig.InitManager();
    rig.Frames(1);
    rig.manager->RotateBlock(mover);
    rig.Seconds(0.6);
    const Vector3 rolled = mover->transform()->position();
    // another block is put where the mover came from
    other->transform()->SetPosition({0.4f, 0.4f, 0.4f});
    other->CalculateNextRotate();
    rig.manager->BackToLastRotate();
    rig.Seconds(2.5);
    EXPECT_TRUE(rig.h.Logged("------Other Blocked"));
    EXPECT_FALSE(mover->isRotating());
    EXPECT_TRUE(mover->transform()->position() == rolled);
    EXPECT_EQ(mover->dir, Dir::Left);
    EXPECT_EQ(mover->currentRotateCount, 1);
    ASSERT_EQ(rig.manager->rotatedBlockRollers.size(), 1u);
    EXPECT_EQ(rig.manager->rotatedBlockRollers.back().Get(), mover);
    EXPECT_TRUE(rig.undoButton->activeSelf());
    EXPECT_TRUE(rig.panel->isCanHitRay);
    const GameObject* shadow = mover->shadowTransform()->gameObject();
    EXPECT_EQ(shadow->layer, ProjectSettings::LayerNumber("Default"));
    EXPECT_NEAR(shadow->GetComponent<MeshRenderer>()->material()->color().a, 89.f / 255.f, 1e-5f);
}

TEST(BlockRoller, ARollIntoATakenCellIsBlockedAtEveryFrameStepAndDurationWhileAGrazeGoesOn) {
    // Every frame step from 1/144 to 0.1 s, every roll of at least two frames, and the block shapes
    // of the puzzle: the mover always ends where it began when the cell it lands in is taken, and
    // the graze above always goes on.
    struct Shape {
        const char* what;
        float moverHeight, otherX, otherY, otherHeight;
        bool blocked;
    };
    const Shape shapes[] = {
        {"a cube into a cube in the next cell", 0.8f, 1.2f, 0.4f, 0.8f, true},
        {"a tall block laid onto a short one two cells on", 1.6f, 2.0f, 0.4f, 0.8f, true},
        {"a cube into a tall block", 0.8f, 1.2f, 0.8f, 1.6f, true},
        {"a cube grazing a block held above its landing place", 0.8f, 1.0f, 1.3f, 0.8f, false},
    };
    for (float step : {1.f / 144, 1.f / 120, 1.f / 60, 1.f / 30, 0.0625f, 0.1f}) {
        for (float duration : {0.1f, 0.2f, 0.3f, 0.5f}) {
            if (duration < 2 * step - 1e-6f) continue;
            for (const Shape& s : shapes) {
                SCOPED_TRACE(std::string(s.what) + ", step " + std::to_string(step) + ", duration " + std::to_string(duration));
                PuzzleRig rig;
                rig.h.step = step;
                const float scale = s.blocked ? 0.9f : 1.f;
                BlockRoller* mover = rig.AddBlock("Mover", 0.4f, 0.4f, Dir::Left, 3, 0.8f, s.moverHeight, scale);
                BlockRoller* other = rig.AddBlock("Other", s.otherX, 0.4f, Dir::Up, 1, 0.8f, s.otherHeight, scale);
                rig.InitManager();
                rig.Frames(1);
                other->transform()->SetPosition({s.otherX, s.otherY, 0.4f});
                mover->rotation_duration = duration;
                const Vector3 pos = mover->transform()->position();
                const Quaternion rot = mover->transform()->rotation();
                rig.manager->RotateBlock(mover);
                rig.Seconds(2 * duration + 0.5);
                EXPECT_FALSE(mover->isRotating());
                if (s.blocked) {
                    EXPECT_TRUE(rig.h.Logged("------Other Blocked"));
                    EXPECT_TRUE(mover->transform()->position() == pos);
                    EXPECT_TRUE(mover->transform()->rotation() == rot);
                    EXPECT_EQ(mover->currentRotateCount, 0);
                    EXPECT_TRUE(rig.manager->rotatedBlockRollers.empty());
                } else {
                    EXPECT_TRUE(rig.h.Logged("------Other Passed"));
                    EXPECT_FALSE(rig.h.Logged("Blocked"));
                    EXPECT_EQ(mover->currentRotateCount, 1);
                }
                EXPECT_TRUE(rig.panel->isCanHitRay);
            }
        }
    }
}

TEST(BlockRoller, RollsAndUndosLandOnExactPosesWithoutDrift) {
    PuzzleRig rig;
    rig.h.step = 0.05f;
    BlockRoller* b = rig.AddBlock("B", 0.4f, 0.4f, Dir::Left, 5, 0.8f, 1.6f);
    rig.InitManager();
    rig.Frames(1);
    b->rotation_duration = 0.1f;
    const Vector3 start = b->transform()->position();
    const Quaternion startRot = b->transform()->rotation();
    Vector3 rolled;
    Quaternion rolledRot;
    for (int cycle = 0; cycle < 60; ++cycle) {
        rig.manager->RotateBlock(b);
        rig.Seconds(0.3);
        ASSERT_EQ(b->currentRotateCount, 1);
        if (cycle == 0) {
            rolled = b->transform()->position();
            rolledRot = b->transform()->rotation();
            ExpectNear(rolled, {1.6f, 0.4f, 0.4f}, 1e-5f);
        } else {
            ASSERT_TRUE(b->transform()->position() == rolled) << "cycle " << cycle;
            ASSERT_TRUE(b->transform()->rotation() == rolledRot) << "cycle " << cycle;
        }
        rig.manager->BackToLastRotate();
        rig.Seconds(1.2);
        ASSERT_EQ(b->currentRotateCount, 0);
        ASSERT_TRUE(b->transform()->position() == start) << "cycle " << cycle;
        ASSERT_TRUE(b->transform()->rotation() == startRot) << "cycle " << cycle;
    }
}

TEST(BlockRoller, TheHitLineWritesTheValueAsTheOtherLogLinesDoAndABodyIsAddedWhenMissing) {
    PuzzleRig rig;
    BlockRoller* mover = rig.AddBlock("Mover", 0.4f, 0.4f, Dir::Left, 1);
    BlockRoller* other = rig.AddBlock("Other", 1.2f, 0.4f, Dir::Up, 1);
    rig.InitManager();
    rig.Frames(1);
    // the shadow (0.8 wide) on the other block's place: about 0.8 x 0.8 x 0.8
    const float value = BlockRoller::CheckBoundsIntersectValue(other->GetComponent<MeshRenderer>()->bounds(), mover->shadowBounds());
    EXPECT_NEAR(value, 0.512f, 1e-4f);
    rig.manager->RotateBlock(mover);
    rig.Seconds(1.5);
    // the shortest text that reads back the value, as the other log lines write floats
    EXPECT_TRUE(rig.h.Logged("---Hit Other ==> iValue ==>" + FloatText(value)));
    EXPECT_EQ(FloatText(0.512f), "0.512");
    EXPECT_EQ(FloatText(0.64f), "0.64");

    // a block made without a body gets one at creation, kinematic and following its transform
    GameObject* go = rig.h.world().CreateGameObject("Bare");
    auto* b = go->AddComponent<BlockRoller>();
    auto* body = go->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(body->followTransform);
    (void)b;
}
