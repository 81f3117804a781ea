// Drawing small scenes offscreen and reading the pixels back: meshes seen by the cameras that
// draw their layers, render-texture cameras shown by raw images, the UI canvas (images in their
// corners, filled images, labels, canvas-group alpha) and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/PngCodec.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/GameWindow.h"
#include "support/Harness.h"
#include "support/OffscreenRenderer.h"

namespace {
// A tenth of the canvas's reference resolution: one pixel is ten canvas units.
constexpr int kW = 108, kH = 192;
// In bytes this is about (26, 51, 77): three different values, none of them 0 or 255, so it can't
// be taken for black or for one of the pure colours drawn over it.
const Color kBackground{0.1f, 0.2f, 0.3f, 1};

// Holds ints rather than bytes so that Near can subtract two channels and get a negative number
// instead of a wrapped one.
struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// Gives each test an empty world, helpers that put cameras, cubes and UI elements into it, and a
// way to compare single pixels of the drawn frame with expected colours. The usual path is to
// build the scene, call Draw, which renders and fills frame_, and then ask Pixel or
// CountNotBackground, both of which read that last frame. Window and renderer are shared by the
// suite, so a setting changed on the renderer has to be put back; the harness is held by pointer
// so that Fresh can replace it in the middle of a test.
class SceneRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenOffscreenRenderer(window_, renderer_, kW, kH); }
    static void TearDownTestSuite() { CloseOffscreenRenderer(window_, renderer_); }

    void SetUp() override {
        if (!renderer_ || !renderer_->ok())
            GTEST_SKIP() << "no OpenGL 3.3 context could be made offscreen (EGL through Mesa, or a display); "
                            "drawing is not tested here";
        h().world().input().screenSize = {kW, kH};
    }

    Harness& h() { return *h_; }
    // A new, empty world.
    void Fresh() {
        // The old harness is destroyed before the new one is made. Assigning straight away would
        // build the new one first, and for a moment two would exist side by side.
        h_.reset();
        h_ = std::make_unique<Harness>();
        h().world().input().screenSize = {kW, kH};
        // The canvas belonged to the old world. Clearing the pointer makes MakeUi create one in
        // the new world.
        canvas_ = nullptr;
    }

    Camera* MakeCamera(int cullingMask = -1) {
        GameObject* go = h().world().CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -5});
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->backgroundColor = kBackground;
        cam->cullingMask = cullingMask;
        return cam;
    }

    // The material stays owned by the fixture until the test ends, also across Fresh, and the
    // pointer handed out survives the vector's growth because the vector holds unique_ptrs.
    Material* NewMaterial(Color c, const char* shader = "Unlit/Color") {
        materials_.push_back(std::make_unique<Material>());
        Material* m = materials_.back().get();
        m->shader = shader;
        m->SetColor(c);
        return m;
    }

    GameObject* MakeCube(Material* m, Vector3 at = {}, int layer = 0) {
        GameObject* go = h().world().CreateGameObject("Cube");
        go->layer = layer;
        go->transform()->SetPosition(at);
        go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin("Cube");
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }

    // A screen-space canvas and one element under it placed by anchors and pivot.
    RectTransform* MakeUi(const char* name, Vector2 anchor, Vector2 size, Transform* parent = nullptr) {
        // The canvas is made with the first element and reused by later ones. A scene without UI
        // therefore has no canvas at all.
        if (!canvas_) {
            GameObject* c = h().world().CreateGameObject("Canvas", nullptr, true);
            canvas_ = c->AddComponent<Canvas>();
        }
        GameObject* go = h().world().CreateGameObject(name, parent ? parent : canvas_->transform(), true);
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the
        // element's whole size. With the pivot on the same fraction the element lies against that
        // corner: {1, 1} puts its upper-right corner on the canvas's, and {0.5, 0.5} centres it.
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->sizeDelta = size;
        return rt;
    }

    // Uses EXPECT because an ASSERT returns without a value and can't stand in a function that
    // returns a reference.
    Texture2D& Draw() {
        renderer_->Draw(h().world(), kW, kH);
        EXPECT_TRUE(renderer_->ReadPixels(frame_));
        return frame_;
    }
    // The pixel at (x, y) from the lower-left corner of the last frame.
    Rgb Pixel(int x, int y) const {
        // Four bytes a pixel, rows from the bottom up. There is no range check, so x and y have to
        // lie inside the frame, and the alpha byte is left out of the result.
        const uint8_t* p = &frame_.pixels[(static_cast<size_t>(y) * frame_.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The tolerance applies to each channel on its own and includes its limit: with 6, a channel
    // of 249 still matches 255.
    static bool Near(Rgb a, Rgb b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    static Rgb Bytes(Color c) {
        // Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1 stays 255 because the
        // cast drops the half.
        return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
    }
    // Counts over x0 to x1 and y0 to y1 with the upper ends left out, so neighbouring areas can
    // share a border without counting a pixel twice. A pixel within 10 of the background in all
    // three channels doesn't count.
    int CountNotBackground(int x0, int y0, int x1, int y1, Rgb background) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(Pixel(x, y), background, 10) ? 0 : 1;
        return n;
    }

    static GameWindow* window_;
    static SceneRenderer* renderer_;
    std::unique_ptr<Harness> h_ = std::make_unique<Harness>();
    Canvas* canvas_ = nullptr;
    std::vector<std::unique_ptr<Material>> materials_;
    Texture2D frame_;
};
GameWindow* SceneRendererTest::window_ = nullptr;
SceneRenderer* SceneRendererTest::renderer_ = nullptr;
}  // namespace

TEST_F(SceneRendererTest, CubeShowsWhereTheCameraLooksOnlyWhenItsLayerIsInTheMask) {
    struct Case {
        const char* what;
        int layer, cullingMask;
        bool seen;
    };
    // Bit n of the mask stands for layer n: 1 << 8 lets through layer 8 alone, ~(1 << 8)
    // everything else, -1 all layers and 0 none.
    const Case cases[] = {
        {"default layer, everything", 0, -1, true},
        {"layer 8 in the mask", 8, 1 << 8, true},
        {"layer 8 outside the mask", 8, ~(1 << 8), false},
        {"nothing in the mask", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Without a new world the cubes and cameras of earlier cases would still be there and
        // could show in this one.
        Fresh();
        MakeCamera(c.cullingMask);
        MakeCube(NewMaterial({1, 0.5f, 0}), {}, c.layer);
        Draw();
        Rgb centre = Pixel(kW / 2, kH / 2);
        if (c.seen)
            EXPECT_TRUE(Near(centre, {255, 128, 0})) << c.what << ": " << centre;
        else
            EXPECT_TRUE(Near(centre, Bytes(kBackground))) << c.what << ": " << centre;
        // Checked for the unseen cases too: the camera clears to its colour even when its mask
        // leaves it nothing to draw.
        EXPECT_TRUE(Near(Pixel(2, 2), Bytes(kBackground))) << c.what << ": the corner is background";
    }
}

TEST_F(SceneRendererTest, LitCubeShowsTheFacesTowardsTheCameraLitByWhereTheLightComesFrom) {
    struct Case {
        const char* what;
        float lightYaw;  // the light shines along its forward axis
        int minRed, maxRed;
    };
    // The camera stands at z = -5 and looks along +z. With yaw 0 the light shines the same way and
    // meets the cube's near face head on; with yaw 180 it shines towards the camera and reaches
    // the far face, leaving the near one with 90 to 125 of 255 from the ambient light. The
    // material is white, so the red channel is enough to judge by.
    const Case cases[] = {
        {"light from behind the camera: the front face is fully lit", 0, 240, 255},
        {"light from behind the cube: ambient only", 180, 90, 125},
    };
    for (const Case& c : cases) {
        Fresh();
        MakeCamera();
        MakeCube(NewMaterial(Color::White(), "Standard"));
        GameObject* sun = h().world().CreateGameObject("Sun");
        sun->transform()->SetEulerAngles({0, c.lightYaw, 0});
        sun->AddComponent<Light>();
        Draw();
        Rgb centre = Pixel(kW / 2, kH / 2);
        EXPECT_GE(centre.r, c.minRed) << c.what << ": " << centre;
        EXPECT_LE(centre.r, c.maxRed) << c.what << ": " << centre;
    }
}

TEST_F(SceneRendererTest, LitCubeIsBrighterOnTheSideFacingTheLight) {
    MakeCamera();
    GameObject* cube = MakeCube(NewMaterial(Color::White(), "Standard"));
    cube->transform()->SetEulerAngles({0, 45, 0});  // two faces in view: -x on the left, -z on the right
    GameObject* sun = h().world().CreateGameObject("Sun");
    // Turned by 45 degrees, the cube shows two faces that meet in the middle column. The left
    // one's normal is about (-0.71, 0, -0.71) and takes 0.71 of a light shining along +x; the
    // right one's is about (0.71, 0, -0.71), turned away, which leaves it the ambient light.
    sun->transform()->SetEulerAngles({0, 90, 0});  // shining along +x: onto the cube's -x face
    sun->AddComponent<Light>();
    Draw();
    // Eight pixels to either side of the middle column, so that the samples lie on the two faces
    // and not on the edge between them.
    Rgb left = Pixel(kW / 2 - 8, kH / 2), right = Pixel(kW / 2 + 8, kH / 2);
    EXPECT_GT(left.r, right.r + 60) << "lit face " << left << ", face edge-on to the light " << right;
    EXPECT_GT(right.r, 40) << "the ambient light still shows the unlit face";
}

TEST_F(SceneRendererTest, BlendedMaterialMixesWithWhatIsBehind) {
    MakeCamera();
    MakeCube(NewMaterial({1, 0, 0, 0.5f}));
    Draw();
    Rgb c = Pixel(kW / 2, kH / 2);
    Rgb bg = Bytes(kBackground);
    // Half red over the background (26, 51, 77): red comes to (255 + 26) / 2 = 140, blue to 77 / 2
    // = 38.
    EXPECT_NEAR(c.r, (255 + bg.r) / 2, 4) << c;
    EXPECT_NEAR(c.b, bg.b / 2, 4) << c;
}

TEST_F(SceneRendererTest, UiImageSitsInItsCornerScaledFromTheReferenceResolution) {
    MakeCamera();
    // Covers columns 88 to 107 and rows 162 to 191. The checks below stay a pixel or two clear of
    // its border: (89, 163) is just inside the inner corner, column 86 is left of it and row 160
    // below it.
    RectTransform* rt = MakeUi("Badge", {1, 1}, {200, 300});  // 20 x 30 pixels at the top-right
    rt->gameObject()->AddComponent<Image>()->color = Color::Green();
    Draw();
    EXPECT_TRUE(Near(Pixel(kW - 2, kH - 2), {0, 255, 0})) << Pixel(kW - 2, kH - 2);
    EXPECT_TRUE(Near(Pixel(kW - 19, kH - 29), {0, 255, 0})) << "inner corner";
    EXPECT_TRUE(Near(Pixel(kW - 22, kH - 2), Bytes(kBackground))) << "left of it";
    EXPECT_TRUE(Near(Pixel(kW - 2, kH - 32), Bytes(kBackground))) << "below it";
    EXPECT_TRUE(Near(Pixel(2, 2), Bytes(kBackground)));
}

TEST_F(SceneRendererTest, CanvasGroupAlphaScalesTheImagesBelowIt) {
    struct Case {
        float group, outer;
        int expected;
    };
    // The alphas multiply down the tree: 0.5 inside 0.5 is 0.25, and 0.25 * 255 is about 64. A
    // group at 0 hides the image whatever the outer panel has.
    const Case cases[] = {{0.5f, 1, 128}, {0.5f, 0.5f, 64}, {1, 1, 255}, {0, 1, 0}};
    for (const Case& c : cases) {
        Fresh();
        GameObject* cam = h().world().CreateGameObject("Camera");
        auto* camera = cam->AddComponent<Camera>();
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        // Over black, a white image's byte is its alpha times 255, so the expected value can be
        // read straight from the pixel.
        camera->backgroundColor = Color::Black();
        RectTransform* panel = MakeUi("Panel", {0.5f, 0.5f}, {1080, 1920});
        panel->gameObject()->AddComponent<CanvasGroup>()->alpha = c.outer;
        RectTransform* group = MakeUi("Group", {0.5f, 0.5f}, {1080, 1920}, panel);
        group->gameObject()->AddComponent<CanvasGroup>()->alpha = c.group;
        MakeUi("White", {0.5f, 0.5f}, {500, 500}, group)->gameObject()->AddComponent<Image>();
        Draw();
        EXPECT_NEAR(Pixel(kW / 2, kH / 2).g, c.expected, 3)
            << "group " << c.group << " inside " << c.outer;
    }
}

TEST_F(SceneRendererTest, FilledImageShowsOnlyItsFilledPart) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        Vector2 filledAt, emptyAt;  // fractions of the image
    };
    // The sample points lie well inside the filled and the empty part. A quarter turn clockwise
    // from the top covers the upper-right quadrant, so (0.75, 0.75) is filled and (0.25, 0.75) is
    // not; three quarters leave just that upper-left quadrant empty.
    const Case cases[] = {
        {"horizontal from the left, half", FillMethod::Horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"horizontal from the right, half", FillMethod::Horizontal, 1, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {"vertical from the bottom, a quarter", FillMethod::Vertical, 0, 0.25f, {0.5f, 0.1f}, {0.5f, 0.4f}},
        {"radial from the top, clockwise, a quarter", FillMethod::Radial360, 2, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {"radial from the top, clockwise, three quarters", FillMethod::Radial360, 2, 0.75f, {0.25f, 0.25f},
         {0.25f, 0.75f}},
    };
    MakeCamera();
    RectTransform* rt = MakeUi("Bar", {0.5f, 0.5f}, {800, 800});  // 80 x 80 pixels, centred
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = Color::Red();
    img->imageType = ImageType::Filled;
    // The same image is changed from case to case without a new world, so the test also shows that
    // new fill settings take effect at the next draw.
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        img->fillClockwise = true;
        Draw();
        // The image starts at column 54 - 40 = 14 and row 96 - 40 = 56. The fraction (0.25, 0.5)
        // is 20 and 40 pixels further, at (34, 96).
        auto at = [&](Vector2 f) { return Pixel(kW / 2 - 40 + static_cast<int>(f.x * 80), kH / 2 - 40 + static_cast<int>(f.y * 80)); };
        EXPECT_TRUE(Near(at(c.filledAt), {255, 0, 0})) << c.what << ": filled part " << at(c.filledAt);
        EXPECT_TRUE(Near(at(c.emptyAt), Bytes(kBackground))) << c.what << ": empty part " << at(c.emptyAt);
    }
}

TEST_F(SceneRendererTest, LabelDrawsItsTextInsideItsRectangle) {
    MakeCamera();
    RectTransform* rt = MakeUi("Gold", {0.5f, 0.5f}, {800, 300});  // 80 x 30 pixels, centred
    auto* label = rt->gameObject()->AddComponent<TextLabel>();
    label->fontSize = 150;  // 15 pixels
    label->color = Color::White();
    Draw();
    Rgb bg = Bytes(kBackground);
    // Also proves that the bare background counts as 0, which the ink counts below build on.
    EXPECT_EQ(CountNotBackground(0, 0, kW, kH, bg), 0) << "an empty label draws nothing";

    label->text = "1.5K";
    Draw();
    int inside = CountNotBackground(kW / 2 - 40, kH / 2 - 15, kW / 2 + 40, kH / 2 + 15, bg);
    EXPECT_GT(inside, 40) << "the glyphs cover some pixels";
    // The whole frame includes the rectangle, so equal counts mean that no ink lies outside it.
    EXPECT_EQ(CountNotBackground(0, 0, kW, kH, bg), inside) << "nothing outside the label's rectangle";
    // centred: about as much ink on either side of the middle
    int left = CountNotBackground(kW / 2 - 40, 0, kW / 2, kH, bg), right = CountNotBackground(kW / 2, 0, kW / 2 + 40, kH, bg);
    // The halves needn't match exactly, since the glyphs differ in shape; text pushed to one side
    // would make the difference far larger than a third.
    EXPECT_LT(std::abs(left - right), inside / 3) << "left " << left << ", right " << right;
}

TEST_F(SceneRendererTest, RawImageShowsWhatARenderTextureCameraSees) {
    RenderTexture target(32, 32);
    // the snapshot rig: a camera drawing only layer 31 into the texture, the model on that layer
    GameObject* rig = h().world().CreateGameObject("SnapshotCamera");
    rig->transform()->SetPosition({100, 0, -3});
    auto* snap = rig->AddComponent<Camera>();
    // The two cameras split the layers: this one draws layer 31 alone and the main one everything
    // else. The model can therefore reach the screen through the texture but not directly.
    snap->cullingMask = 1 << 31;
    snap->clearFlags = Camera::ClearFlags::SolidColor;
    snap->backgroundColor = Color::Black();
    snap->targetTexture = &target;
    MakeCube(NewMaterial(Color::Blue()), {100, 0, 0}, 31);
    MakeCamera(~(1 << 31));
    RectTransform* rt = MakeUi("Snapshot", {0, 0}, {400, 400});  // 40 x 40 pixels, lower-left
    rt->gameObject()->AddComponent<RawImage>()->texture = &target;
    // One call draws both cameras, so the texture has to be finished before the raw image on the
    // canvas shows it.
    Draw();
    EXPECT_TRUE(Near(Pixel(20, 20), {0, 0, 255})) << "the model in the middle of the picture " << Pixel(20, 20);
    // Black here tells the picture's own clear colour from the main camera's background, which
    // would show if the raw image were missing.
    EXPECT_TRUE(Near(Pixel(1, 1), {0, 0, 0})) << "the snapshot's own background " << Pixel(1, 1);
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), Bytes(kBackground))) << "the main camera does not see layer 31";
}

