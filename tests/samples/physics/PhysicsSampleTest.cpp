// The physics sample scene: it loads without a problem and plays out as its generator describes.
#include <gtest/gtest.h>

#include "effects/MaterialAnimation.h"
#include "platform/object/Transform.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

TEST(PhysicsSample, LoadsCleanAndPlaysOut) {
    Harness h;
    int errors = -1;
    ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Physics", &errors));
    EXPECT_EQ(errors, 0);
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
