// The renderer's finish: smooth edges (several samples a pixel, or the post pass on a software
// rasteriser and, with one log line, where the driver refuses samples), and the salon seat's soft
// shadow on the floor.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/App.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MultisampleFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Texture2D.h"
#include "platform/window/GameWindow.h"
#include "support/Harness.h"
#include "support/OffscreenRenderer.h"

namespace {
constexpr int kW = 120, kH = 120;

// Builds small scenes from built-in shapes in plain unlit colours, draws them offscreen and judges
// the finish by the red channel. The shared renderer serves the suite and picks its own way of
// smoothing; a test that needs a certain way makes a second SceneRenderer in the same OpenGL
// context. World, materials and frame belong to the single test.
class SalonLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenOffscreenRenderer(window_, renderer_, kW, kH); }
    static void TearDownTestSuite() { CloseOffscreenRenderer(window_, renderer_); }
    void SetUp() override {
        if (!renderer_ || !renderer_->ok()) GTEST_SKIP() << "no OpenGL 3.3 context could be made offscreen";
        h.world().input().screenSize = {kW, kH};
    }
    // Loaded resources are held statically, outside the fixture, so they are dropped here rather
    // than left for the next test.
    void TearDown() override { Resources::UnloadAll(); }

    Camera* MakeCamera(Vector3 at, Vector3 euler) {
        GameObject* go = h.world().CreateGameObject("Camera");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
        return cam;
    }
    // The fixture owns the material and hands out a plain pointer. Holding it through unique_ptr
    // keeps that pointer valid when the vector grows.
    Material* Unlit(Color c) {
        materials_.push_back(std::make_unique<Material>());
        materials_.back()->shader = "Unlit/Color";
        materials_.back()->SetColor(c);
        return materials_.back().get();
    }
    GameObject* Shape(const char* mesh, Material* m, Vector3 at, Vector3 euler, Vector3 scale) {
        GameObject* go = h.world().CreateGameObject(mesh);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin(mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }
    void Draw() {
        renderer_->Draw(h.world(), kW, kH);
        ASSERT_TRUE(renderer_->ReadPixels(frame_));
    }
    // Steps by kW rather than the frame's own width, so the frame has to be one drawn at kW x kH.
    int Red(int x, int y) const { return frame_.pixels[(static_cast<size_t>(y) * kW + x) * 4]; }

    static GameWindow* window_;
    static SceneRenderer* renderer_;
    Harness h;
    std::vector<std::unique_ptr<Material>> materials_;
    Texture2D frame_;
};
GameWindow* SalonLookTest::window_ = nullptr;
SceneRenderer* SalonLookTest::renderer_ = nullptr;
}  // namespace

TEST_F(SalonLookTest, EdgesAreSmoothedByMultisamplingOrThePostPass) {
    MakeCamera({0, 0, -5}, {});
    Shape("Cube", Unlit(Color::White()), {}, {0, 0, 20}, {2, 2, 2});  // slanted edges
    // along a slanted edge the pixels the edge crosses come out partly covered: neither black
    // nor white; a hard-edged cube has none
    auto between = [this](SceneRenderer& r) {
        r.Draw(h.world(), kW, kH);
        EXPECT_TRUE(r.ReadPixels(frame_));
        // Black reads 0 and white 255, so a hard edge adds nothing to the count; a pixel half
        // covered by the cube reads somewhere in the middle and adds one.
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += Red(x, y) > 30 && Red(x, y) < 225;
        return n;
    };
    EXPECT_NE(renderer_->edgeSmoothing(), SceneRenderer::EdgeSmoothing::None);
    EXPECT_GT(between(*renderer_), 40) << "as the driver's kind chose";

    // The argument is the number of samples asked for: 4 forces multisampling, and the 1 given to
    // the next renderer leaves the smoothing to the post pass. Both draw the same world as the
    // shared renderer, so the three counts are comparable.
    SceneRenderer multisampled(4);
    EXPECT_GT(between(multisampled), 40);
    EXPECT_EQ(multisampled.edgeSmoothing(), SceneRenderer::EdgeSmoothing::Multisample);
    EXPECT_EQ(multisampled.samplesPerPixel(), 4);

    SceneRenderer postPass(1);
    EXPECT_GT(between(postPass), 40);
    EXPECT_EQ(postPass.edgeSmoothing(), SceneRenderer::EdgeSmoothing::PostPass);
    EXPECT_EQ(postPass.samplesPerPixel(), 1);
}

TEST_F(SalonLookTest, RefusedMultisamplingLeavesThePlainFrameWithOneLine) {
    // 1 << 12 is 4096 samples a pixel. After the refusal the frame reports one sample, as a plain
    // frame has.
    MultisampleFrame frame(1 << 12);  // more samples than any driver offers
    EXPECT_FALSE(frame.Resize(16, 16));
    EXPECT_FALSE(frame.active());
    EXPECT_EQ(frame.samples(), 1);
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "edges are drawn without smoothing"));
    EXPECT_FALSE(frame.Resize(16, 16)) << "refused once, it stays refused";
    // One sample a pixel means there is nothing to multisample, so Resize answers false here as
    // well.
    MultisampleFrame off(1);
    EXPECT_FALSE(off.Resize(16, 16));
}

TEST_F(SalonLookTest, TheSalonSeatCastsASoftShadowOnTheFloor) {
    App::SetAssetFolder(SALON_ASSET_DIR);
    Resources::SetRoot("");
    GameObject* seat = Resources::LoadTemplate("Templates/Salon/Seat");
    ASSERT_NE(seat, nullptr);
    h.world().Instantiate(*seat);
    // The floor is unlit, so it would be plain white by itself and a darker pixel comes from
    // something drawn over it.
    Shape("Quad", Unlit(Color::White()), {0, 0, 0}, {90, 0, 0}, {20, 20, 1});  // white floor facing up
    // straight down onto the seat: 60 pixels are 1.06 units, x to the right, the chair's middle row
    Camera* cam = MakeCamera({0, 6, 0}, {90, 0, 0});
    cam->fieldOfView = 20;
    Draw();
    // Turns a distance from the seat's middle into a column. The camera is 6 above the floor with
    // a 20 degree view, so half the picture is 6 * tan(10°) = 1.058 units over 60 pixels, or
    // 0.01763 a pixel. 0.68 gives 38 pixels and column 98, 0.86 gives column 108 and 1.02 column
    // 117, still inside the 120.
    auto floorAt = [this](float x) { return Red(kW / 2 + static_cast<int>(x / 0.01763f), kH / 2); };
    int inner = floorAt(0.68f), rim = floorAt(0.86f), open = floorAt(1.02f);
    EXPECT_GT(open, 240) << "open floor past the shadow stays white";
    EXPECT_LT(inner, open - 60) << "the floor beside the chair lies in its shadow";
    EXPECT_GT(rim, inner + 20) << "the shadow fades towards its rim";
    EXPECT_LT(rim, open) << "the rim is still shaded";
}