TEST_F(SceneRendererTest, ChangedTexturePixelsAreUploadedAgain) {
    MakeCamera();
    Texture2D tex;
    tex.width = tex.height = 2;
    // 2 x 2 pixels of four bytes, all 255: opaque white.
    tex.pixels.assign(16, 255);
    std::unique_ptr<Sprite> sprite = Sprite::WholeTexture(&tex);
    RectTransform* rt = MakeUi("Face", {0.5f, 0.5f}, {400, 400});
    rt->gameObject()->AddComponent<Image>()->sprite = sprite.get();
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 255, 255}));
    // Zeroes the second byte of each pixel, the green one, and leaves version alone. The renderer
    // goes by version rather than by the contents, so code that edits pixels in place has to raise
    // it to have them shown.
    for (size_t i = 0; i < tex.pixels.size(); i += 4) tex.pixels[i + 1] = 0;  // magenta
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 255, 255})) << "unchanged version: the upload is reused";
    ++tex.version;
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 255})) << Pixel(kW / 2, kH / 2);
}

TEST_F(SceneRendererTest, EditedMeshIsUploadedAgainWhenItsVersionChanges) {
    MakeCamera();
    const Mesh* cubeMesh = Mesh::Builtin("Cube");
    // Mesh::Builtin hands out a const mesh, so the test copies its arrays into one of its own that
    // it may change.
    Mesh mesh;
    mesh.vertices = cubeMesh->vertices;
    mesh.normals = cubeMesh->normals;
    mesh.uvs = cubeMesh->uvs;
    mesh.indices = cubeMesh->indices;
    GameObject* cube = MakeCube(NewMaterial(Color::Red()));
    cube->GetComponent<MeshFilter>()->mesh = &mesh;
    Draw();
    // An ASSERT, because the check after the edit compares with this picture: if the cube weren't
    // there at first, its staying would mean nothing.
    ASSERT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 0}));
    // Shifts the vertices and not the object, so the transform stays as it was and the picture can
    // change through a new upload alone.
    for (Vector3& v : mesh.vertices) v.x += 100;  // moved out of the picture, in place
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 0})) << "unchanged version: the upload is reused";
    ++mesh.version;
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), Bytes(kBackground))) << Pixel(kW / 2, kH / 2);
}

