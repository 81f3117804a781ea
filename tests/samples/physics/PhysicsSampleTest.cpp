// The physics sample scene: it loads without a problem and plays out as its generator describes.
#include <gtest/gtest.h>

#include "effects/MaterialAnimation.h"
#include "platform/object/Transform.h"
#include "platform/scene/SceneLoader.h"
#include "platform/render/Camera.h"
#include "samples/physics/PhysicsBoard.h"
#include "support/Harness.h"

TEST(PhysicsSample, LoadsCleanAndPlaysOut) {
    Harness h;
    // Starts at -1, so the check for 0 also proves that the loader wrote its problem count.
    int errors = -1;
    ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Physics", &errors));
    EXPECT_EQ(errors, 0);
    // Taken before time runs: Find passes over hidden objects, as the done screen's lookup in the
    // next test shows, so the sign could not be looked up once it is off.
    GameObject* sign = h.world().Find("Sign");
    ASSERT_NE(sign, nullptr);
    h.Seconds(2.5);
    EXPECT_NE(h.world().Find("Flag"), nullptr) << "raised by the pad's contact";
    EXPECT_FALSE(sign->activeSelf());
    GameObject* ball = h.world().Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->transform()->position().y, 0.7f, 0.02f) << "resting on the pad";
    EXPECT_TRUE(h.Logged(LogLevel::Info, "Ball")) << "the gate logged the ball passing";
    auto* pillar = h.world().Find("Pillar")->GetComponent<MaterialAnimation>();
    EXPECT_TRUE(pillar->currentSequence().IsActive()) << "the gate set the pillar blinking";
}

TEST(PhysicsSample, ClicksDropBallsAndThreeThroughTheRingEndTheRound) {
    Harness h;
    ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Physics"));
    h.Seconds(3);  // the scene's own ball has gone through the ring: it does not count
    auto* board = h.world().FindObjectOfType<PhysicsBoard>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->scored, 0);
    GameObject* done = h.world().Find("UIRoot/Done");
    EXPECT_EQ(done, nullptr) << "the done screen waits, hidden";
    Camera* cam = board->sceneCamera.Get();
    ASSERT_NE(cam, nullptr);
    // Projecting a world point on the pad gives the pixel to click, so the test holds no screen
    // coordinates that would break when the view changes.
    Vector3 pad = cam->WorldToScreenPoint({-2, 0.2f, -1});
    // Press and release fall in separate frames, so the board sees the pointer go down and then
    // up.
    auto click = [&](Vector3 at) {
        h.Press({at.x, at.y});
        h.Frames(1);
        h.Release({at.x, at.y});
        h.Frames(1);
    };
    for (int k = 1; k <= 3; ++k) {
        click(pad);
        EXPECT_EQ(board->dropped, k);
        // At a gravity of 9.81, a fall of 3.5 from rest takes about 0.84 s, so this looks just
        // after the ball reaches the ring. The score is read only after a further 1.5 s.
        h.Seconds(0.9);  // falling from 7 to the ring at 3.5
        GameObject* lit = h.world().Find("Gate/Lit");
        EXPECT_NE(lit, nullptr) << "the ring lights for ball " << k;
        h.Seconds(1.5);
        EXPECT_EQ(board->scored, k);
    }
    ASSERT_NE(h.world().Find("UIRoot/Done"), nullptr) << "three through the ring open the done screen";
    click(pad);
    EXPECT_EQ(board->dropped, 3) << "no drops behind the done screen";
    // Again clears the score and the balls but not the drop count, which stays at 3; that is why
    // the Space throw below makes it 4.
    board->Again();
    h.Frames(2);
    EXPECT_EQ(board->scored, 0);
    EXPECT_EQ(h.world().Find("UIRoot/Done"), nullptr);
    EXPECT_EQ(h.world().Find("Balls")->ChildCount(), 0u) << "the balls are cleared";
    h.world().input().QueueKeyDown(KeyCode::Space);
    h.Frames(2);
    EXPECT_EQ(board->dropped, 4) << "Space throws one";
}
