// The still layer of the post-pass frame: parts that stay unchanged are drawn once and reused, the
// edge-smoothing pass runs again only around what changed, and any change to a kept part (moved,
// recoloured, retextured, given another mesh, disabled, deactivated, destroyed) or to the view
// shows in the very next frame. The oracle is the same world drawn whole by a renderer that has no
// layer yet.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/GameWindow.h"
#include "screens/MainMenuPanel.h"
#include "support/Harness.h"
#include "support/OffscreenRenderer.h"

namespace {
constexpr int kW = 108, kH = 192;
using Pixels = std::vector<uint8_t>;  // RGBA8, rows bottom to top
// Frames after which every part that stopped changing is in the layer.
constexpr int kSettleFrames = 45;

class StillLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenOffscreenRenderer(window_, renderer_, kW, kH, 1); }
    static void TearDownTestSuite() { CloseOffscreenRenderer(window_, renderer_); }
    void SetUp() override {
        if (!renderer_ || !renderer_->ok()) GTEST_SKIP() << "no OpenGL 3.3 context could be made offscreen";
        Fresh();
    }

    void Fresh() {
        h_ = std::make_unique<Harness>();
        h().world().input().screenSize = {kW, kH};
        materials_.clear();
    }
    Harness& h() { return *h_; }

    Material* NewMaterial(Color c, const char* shader = "Unlit/Color") {
        materials_.push_back(std::make_unique<Material>());
        materials_.back()->shader = shader;
        materials_.back()->SetColor(c);
        return materials_.back().get();
    }
    GameObject* Shape(const char* mesh, Material* m, Vector3 at, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
        GameObject* go = h().world().CreateGameObject(mesh);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin(mesh);
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }

    // A lit salon in small: a back wall, a floor, two slanted cubes (left red, right green) and a
    // sphere, a glass pane in front, a sun, a camera, and a UI badge.
    struct Scene {
        Camera* camera;
        GameObject *left, *right, *sphere, *glass;
        Light* sun;
    };
    Scene Build() {
        Scene s{};
        GameObject* cam = h().world().CreateGameObject("Main Camera");
        cam->transform()->SetPosition({0, 0.5f, -6});
        cam->transform()->SetEulerAngles({5, 0, 0});
        s.camera = cam->AddComponent<Camera>();
        s.camera->clearFlags = Camera::ClearFlags::SolidColor;
        s.camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        GameObject* sun = h().world().CreateGameObject("Sun");
        sun->transform()->SetEulerAngles({40, -30, 0});
        s.sun = sun->AddComponent<Light>();
        Shape("Cube", NewMaterial({0.8f, 0.75f, 0.6f}), {0, 0, 4}, {}, {4.5f, 12, 0.2f});  // the sky beside it
        Shape("Cube", NewMaterial({0.6f, 0.4f, 0.3f}, "Standard"), {0, -2, 0}, {}, {12, 0.2f, 12});
        s.left = Shape("Cube", NewMaterial(Color::Red(), "Standard"), {-1.2f, 0, 0}, {20, 30, 10}, {0.9f, 0.9f, 0.9f});
        s.right = Shape("Cube", NewMaterial(Color::Green(), "Standard"), {1.2f, 0, 0}, {-15, 40, 0}, {0.9f, 0.9f, 0.9f});
        s.sphere = Shape("Sphere", NewMaterial({0.9f, 0.9f, 1}, "Standard"), {0, 1.6f, 1}, {}, {0.8f, 0.8f, 0.8f});
        s.glass = Shape("Cube", NewMaterial({1, 1, 1, 0.3f}), {0, -1.2f, -1}, {0, 0, 15}, {1.5f, 0.5f, 0.1f});
        GameObject* canvas = h().world().CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* badge = h().world().CreateGameObject("Badge", canvas->transform(), true);
        auto* rt = dynamic_cast<RectTransform*>(badge->transform());
        rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
        rt->sizeDelta = {300, 200};
        badge->AddComponent<Image>()->color = {1, 0.8f, 0, 1};
        return s;
    }

    void Settle(int frames = kSettleFrames) {
        for (int i = 0; i < frames; ++i) renderer_->Draw(h().world(), kW, kH);
    }
    // The next frame's picture, from the renderer that keeps its layer.
    Pixels Next() {
        renderer_->Draw(h().world(), kW, kH);
        Texture2D t;
        EXPECT_TRUE(renderer_->ReadPixels(t));
        return t.pixels;
    }
    // The same world drawn whole, by a renderer that has never seen it.
    Pixels Whole() {
        SceneRenderer whole(1);
        whole.Draw(h().world(), kW, kH);
        EXPECT_EQ(whole.stats().stillMeshes, 0);
        Texture2D t;
        EXPECT_TRUE(whole.ReadPixels(t));
        return t.pixels;
    }
    // Pixels where some channel differs by more than `tolerance`.
    static int Differing(const Pixels& a, const Pixels& b, int tolerance = 2) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c]) > tolerance) {
                    ++n;
                    break;
                }
        return n;
    }
    static int At(const Pixels& p, int x, int y, int channel) { return p[(static_cast<size_t>(y) * kW + x) * 4 + channel]; }

    static GameWindow* window_;
    static SceneRenderer* renderer_;
    std::unique_ptr<Harness> h_;
    std::vector<std::unique_ptr<Material>> materials_;
};
GameWindow* StillLayerTest::window_ = nullptr;
SceneRenderer* StillLayerTest::renderer_ = nullptr;
}  // namespace