TEST_F(SceneRendererTest, EveryMaterialSlotDrawsTheMeshInSlotOrder) {
    MakeCamera();
    GameObject* cube = MakeCube(NewMaterial(Color::Red()));
    auto* r = cube->GetComponent<MeshRenderer>();
    // Replaces the slot list that MakeCube filled. Both slots draw the same triangles at the same
    // depth, so the later one has to win where depths are equal.
    r->SetSharedMaterials({NewMaterial(Color::Red()), NewMaterial(Color::Blue())});
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {0, 0, 255})) << "the second slot lies over the first " << Pixel(kW / 2, kH / 2);
    // Alpha 0 adds nothing when blended. Had the slot been drawn as opaque, the cube would come
    // out red instead of green.
    Material* clear = NewMaterial({1, 0, 0, 0}, "Unlit/Transparent");
    r->SetSharedMaterials({NewMaterial(Color::Green()), clear});
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {0, 255, 0})) << "a clear slot shows what is below " << Pixel(kW / 2, kH / 2);
}

TEST_F(SceneRendererTest, DebugLinesShowForTheirDurationInDebugBuilds) {
    MakeCamera();
    Debug::DrawLine({-2, 0, 0}, {2, 0, 0}, Color::Yellow(), 1.f);
    Rgb bg = Bytes(kBackground);
    Draw();
    // Looks at the four rows around the middle, 94 to 97, which hold 432 pixels. More than 54 have
    // to differ, so a line one pixel thick passes if it spans over half the width.
    EXPECT_GT(CountNotBackground(0, kH / 2 - 2, kW, kH / 2 + 2, bg), kW / 2) << "a horizontal line across the middle";
    h().Seconds(0.5);
    Draw();
    EXPECT_GT(CountNotBackground(0, kH / 2 - 2, kW, kH / 2 + 2, bg), kW / 2) << "still there after half its time";
    // Makes 0.5 + 0.6 = 1.1 seconds in all, just past the line's duration of 1.
    h().Seconds(0.6);
    Draw();
    EXPECT_EQ(CountNotBackground(0, 0, kW, kH, bg), 0) << "gone once its second has passed";
}

