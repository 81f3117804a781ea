// The camera's framings with the real salon content: the saved guest count's framing at start-up
// and the glide to the next one after buying a guest, after which, and only then, that guest grows.
#include <gtest/gtest.h>

#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "salon/CameraManager.h"
#include "salon/SalonGame.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"

namespace {

// Needs a loaded scene with a camera manager, and a count from 1 to 4, since the index is not
// checked: 1 reads the first position, 4 the last.
Transform* Framing(int guests) {
    CameraManager* cm = CameraManager::Instance();
    Ref<Transform>* pos[] = {&cm->_cameraPos1, &cm->_cameraPos2, &cm->_cameraPos3, &cm->_cameraPos4};
    return pos[guests - 1]->Get();
}

float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

class CameraFraming : public ::testing::TestWithParam<int> {
protected:
    SalonGame g;
};

TEST_P(CameraFraming, StartUpShowsTheSavedGuestCountsFramingAtOnce) {
    const int guests = GetParam();
    // Must come before loading, as start-up takes the guest count from the save.
    SalonGame::Saved(guests);
    ASSERT_EQ(SceneLoader::LoadScene(g.h.world(), "Scenes/Main"), true);
    g.h.Frames(1);  // start-up: the level is built and its components start in the same frame
    Camera* cam = CameraManager::Instance()->_mainCamera.Get();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam, Camera::main());
    EXPECT_LT(Distance(cam->transform()->position(), Framing(guests)->position()), 1e-4f);
    EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), Framing(guests)->rotation()), 0.01f);
    // More frames show that the camera stays put and no glide was started at launch.
    g.h.Frames(3);
    EXPECT_LT(Distance(cam->transform()->position(), Framing(guests)->position()), 1e-4f);
}

// The share of the window's height seat 1's guest takes, feet to crown, at a window size.
float GuestHeightShare(SalonGame& g, float w, float h) {
    g.h.world().input().screenSize = {w, h};
    g.h.Frames(2);  // the lens follows the window's shape
    const Camera* cam = Camera::main();
    const Vector3 seat = g.guest(1).transform()->position();
    const float feet = cam->WorldToViewportPoint(seat).y;
    const float crown = cam->WorldToViewportPoint(seat + Vector3{0, 3.3f, 0}).y;
    return crown - feet;
}

// A landscape window shows the guests as large a share of its height as the portrait reference
// does: the lens is not widened past the guests' own needs to keep a prop whole (the counter and
// the plant stand where no edge of a 16:9 picture meets them).
TEST_P(CameraFraming, ALandscapeWindowShowsTheGuestsAsTallAsThePortraitReference) {
    const int guests = GetParam();
    SalonGame::Saved(guests);
    ASSERT_TRUE(g.Launch());
    const float portrait = GuestHeightShare(g, 1080, 1920);
    const float landscape = GuestHeightShare(g, 1280, 720);
    EXPECT_GT(landscape, 0.99f * portrait) << guests << " guests: " << landscape << " of the height against " << portrait;
}

INSTANTIATE_TEST_SUITE_P(Salon, CameraFraming, ::testing::Values(1, 2, 3, 4));

TEST(CameraGlide, BuyingTheSecondGuestGlidesForOneSecondThenStartsThatGuest) {
    SalonGame g;
    // One guest with 10 strands, grow and income levels at 10, and gold to pay for the second
    // guest.
    SalonGame::Saved(1, 10, 10, 10, 2600);
    ASSERT_TRUE(g.Launch());
    // Guest 1 only grows after the start tap, and the check that it keeps its cycle relies on
    // that.
    MainMenuPanel::Instance()->OnTapToStartPressed();
    g.h.Frames(1);
    Camera* cam = CameraManager::Instance()->_mainCamera.Get();
    const Vector3 from = cam->transform()->position();
    const Vector3 to = Framing(2)->position();

    // The purchase takes effect within the call: count, active guest and roster are checked before
    // another frame runs. Only the growth waits for the camera.
    UpgradePanel::Instance()->AddNewGuest();
    ASSERT_EQ(g.gm().currentGuestCount, 2);
    Customer& second = g.guest(2);
    EXPECT_TRUE(second.gameObject()->activeSelf());
    EXPECT_EQ(g.roster().currentCustomer.Get(), &second);
    EXPECT_TRUE(g.guest(1).IsGrowing()) << "guest 1 keeps its cycle";

    // Frames in one second, 60 at the harness step. The small subtraction stops a rounding error
    // just above 60 from becoming 61.
    const int glide = static_cast<int>(std::ceil(1.0 / g.h.step - 1e-6));
    g.h.Frames(glide / 2);
    // Halfway, the camera must be nearer than at the start but not there yet, which leaves the
    // easing curve free.
    const float half = Distance(cam->transform()->position(), to);
    EXPECT_GT(half, 1e-3f);
    EXPECT_LT(half, Distance(from, to));
    EXPECT_FALSE(second.IsGrowing());
    // Frame 59 of 60 (30 + 29), the last one in which the guest must still wait.
    g.h.Frames(glide / 2 - 1);
    EXPECT_FALSE(second.IsGrowing()) << "not before the camera arrives";
    g.h.Frames(1);
    EXPECT_LT(Distance(cam->transform()->position(), to), 1e-4f);
    EXPECT_LT(Quaternion::Angle(cam->transform()->rotation(), Framing(2)->rotation()), 0.01f);
    EXPECT_TRUE(second.IsGrowing()) << "when it arrives";
}

TEST(CameraGlide, CountsOutsideOneToFourMoveNothingAndNeverCallBack) {
    SalonGame g;
    SalonGame::Saved(2);
    ASSERT_TRUE(g.Launch());
    Camera* cam = CameraManager::Instance()->_mainCamera.Get();
    const Vector3 at = cam->transform()->position();
    int calls = 0;
    for (int count : {0, 5, -1}) CameraManager::Instance()->MoveCameralTo(count, 0.1f, nullptr, [&] { ++calls; });
    // Five times the requested 0.1 s, so a move started by mistake would have ended and called
    // back.
    g.h.Seconds(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(Distance(cam->transform()->position(), at), 1e-6f);
    // A valid count with the same counter proves that the callback does fire, exactly once, so the
    // zero above means something.
    CameraManager::Instance()->MoveCameralTo(3, 0.1f, nullptr, [&] { ++calls; });
    g.h.Seconds(0.5);
    EXPECT_EQ(calls, 1);
}

}  // namespace
