// The block roller on a small board with real bodies and the physics step: each direction's
// pivot, axis and end pose, the reference points and ground points, a blocked roll played back to
// the exact pose it began at, a graze that goes on, undo, requests while rolling, the overlap value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Transform.h"
#include "platform/physics/Rigidbody.h"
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
