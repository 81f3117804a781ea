// The salon's real frames, drawn offscreen: the labels a player must read (the title, the start
// button, the gold counter, the prices and the floating reward) stand out from what lies behind
// them, and the room's meshes have no cracks through which the clear colour shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/GameWindow.h"
#include "salon/FramingLens.h"
#include "salon/GoldHUD.h"
#include "screens/MainMenuPanel.h"
#include "support/OffscreenRenderer.h"
#include "salon/SalonGame.h"

namespace {
constexpr int kMaxW = 1080, kMaxH = 1920;

// Relative luminance of an 8-bit sRGB colour.
double Luminance(const uint8_t* p) {
    auto lin = [](uint8_t v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

class SalonPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenOffscreenRenderer(window_, renderer_, kMaxW, kMaxH); }
    static void TearDownTestSuite() { CloseOffscreenRenderer(window_, renderer_); }
    void SetUp() override {
        if (!renderer_ || !renderer_->ok()) GTEST_SKIP() << "no OpenGL 3.3 context could be made offscreen";
    }

    void Draw(World& world, int w, int hgt, Texture2D& out) {
        world.input().screenSize = {float(w), float(hgt)};
        // the lens fits the field of view to the picture's shape at the end of every frame
        for (FramingLens* lens : world.FindObjectsOfType<FramingLens>()) lens->LateUpdate();
        renderer_->Draw(world, w, hgt);
        ASSERT_TRUE(renderer_->ReadPixels(out));
    }

    // The contrast of a label's text with what surrounds its strokes, at full alpha: the frame is
    // drawn with the label and without it; the label's own pixels are those that changed and lie
    // near its text colour, and what surrounds them is every pixel one or two pixels off them
    // (its outline where it has one, else the picture behind it). The ratio is the usual one,
    // (L1 + 0.05) / (L2 + 0.05), of the text's luminance and the surround's median.
    double Contrast(World& world, TextLabel& label, int w, int hgt) {
        Texture2D with, without;
        Color keep = label.color;
        label.color.a = 1;
        Draw(world, w, hgt, with);
        label.color.a = 0;
        Draw(world, w, hgt, without);
        label.color = keep;
        const uint8_t text[3] = {uint8_t(std::lround(keep.r * 255)), uint8_t(std::lround(keep.g * 255)),
                                 uint8_t(std::lround(keep.b * 255))};
        std::vector<uint8_t> own(size_t(w) * hgt, 0);
        int owned = 0;
        for (int i = 0; i < w * hgt; ++i) {
            const uint8_t* a = &with.pixels[size_t(i) * 4];
            const uint8_t* b = &without.pixels[size_t(i) * 4];
            int changed = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            int fromText = std::abs(a[0] - text[0]) + std::abs(a[1] - text[1]) + std::abs(a[2] - text[2]);
            if (changed > 24 && fromText < 40) own[i] = 1, ++owned;
        }
        EXPECT_GT(owned, 10) << "\"" << label.text << "\" draws no pixels of its colour";
        std::vector<double> around;
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) {
                if (own[size_t(y) * w + x]) continue;
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < hgt && own[size_t(ny) * w + nx];
                    }
                if (near) around.push_back(Luminance(&with.pixels[(size_t(y) * w + x) * 4]));
            }
        if (around.empty()) return 0;
        std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
        double lt = Luminance(text), ls = around[around.size() / 2];
        return (std::max(lt, ls) + 0.05) / (std::min(lt, ls) + 0.05);
    }

    static GameWindow* window_;
    static SceneRenderer* renderer_;
};
GameWindow* SalonPicture::window_ = nullptr;
SceneRenderer* SalonPicture::renderer_ = nullptr;

TextLabel* LabelAt(World& world, const char* path) {
    GameObject* go = world.Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<TextLabel>() : nullptr;
}

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{540, 960}, {1080, 1920}, {1280, 720}};
}  // namespace

TEST_F(SalonPicture, EveryLabelAPlayerReadsStandsOutFromWhatIsBehindIt) {
    constexpr double kMinContrast = 3.0;
    // the start menu over a fresh salon
    {
        SalonGame g;
        ASSERT_TRUE(g.Launch());
        g.h.Seconds(1);  // the menu has grown in
        for (Size s : kSizes)
            for (const char* path : {"UIRoot/MainMenu/Content/Title", "UIRoot/MainMenu/Content/TapToStart/Label"}) {
                TextLabel* label = LabelAt(g.h.world(), path);
                ASSERT_NE(label, nullptr);
                EXPECT_GE(Contrast(g.h.world(), *label, s.w, s.h), kMinContrast)
                    << "\"" << label->text << "\" at " << s.w << "x" << s.h;
            }
    }
    // four guests at work: the counter, the prices and a floating reward over the first guest
    {
        SalonGame g;
        SalonGame::Saved(4, 3, 3, 3, 500);
        ASSERT_TRUE(g.Launch());
        MainMenuPanel::Instance()->OnTapToStartPressed();
        g.h.Seconds(1);
        GoldHUD* hud = g.h.world().FindObjectOfType<GoldHUD>();
        ASSERT_NE(hud, nullptr);
        hud->ShowGold(2.5f);
        g.h.Seconds(0.4);  // rising, before it fades
        for (Size s : kSizes) {
            for (const char* path : {"UIRoot/UpgradePanel/Gold/Amount", "UIRoot/UpgradePanel/Hair/Money/Price",
                                     "UIRoot/UpgradePanel/GrowSpeed/Money/Price", "UIRoot/UpgradePanel/Income/Money/Price"}) {
                TextLabel* label = LabelAt(g.h.world(), path);
                ASSERT_NE(label, nullptr);
                EXPECT_GE(Contrast(g.h.world(), *label, s.w, s.h), kMinContrast)
                    << path << " \"" << label->text << "\" at " << s.w << "x" << s.h;
            }
            TextLabel* floater = hud->goldText.Get();
            ASSERT_NE(floater, nullptr);
            EXPECT_GE(Contrast(g.h.world(), *floater, s.w, s.h), kMinContrast)
                << "the floating reward \"" << floater->text << "\" at " << s.w << "x" << s.h;
        }
    }
}

