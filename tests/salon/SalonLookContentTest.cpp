// The salon's generated look as a player meets it: real pictures where icons and faces show, and
// camera framings that keep every shown seat whole between the buttons (the upgrade screen's and the
// start menu's) and the gold counter and the menu's title, in portrait and landscape windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/base/App.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Matrix4.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {
// The tests load templates and textures straight from the asset folder and inspect them without
// running a frame. Paths inside a template are resolved by Find, and what is found is measured:
// colours, alpha shares, or positions projected through the level's camera. Loaded resources
// outlive a single test unless released, so each one ends by unloading them.
struct SalonLookContent : ::testing::Test {
    Harness h;
    void SetUp() override {
        App::SetAssetFolder(SALON_ASSET_DIR);
        Resources::SetRoot("");
    }
    void TearDown() override { Resources::UnloadAll(); }
};

// Counts the different RGB values among pixels with alpha above 16, so colour hidden in nearly
// clear pixels does not count. Pixels are four bytes, red, green, blue, alpha; the first three are
// packed into one number, so (255, 128, 0) becomes 0xFF8000. An empty texture gives 0.
int DistinctColours(const Texture2D& t) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < t.pixels.size(); i += 4)
        if (t.pixels[i + 3] > 16)
            seen.insert(t.pixels[i] << 16 | t.pixels[i + 1] << 8 | t.pixels[i + 2]);
    return static_cast<int>(seen.size());
}

// A missing path is recorded as a failure but null is still returned, since EXPECT does not stop
// the test. A caller that wants to go on has to check the result.
const Transform* Find(const GameObject* root, const char* path) {
    const Transform* t = root->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
}
}  // namespace

TEST_F(SalonLookContent, EveryIconAndCoinOfTheUpgradeScreenIsAPicture) {
    GameObject* panel = Resources::LoadTemplate("Templates/UI/UpgradePanel");
    ASSERT_NE(panel, nullptr);
    int pictures = 0;
    for (const char* path : {"Gold/Coin", "Hair/Icon", "Hair/Money/Coin", "GrowSpeed/Icon", "GrowSpeed/Money/Coin",
                             "Income/Icon", "Income/Money/Coin", "NewGuest/Icon", "NewGuest/Money/Coin"}) {
        const Transform* t = Find(panel, path);
        // Find has already reported the missing path; skipping it lets the other icons be checked,
        // and the count at the end falls short of nine.
        if (!t) continue;
        const Image* img = t->gameObject()->GetComponent<Image>();
        ASSERT_NE(img, nullptr) << path;
        const Sprite* sprite = img->sprite.Get();
        ASSERT_TRUE(sprite && sprite->texture.Get()) << path << ": a flat square stands in for a picture";
        // A plain square or a drawing in a few flat tones stays at or below 40 colours and fails.
        EXPECT_GT(DistinctColours(*sprite->texture.Get()), 40) << path;
        ++pictures;
    }
    EXPECT_EQ(pictures, 9);
}

TEST_F(SalonLookContent, FacePicturesAreFeaturesToLieOnTheSkin) {
    for (const char* name : {"FaceStage1A", "FaceStage1B", "FaceStage2A", "FaceStage2B", "FaceStage3A", "FaceStage3B",
                             "FaceStage4", "FaceHaircut", "Glasses"}) {
        const Texture2D* t = Resources::Load<Texture2D>(std::string("Textures/Salon/") + name);
        ASSERT_NE(t, nullptr) << name;
        size_t shown = 0, opaque = 0, partial = 0, all = t->pixels.size() / 4;
        for (size_t i = 3; i < t->pixels.size(); i += 4) {
            uint8_t a = t->pixels[i];
            shown += a > 128;
            opaque += a == 255;
            partial += a > 0 && a < 255;
        }
        EXPECT_GT(shown, all / 50) << name << ": eyes and mouth show";
        EXPECT_LT(shown, all * 6 / 10) << name << ": the emoji's own face is keyed out";
        EXPECT_GE(partial * 10, opaque) << name << ": soft edges, not a jagged sticker";
        // a face is drawn some 120 pixels wide on a 1080 x 1920 screen with one guest: at twice
        // that, it is never magnified and keeps sharp edges
        if (std::string(name) != "Glasses") {
            EXPECT_GE(std::min(t->width, t->height), 256) << name;
        }
    }
}