TEST_F(SceneRendererTest, ScreenshotWritesTheFrameAsAnOpaquePng) {
    MakeCamera()->backgroundColor = Color(0, 0, 1, 0);  // a clear alpha is still shown opaque
    MakeCube(NewMaterial(Color::Red()));
    Draw();
    std::string file = h().TempFolder() + "/shot.png";
    ASSERT_TRUE(renderer_->Screenshot(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Texture2D back;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(bytes, back, error)) << error;
    EXPECT_EQ(back.width, kW);
    EXPECT_EQ(back.height, kH);
    // The offset assumes rows of kW pixels, which the width check above covers. PNG is lossless,
    // so the red can be compared exactly rather than through Near.
    const uint8_t* centre = &back.pixels[(static_cast<size_t>(kH / 2) * kW + kW / 2) * 4];
    EXPECT_EQ(centre[0], 255);
    // The first pixel lies in a corner, away from the cube, where the camera cleared with alpha 0;
    // its alpha byte has to be 255 in the file all the same.
    EXPECT_EQ(back.pixels[3], 255) << "opaque";
    // The folder doesn't exist, so the failure has to come back as false.
    EXPECT_FALSE(renderer_->Screenshot(h().TempFolder() + "/no/such/folder/shot.png"));
}

TEST_F(SceneRendererTest, AScaledSceneIsDrawnAtFewerPixelsWithTheUiAtTheOutputsOwn) {
    if (renderer_->edgeSmoothing() != SceneRenderer::EdgeSmoothing::PostPass)
        GTEST_SKIP() << "the scene is scaled only where the post pass smooths";
    MakeCamera();
    MakeCube(NewMaterial(Color::Red()));
    // 21 x 31 pixels at the top-right: its inner edges fall between the scaled scene's pixels
    RectTransform* rt = MakeUi("Badge", {1, 1}, {210, 310});
    rt->gameObject()->AddComponent<Image>()->color = Color::Green();
    // At half scale the scene is drawn at 54 x 96 and enlarged to the output's 108 x 192.
    renderer_->SetSceneScale(0.5f);
    Draw();
    // Set back right after the draw, before an ASSERT can end the test, because the renderer is
    // shared with the rest of the suite. The stats below still describe the half-size frame, since
    // nothing has been drawn since.
    renderer_->SetSceneScale(0);
    EXPECT_EQ(renderer_->stats().sceneWidth, kW / 2);
    EXPECT_EQ(renderer_->stats().sceneHeight, kH / 2);
    ASSERT_EQ(frame_.width, kW);
    ASSERT_EQ(frame_.height, kH);
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 0})) << "the cube, scaled up: " << Pixel(kW / 2, kH / 2);
    EXPECT_TRUE(Near(Pixel(2, 2), Bytes(kBackground))) << Pixel(2, 2);
    // the UI keeps its own pixels: a sharp edge on the output's grid
    EXPECT_TRUE(Near(Pixel(kW - 21, kH - 2), {0, 255, 0}, 2)) << "its leftmost column: " << Pixel(kW - 21, kH - 2);
    // The badge covers columns 87 to 107 and rows 161 to 191. One pixel of the scaled scene would
    // cover columns 86 and 87 together, and rows 160 and 161, so a UI drawn at that size couldn't
    // have green in one and background in the other.
    EXPECT_TRUE(Near(Pixel(kW - 22, kH - 2), Bytes(kBackground), 2)) << "left of it: " << Pixel(kW - 22, kH - 2);
    EXPECT_TRUE(Near(Pixel(kW - 2, kH - 31), {0, 255, 0}, 2)) << "its lowest row: " << Pixel(kW - 2, kH - 31);
    EXPECT_TRUE(Near(Pixel(kW - 2, kH - 32), Bytes(kBackground), 2)) << "below it: " << Pixel(kW - 2, kH - 32);
    // unscaled again at the next frame
    Draw();
    // A scale of 0 has put the scene back to the output's full width.
    EXPECT_EQ(renderer_->stats().sceneWidth, kW);
}