TEST_F(SalonPicture, TheSalonsMeshesShowNoCracks) {
    // Each mesh of the salon, plain white on a magenta clear colour, from the salon's camera
    // framings (and closer): a background pixel with the mesh on both sides of it, across or up
    // and down, one or two pixels apart, is a crack between triangles that should meet.
    SalonGame g;
    World& world = g.h.world();
    Material white;
    white.shader = "Unlit/Color";
    white.SetColor(Color::White());
    GameObject* cameraObject = world.CreateGameObject("Camera");
    auto* cam = cameraObject->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {1, 0, 1, 1};
    cam->fieldOfView = 50;
    struct Shot {
        const char* mesh;
        Vector3 at, euler;
    };
    std::vector<Shot> shots;
    // the room from the four guest counts' framings, and the counter close
    const GameObject* floor = Resources::LoadTemplate("Templates/Salon/SalonFloor");
    ASSERT_NE(floor, nullptr);
    for (int n = 1; n <= 4; ++n) {
        const Transform* point = floor->transform()->Find("CameraPoints/Guests" + std::to_string(n));
        ASSERT_NE(point, nullptr);
        shots.push_back({"Meshes/Salon/Room", point->localPosition(), point->localEulerAngles()});
    }
    shots.push_back({"Meshes/Salon/Room", {-5.2f, 1.2f, -2.6f}, {10, 0, 0}});
    shots.push_back({"Meshes/Salon/Chair", {0, 1.4f, -3.2f}, {12, 0, 0}});
    shots.push_back({"Meshes/Salon/GuestBody", {0, 2.2f, -3.4f}, {10, 0, 0}});
    shots.push_back({"Meshes/Salon/Head", {0, 2.25f, -1.6f}, {0, 0, 0}});
    GameObject* shape = world.CreateGameObject("Shape");
    auto* filter = shape->AddComponent<MeshFilter>();
    shape->AddComponent<MeshRenderer>()->SetSharedMaterial(&white);
    for (const Shot& s : shots) {
        filter->mesh = Resources::Load<Mesh>(s.mesh);
        ASSERT_NE(filter->mesh.Get(), nullptr) << s.mesh;
        if (std::string(s.mesh) == "Meshes/Salon/Head") shape->transform()->SetPosition({0, 2.25f, 0});
        cameraObject->transform()->SetPosition(s.at);
        cameraObject->transform()->SetEulerAngles(s.euler);
        Texture2D frame;
        // the meshes' own gaps, at the size that shows the finest: the scene at the output's size
        renderer_->SetSceneScale(1);
        Draw(world, kMaxW, kMaxH, frame);
        renderer_->SetSceneScale(0);
        auto background = [&](int x, int y) {
            const uint8_t* p = &frame.pixels[(size_t(y) * kMaxW + x) * 4];
            return p[0] > 200 && p[1] < 60 && p[2] > 200;
        };
        // pinched: background with the mesh one pixel off on both sides (or two, the gap two wide)
        std::vector<uint8_t> pinched(size_t(kMaxW) * kMaxH, 0);
        for (int y = 2; y < kMaxH - 2; ++y)
            for (int x = 2; x < kMaxW - 2; ++x) {
                if (!background(x, y)) continue;
                bool across = (!background(x - 1, y) && !background(x + 1, y)) ||
                              (!background(x - 1, y) && background(x + 1, y) && !background(x + 2, y));
                bool upDown = (!background(x, y - 1) && !background(x, y + 1)) ||
                              (!background(x, y - 1) && background(x, y + 1) && !background(x, y + 2));
                pinched[size_t(y) * kMaxW + x] = across || upDown;
            }
        // A crack runs on: a chain of kCrack or more pinched pixels. The tip of a narrow notch in
        // an outline pinches a few pixels only.
        constexpr int kCrack = 8;
        int cracks = 0, firstX = -1, firstY = -1;
        std::vector<int> stack;
        for (int start = 0; start < kMaxW * kMaxH; ++start) {
            if (!pinched[start]) continue;
            int n = 0;
            stack.assign(1, start);
            pinched[start] = 0;
            while (!stack.empty()) {
                int i = stack.back();
                stack.pop_back();
                ++n;
                int x = i % kMaxW, y = i / kMaxW;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int j = (y + dy) * kMaxW + x + dx;
                        if (j >= 0 && j < kMaxW * kMaxH && pinched[j]) pinched[j] = 0, stack.push_back(j);
                    }
            }
            if (n >= kCrack) {
                if (!cracks) firstX = start % kMaxW, firstY = start / kMaxW;
                cracks += n;
            }
        }
        EXPECT_EQ(cracks, 0) << s.mesh << " from (" << s.at.x << ", " << s.at.y << ", " << s.at.z
                             << "): the clear colour shows through at (" << firstX << ", " << firstY << ") and more";
    }
}
