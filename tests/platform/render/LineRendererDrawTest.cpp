// Line renderers drawn offscreen: a ribbon of its width and colour where its points are, seen only
// by cameras drawing its layer, in world or local space.
#include <gtest/gtest.h>

#include <memory>

#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/window/GameWindow.h"
#include "support/Harness.h"
#include "support/OffscreenRenderer.h"

namespace {
constexpr int kW = 108, kH = 192;

// Draws one line renderer at a time against black and judges it by the red channel of the pixels
// read back. Window and renderer are made once and shared by the suite, while the harness, its
// world and the camera are new for each test. If the renderer could not be made, SetUp skips
// before the camera exists, and the test body does not run.
class LineRendererDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenOffscreenRenderer(window_, renderer_, kW, kH); }
    static void TearDownTestSuite() { CloseOffscreenRenderer(window_, renderer_); }
    void SetUp() override {
        if (!renderer_ || !renderer_->ok()) GTEST_SKIP() << "no OpenGL 3.3 context could be made offscreen";
        h.world().input().screenSize = {kW, kH};
        GameObject* go = h.world().CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -5});
        cam = go->AddComponent<Camera>();
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
    }
    // The red channel at (x, y) from the lower-left corner.
    int Red(int x, int y) {
        // Pixels are four bytes each, stored row by row from the bottom: (54, 96) in a frame 108
        // wide starts at byte (96 * 108 + 54) * 4 = 41688. Needs a Draw first, which fills the
        // frame.
        return frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
    }
    void Draw() {
        renderer_->Draw(h.world(), kW, kH);
        ASSERT_TRUE(renderer_->ReadPixels(frame));
    }
    LineRenderer* HorizontalLine(float width, int layer = 0) {
        GameObject* go = h.world().CreateGameObject("Line");
        go->layer = layer;
        auto* line = go->AddComponent<LineRenderer>();
        line->startWidth = line->endWidth = width;
        line->startColor = line->endColor = {1, 0, 0, 1};
        // The count comes first, because SetPosition refuses an index outside it.
        line->SetPositionCount(2);
        line->SetPosition(0, {-3, 0, 0});
        line->SetPosition(1, {3, 0, 0});
        return line;
    }

    static inline GameWindow* window_ = nullptr;
    static inline SceneRenderer* renderer_ = nullptr;
    Harness h;
    Camera* cam = nullptr;
    Texture2D frame;
};

TEST_F(LineRendererDrawTest, ARibbonOfItsWidthWhereItsPointsAre) {
    HorizontalLine(0.5f);
    Draw();
    EXPECT_GT(Red(kW / 2, kH / 2), 200) << "on the line";
    EXPECT_LT(Red(kW / 2, kH / 2 + 20), 30) << "well above it";
    EXPECT_LT(Red(kW / 2, kH / 2 - 20), 30) << "well below it";
}

TEST_F(LineRendererDrawTest, OnlyCamerasDrawingItsLayerSeeIt) {
    HorizontalLine(0.5f, 31);
    // All bits but bit 31, so the camera draws the other layers and leaves out the line's. The -1
    // further down has all bits set and brings layer 31 back.
    cam->cullingMask = ~(1 << 31);
    Draw();
    EXPECT_LT(Red(kW / 2, kH / 2), 30);
    cam->cullingMask = -1;
    Draw();
    EXPECT_GT(Red(kW / 2, kH / 2), 200);
}

TEST_F(LineRendererDrawTest, LocalPointsFollowTheObject) {
    LineRenderer* line = HorizontalLine(0.5f);
    line->useWorldSpace = false;
    line->transform()->SetPosition({0, 1.5f, 0});
    Draw();
    EXPECT_LT(Red(kW / 2, kH / 2), 30);
    int y = 0;
    // Climbs from the middle row and stops at the first red one, the ribbon's lower edge. If none
    // is found y stays 0, which fails the check below.
    for (int yy = kH / 2; yy < kH; ++yy)
        if (Red(kW / 2, yy) > 200) {
            y = yy;
            break;
        }
    EXPECT_GT(y, kH / 2 + 10) << "drawn higher up with its object";
}

TEST_F(LineRendererDrawTest, PointsAreWrittenOnlyInsideTheLine) {
    LineRenderer* line = HorizontalLine(0.1f);
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "point 2 is outside its 2 points"));
    line->SetPositionCount(3);
    // The new point starts at zero, which also shows that the refused (9, 9, 9) was not kept
    // anywhere.
    EXPECT_EQ(line->GetPosition(2), (Vector3{0, 0, 0}));
    EXPECT_EQ(line->GetPosition(0), (Vector3{-3, 0, 0})) << "growing keeps the points there are";
}
}  // namespace
