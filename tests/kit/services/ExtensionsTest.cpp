// Transform helpers, the endless spin, get-or-add, and the growing Test component.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/services/Extensions.h"
#include "kit/services/Test.h"
#include "kit/services/ZipUtil.h"
#include "platform/object/Transform.h"
#include "support/Harness.h"

namespace {
constexpr float kTol = 1e-3f;

// Angles compared on the circle, so 359.9999 and 0 are close.
void ExpectAngle(float actual, float expected, const char* what) {
    // Whole turns are dropped first, so -30 and 330 differ by 0; the shorter way round is taken
    // next, so 350 and 10 differ by 20 and not by 340.
    float d = std::fmod(std::fabs(actual - expected), 360.f);
    EXPECT_LT(std::fmin(d, 360.f - d), 0.01f) << what << ": " << actual << " vs " << expected;
}
// Compares axis by axis, so the angles must come back as the expected triple; another triple for
// the same rotation would fail.
void ExpectEuler(Vector3 actual, Vector3 expected) {
    ExpectAngle(actual.x, expected.x, "x");
    ExpectAngle(actual.y, expected.y, "y");
    ExpectAngle(actual.z, expected.z, "z");
}

class Marker : public Component {
    SALON_TYPE(Marker)
};
}  // namespace

#include "platform/object/Reflect.h"
SALON_REGISTER_AS(Marker, Component, "ExtensionsTestMarker") {}