TEST_F(StillLayerTest, StillPartsAreDrawnOnceAndTheFrameMatchesOneDrawnWhole) {
    Scene s = Build();
    // the right cube turns every frame: it is drawn each frame, the rest comes from the layer
    for (int i = 0; i < kSettleFrames; ++i) {
        s.right->transform()->SetEulerAngles({-15, 40.f + static_cast<float>(i), 0});
        renderer_->Draw(h().world(), kW, kH);
    }
    const SceneRenderer::Stats& stats = renderer_->stats();
    EXPECT_EQ(stats.stillMeshes, 4) << "wall, floor, left cube and sphere; not the turning cube nor the glass";
    EXPECT_FALSE(stats.stillLayerDrawn) << "a steady frame reuses the layer";
    EXPECT_GT(stats.smoothedPixels, 0);
    EXPECT_LT(stats.smoothedPixels, kW * kH / 2) << "the pass runs only around the turning cube and the glass";
    Texture2D kept;
    ASSERT_TRUE(renderer_->ReadPixels(kept));
    EXPECT_EQ(Differing(kept.pixels, Whole()), 0);
}

TEST_F(StillLayerTest, AChangeToAKeptPartOrToTheViewShowsInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        bool leftRedGone;  // the left cube's red no longer shows at its middle
    };
    Texture2D tex;
    tex.width = tex.height = 2;
    tex.pixels.assign(16, 255);
    const Case cases[] = {
        {"moved", [](Scene& s) { s.left->transform()->SetPosition({-1.2f, 3.5f, 0}); }, true},
        {"recoloured", [](Scene& s) { s.left->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(Color::Blue()); },
         true},
        {"given a texture", [&tex](Scene& s) {
             Material* m = s.left->GetComponent<MeshRenderer>()->sharedMaterial();
             for (size_t i = 0; i < tex.pixels.size(); i += 4) tex.pixels[i] = 0;  // cyan
             ++tex.version;
             m->SetMainTexture(&tex);
         },
         true},
        {"its texture's pixels changed", [&tex](Scene& s) {
             // set up (and kept) with a white texture first; see below
             for (size_t i = 0; i < tex.pixels.size(); i += 4) tex.pixels[i] = 0;
             ++tex.version;
             (void)s;
         },
         true},
        {"given another mesh", [](Scene& s) { s.left->GetComponent<MeshFilter>()->mesh = Mesh::Builtin("Sphere"); }, false},
        {"renderer disabled", [](Scene& s) { s.left->GetComponent<MeshRenderer>()->SetEnabled(false); }, true},
        {"object deactivated", [](Scene& s) { s.left->SetActive(false); }, true},
        {"object destroyed", [](Scene& s) { Destroy(s.left); }, true},
        {"the camera moved", [](Scene& s) { s.camera->transform()->SetPosition({0.8f, 0.5f, -6}); }, false},
        {"the light turned", [](Scene& s) { s.sun->transform()->SetEulerAngles({40, 150, 0}); }, false},
        {"the background changed", [](Scene& s) { s.camera->backgroundColor = {0.5f, 0, 0, 1}; }, false},
    };
    for (const Case& c : cases) {
        Fresh();
        tex.pixels.assign(16, 255);
        ++tex.version;
        Scene s = Build();
        if (std::string(c.what) == "its texture's pixels changed")
            s.left->GetComponent<MeshRenderer>()->sharedMaterial()->SetMainTexture(&tex);
        Settle();
        ASSERT_GE(renderer_->stats().stillMeshes, 5) << c.what << ": everything is kept but the glass";
        Pixels before = Next();
        // the left cube's middle on screen
        int cx = 0, cy = 0, best = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW / 2; ++x)
                if (int r = At(before, x, y, 0); r > best && At(before, x, y, 1) < 40)
                    best = r, cx = x, cy = y;
        ASSERT_GT(best, 150) << c.what << ": the red cube shows before the change";

        c.change(s);
        h().Frames(1);  // a destroyed object leaves at the frame's end
        Pixels after = Next();
        EXPECT_EQ(Differing(after, Whole()), 0) << c.what << ": the next frame is the world as it is now";
        if (c.leftRedGone) {
            bool red = At(after, cx, cy, 0) > 150 && At(after, cx, cy, 1) < 40;
            EXPECT_FALSE(red) << c.what << ": the red cube no longer shows where it stood";
        }
        EXPECT_GT(Differing(before, after, 8), 0) << c.what << ": the change shows";

        Settle();
        EXPECT_GE(renderer_->stats().stillMeshes, 3) << c.what << ": the parts at rest are kept again";
        Pixels settled = Next();
        EXPECT_EQ(Differing(settled, Whole()), 0) << c.what << ": and the layer drawn again is right";
    }
}