TEST_F(SalonLookContent, FramingsKeepEveryShownSeatBetweenTheButtonsAndTheCounter) {
    GameObject* level = Resources::LoadTemplate("Templates/Salon/SalonFloor");
    GameObject* panel = Resources::LoadTemplate("Templates/UI/UpgradePanel");
    GameObject* menu = Resources::LoadTemplate("Templates/UI/MainMenu");
    ASSERT_TRUE(level && panel && menu);
    const Camera* cam = Find(level, "Main Camera")->gameObject()->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // The screen bands, in fractions of the height (the canvas matches the height): the top of the
    // highest button and the bottom of the gold counter, and the same of the start menu's button
    // and title, which show over the saved guests' framing before the first tap.
    auto rectOf = [&](const GameObject* root, const char* path) {
        return dynamic_cast<const RectTransform*>(Find(root, path));
    };
    const RectTransform *guestBtn = rectOf(panel, "NewGuest"), *hairBtn = rectOf(panel, "Hair"),
                        *gold = rectOf(panel, "Gold"), *start = rectOf(menu, "Content/TapToStart"),
                        *title = rectOf(menu, "Content/Title");
    ASSERT_TRUE(guestBtn && hairBtn && gold && start && title);
    // an edge of a rectangle anchored at one point, in reference units from the bottom
    auto edge = [](const RectTransform* r, float side) {
        return r->anchorMin.y * 1920.f + r->anchoredPosition().y + side * r->sizeDelta.y / 2;
    };
    float buttonsTop = std::max({edge(guestBtn, 1), edge(hairBtn, 1), edge(start, 1)}) / 1920.f;
    float counterBottom = std::min(edge(gold, -1), edge(title, -1)) / 1920.f;

    const GameObject* seat = Resources::LoadTemplate("Templates/Salon/Seat");
    ASSERT_NE(seat, nullptr);
    Vector3 scissors = Find(seat, "Customer/Scissor")->localPosition();
    Vector3 reward = Find(seat, "Customer/GoldHUDRoot")->localPosition() + Vector3{0, 1.f, 0};  // its peak

    struct Size {
        int w, h;
    };
    for (Size s : {Size{540, 960}, Size{1080, 1920}, Size{720, 1280}, Size{1280, 720}}) {
        for (int n = 1; n <= 4; ++n) {
            const Transform* point = Find(level, ("CameraPoints/Guests" + std::to_string(n)).c_str());
            Matrix4 vp = Matrix4::Perspective(cam->fieldOfView, float(s.w) / float(s.h), cam->nearClipPlane, cam->farClipPlane) *
                         Matrix4::View(point->localPosition(), point->localRotation());
            auto screen = [&](Vector3 p) {  // fractions of the window, origin bottom-left
                float x = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
                float y = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
                float w = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
                return Vector2{(x / w + 1) / 2, (y / w + 1) / 2};
            };
            for (int k = 0; k < n; ++k) {
                Vector3 at = Find(level, ("Seats/Seat" + std::to_string(k + 1)).c_str())->localPosition();
                std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + ", " + std::to_string(n) +
                                   " guests, seat " + std::to_string(k + 1);
                // the chair and guest from the floor to the hair's tips, the feet in front
                for (Vector3 corner : {Vector3{-0.65f, 0, -0.85f}, Vector3{0.65f, 0, -0.85f}, Vector3{-0.65f, 3.3f, 0.6f},
                                       Vector3{0.65f, 3.3f, 0.6f}, scissors + Vector3{0.45f, 0.3f, 0}}) {
                    Vector2 p = screen(at + corner);
                    EXPECT_GT(p.x, 0.02f) << what;
                    EXPECT_LT(p.x, 0.98f) << what;
                    EXPECT_GT(p.y, buttonsTop) << what << ": behind the buttons";
                    EXPECT_LT(p.y, counterBottom) << what << ": under the gold counter or the title";
                }
                Vector2 peak = screen(at + reward + Vector3{0, 0.2f, 0});
                EXPECT_LT(peak.y, counterBottom) << what << ": the floating reward reaches the counter";
            }
        }
    }
}