// The range runs from above -180 up to and including 180: 180 stays, 181 becomes 181 - 360 = -179,
// and 540 becomes 180.
TEST(Extensions, AnglesFoldIntoTheHalfOpenRangeAroundZero) {
    const std::pair<float, float> cases[] = {{0, 0},     {90, 90},   {180, 180}, {181, -179}, {270, -90},
                                             {360, 0},   {359, -1},  {540, 180}, {-90, -90}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(Extensions::AngleBeyond360FixTo180(in), out) << in;
}

TEST(Extensions, SingleCoordinatesAndReset) {
    Harness h;
    Transform* t = h.world().CreateGameObject("T")->transform();
    t->SetLocalPosition({1, 2, 3});
    // Each call builds on the position left by the one before, so a setter that disturbed another
    // axis would show.
    Extensions::SetLocalPositionX(t, 7);
    EXPECT_EQ(t->localPosition(), (Vector3{7, 2, 3}));
    Extensions::SetLocalPositionY(t, 8);
    EXPECT_EQ(t->localPosition(), (Vector3{7, 8, 3}));
    Extensions::SetLocalPositionZ(t, 9);
    EXPECT_EQ(t->localPosition(), (Vector3{7, 8, 9}));

    // Rotation and scale are moved off their defaults first; otherwise the reset would pass
    // without doing anything.
    t->SetLocalEulerAngles({10, 20, 30});
    t->SetLocalScale({2, 3, 4});
    Extensions::ResetLocalParameter(t);
    EXPECT_EQ(t->localPosition(), Vector3::Zero());
    EXPECT_EQ(t->localRotation(), Quaternion::Identity());
    EXPECT_EQ(t->localScale(), Vector3::One());
}

TEST(Extensions, EulerOperationsWorkOnWorldAngles) {
    Harness h;
    GameObject* parent = h.world().CreateGameObject("Parent");
    // The turned parent makes world and local angles differ, so a helper working on local angles
    // would give other numbers.
    parent->transform()->SetEulerAngles({0, 90, 0});
    Transform* t = h.world().CreateGameObject("Child", parent->transform())->transform();
    t->SetEulerAngles({10, 20, 30});

    // The vector is added to x and y, giving 10 + 5 and 20 + 15, and z stays at 30.
    Extensions::SetEulerRotateVector2(t, {5, 15});
    ExpectEuler(t->eulerAngles(), {15, 35, 30});
    Extensions::SetEulerRotateVector3(t, {1, 2, 3});
    ExpectEuler(t->eulerAngles(), {16, 37, 33});
    // This one replaces x and y instead of adding; z keeps the 33 reached above.
    Extensions::SetEulerWithVector2(t, {40, 50});
    ExpectEuler(t->eulerAngles(), {40, 50, 33});
    // World y is 50 and the parent contributes 90, so the local angle is -40, read back as 320.
    ExpectAngle(t->localEulerAngles().y, 320, "local y under the turned parent");
}

TEST(Extensions, LimitedEulerAnglesFoldThenClamp) {
    Harness h;
    Transform* t = h.world().CreateGameObject("T")->transform();
    // The limits are signed angles, while a transform reports -30 as 330. That is why the sum has
    // to be folded before it is clamped.
    const Vector3 lo{-30, -30, -999}, hi{30, 30, 999};

    t->SetEulerAngles({350, 0, 0});
    // 350 - 30 = 320 folds to -40 and clamps to -30. Clamping the unfolded 320 would have given
    // the upper limit, 30.
    Extensions::SetEulerRotateVector2WithLimit(t, {-30, 0}, lo, hi);
    ExpectAngle(t->eulerAngles().x, 330, "-30 as the engine reports it");

    t->SetEulerAngles({350, 10, 45});
    Extensions::SetEulerRotateVector2WithLimit(t, {20, 100}, lo, hi);
    ExpectEuler(t->eulerAngles(), {10, 30, 45});  // 370 folds to 10; 110 clamps to 30; z kept

    t->SetEulerAngles({0, 0, 45});
    // 100 clamps to 30. -200 goes to the lower limit, -30, and reads as 330; had it first been
    // turned into the equal angle 160, it would have ended at the upper limit.
    Extensions::SetEulerWithVector2Limit(t, {100, -200}, lo, hi);
    ExpectEuler(t->eulerAngles(), {30, 330, 45});
    // 350 folds to -10, which lies within the limits, so it comes back as 350 unchanged.
    Extensions::SetEulerWithVector2Limit(t, {350, 5}, lo, hi);
    ExpectEuler(t->eulerAngles(), {350, 5, 45});
}

TEST(Extensions, GetOrAddComponentAddsOnlyWhenNoLiveOneIsThere) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("G");
    Marker* added = Extensions::GetOrAddComponent<Marker>(go);
    ASSERT_NE(added, nullptr);
    size_t count = go->components().size();
    EXPECT_EQ(Extensions::GetOrAddComponent<Marker>(go), added);
    EXPECT_EQ(go->components().size(), count) << "nothing added";

    Destroy(added);  // gone at the end of the frame; until then it does not count
    Marker* fresh = Extensions::GetOrAddComponent<Marker>(go);
    EXPECT_NE(fresh, added);
    // Runs the pending destruction. Afterwards the old component is really gone, and the lookup
    // must find the new one.
    h.Frames(1);
    EXPECT_EQ(go->GetComponent<Marker>(), fresh);
}

// With null the setters log and return, and the functions with a result give null or an inactive
// sequence, which the caller can test.
TEST(Extensions, AMissingTransformIsReportedNotFollowed) {
    Harness h;
    Extensions::SetLocalPositionX(nullptr, 1);
    Extensions::SetEulerRotateVector2WithLimit(nullptr, {1, 1}, {}, {});
    EXPECT_EQ(Extensions::GetOrAddComponent<Marker>(nullptr), nullptr);
    EXPECT_FALSE(Extensions::SetAutoRotateY(nullptr, 90).IsActive());
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Extensions.SetLocalPositionX: no object given"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Extensions.GetOrAddComponent: no object given"));
}