TEST_F(StillLayerTest, AMovingCameraDrawsEveryFrameWhole) {
    Scene s = Build();
    Settle();
    for (int i = 0; i < 5; ++i) {
        s.camera->transform()->SetPosition({0.1f * static_cast<float>(i + 1), 0.5f, -6});
        Pixels t = Next();
        EXPECT_EQ(renderer_->stats().stillMeshes, 0) << "frame " << i;
        EXPECT_EQ(renderer_->stats().smoothedPixels, kW * kH) << "frame " << i;
        EXPECT_EQ(Differing(t, Whole()), 0) << "frame " << i;
    }
}

TEST_F(StillLayerTest, TheSalonAtPlayIsDrawnFromItsLayerAsItWouldBeWhole) {
    MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
    MyPlayerPref::SetInt(SaveKey::CurrentGuestCount, 4);
    MyPlayerPref::SetInt(SaveKey::CurrentHairCount, 10);
    MyPlayerPref::SetInt(SaveKey::CurrentGrowSpeedLevel, 10);
    ASSERT_TRUE(SceneLoader::LoadScene(h().world(), "Scenes/Main"));
    h().Frames(2);
    GameObject* start = MainMenuPanel::Instance()->tapToStartButton.Get();
    Rect r = static_cast<RectTransform*>(start->transform())->ScreenRect();
    h().Click({r.x + r.width / 2, r.y + r.height / 2});
    // two seconds of growing hair, each frame drawn
    int layerFrames = 0;
    for (int i = 0; i < 120; ++i) {
        h().Frames(1);
        renderer_->Draw(h().world(), kW, kH);
        layerFrames += renderer_->stats().stillMeshes > 0 ? 1 : 0;
    }
    EXPECT_GT(layerFrames, 60) << "the room, the chairs and the mirrors are kept while the hair grows";
    EXPECT_GT(renderer_->stats().stillMeshes, 5);
    Texture2D kept;
    ASSERT_TRUE(renderer_->ReadPixels(kept));
    // small meshes drawn together are carried into the world on the CPU, and which ones go together
    // differs with the layer: a few edge pixels may round differently, nothing more
    EXPECT_LE(Differing(kept.pixels, Whole(), 8), kW * kH / 500);
}