TEST(Extensions, AutoRotateTurnsYTo360EveryLoopAndRestarts) {
    // 90 degrees a second: each loop lasts 4 s and turns y from where it stood up to 360.
    for (float startY : {0.f, 90.f}) {
        SCOPED_TRACE(startY);
        // A new world for each start angle, so the first spinner and its endless tween don't run
        // on into the second round.
        Harness h;
        Transform* t = h.world().CreateGameObject("Spinner")->transform();
        t->SetLocalEulerAngles({20, startY, 0});
        Sequence s = Extensions::SetAutoRotateY(t, 90.f);
        EXPECT_TRUE(s.IsActive());
        // The loop time depends on the speed alone, 360 / 90 = 4 s, so a start at 90 covers just
        // 270 degrees in it: 157.5 after 1 s and 326.25 after 3.5 s.
        auto at = [&](float secondsIntoLoop) { return startY + (360.f - startY) * secondsIntoLoop / 4.f; };
        // A tween made now first advances in the next frame's update, by that frame's time.
        h.Frames(60);
        ExpectAngle(t->localEulerAngles().y, at(1), "after 1 s");
        ExpectAngle(t->localEulerAngles().x, 20, "x stays");
        h.Frames(150);
        ExpectAngle(t->localEulerAngles().y, at(3.5f), "after 3.5 s");
        h.Frames(90);
        // The frames add up to 300, or 5 s. The second loop starts again from startY, so the angle
        // equals the one after 1 s.
        ExpectAngle(t->localEulerAngles().y, at(1), "after 5 s, 1 s into the second turn");
        EXPECT_TRUE(s.IsActive()) << "loops for ever";
    }
}

TEST(Extensions, AutoRotateNeedsAPositiveSpeed) {
    // One loop lasts 360 / speed, which gives no usable time for these values: infinity yields a
    // zero length, and NaN would slip past a plain test for speed <= 0.
    for (float speed : {0.f, -45.f, NAN, INFINITY}) {
        Harness h;
        Transform* t = h.world().CreateGameObject("Spinner")->transform();
        Sequence s = Extensions::SetAutoRotateY(t, speed);
        EXPECT_FALSE(s.IsActive()) << speed;
        EXPECT_TRUE(h.Logged(LogLevel::Error, "Extensions.SetAutoRotateY: Spinner cannot spin at")) << speed;
        h.Frames(10);
        EXPECT_EQ(t->localRotation(), Quaternion::Identity());
    }
}

TEST(TestComponent, GrowsEveryAxisAfterAPressUntilItsHeightReachesTwo) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Grower");
    // The leading colons are needed: inside a test body, plain Test means the GoogleTest base
    // class.
    go->AddComponent<::Test>();
    h.Frames(30);
    EXPECT_EQ(go->transform()->localScale(), Vector3::One()) << "no press yet";

    h.Press({100, 100});
    h.Frames(1);
    Vector3 s = go->transform()->localScale();
    EXPECT_NEAR(s.y, 1 + h.step, kTol) << "grows in the frame of the press";
    h.Release({100, 100});
    // With the frame of the press this makes 30 frames, half a second at one unit a second, hence
    // 1.5.
    h.Frames(29);
    s = go->transform()->localScale();
    EXPECT_NEAR(s.y, 1.5f, kTol) << "keeps growing after the release";
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.z, s.y);

    // Unchecked growth would reach 2.5 by now. The height may pass 2 by up to one step, because
    // the last growth starts from a height still below 2.
    h.Frames(60);
    s = go->transform()->localScale();
    EXPECT_GE(s.y, 2.f);
    EXPECT_LT(s.y, 2.f + h.step + kTol) << "stops once the height reaches 2";
    EXPECT_EQ(s.x, s.y);
    h.Frames(10);
    EXPECT_EQ(go->transform()->localScale(), s);
}

TEST(TestComponent, GrowsOnScaledTime) {
    Harness h;
    h.world().timeScale = 0.5f;
    GameObject* go = h.world().CreateGameObject("Grower");
    go->AddComponent<::Test>();
    h.Press({1, 1});
    // 60 frames are one second, but half a second of scaled time, so the growth is 0.5 and not 1.
    h.Frames(60);
    EXPECT_NEAR(go->transform()->localScale().y, 1.5f, kTol);
}

TEST(ZipUtil, DoesNothing) {
    ZipUtil::Zip("a", "b.zip");
    ZipUtil::Unzip("b.zip", "c");
    EXPECT_EQ(ZipUtil::ZipDirectoryContents("a"), std::nullopt);
}
