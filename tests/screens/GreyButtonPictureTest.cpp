// What the player sees of an upgrade button: drawn offscreen from the real upgrade screen, the
// button reads grey while the purse cannot pay it and in its own colour once it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/GameManager.h"
#include "platform/object/GameObject.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/GameWindow.h"
#include "screens/MainMenuPanel.h"
#include "screens/UpgradePanel.h"
#include "support/Harness.h"

namespace {
constexpr int kW = 270, kH = 480;  // a quarter of the reference resolution

struct Rgb {
    int r, g, b;
    int Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class GreyButtonPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        if (window.Open(o)) renderer = std::make_unique<SceneRenderer>();
        if (!renderer || !renderer->ok()) GTEST_SKIP() << "no OpenGL 3.3 context offscreen; the picture is not tested";
        h.world().input().screenSize = {kW, kH};
        ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
        h.Frames(2);
        h.Click(Centre(MainMenuPanel::Instance()->tapToStartButton.Get()));
        up = UpgradePanel::Instance();
        ASSERT_NE(up, nullptr);
        h.Seconds(0.5);
    }

    static Vector2 Centre(GameObject* go) {
        Rect r = static_cast<RectTransform*>(go->transform())->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A pixel of the button's own face: near its left edge, half-way up, clear of icon and labels.
    Rgb Face(Button* b) {
        Rect r = static_cast<RectTransform*>(b->transform())->ScreenRect();
        int x = static_cast<int>(r.x + r.width * 0.04f), y = static_cast<int>(r.y + r.height * 0.5f);
        const uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    void Draw(int gold) {
        GameManager* gm = GameManager::Instance();
        gm->gold = gold;
        gm->GameMangerGoldUpdate(0);
        up->RefreshAllBtnActiveWithMoney();
        renderer->Draw(h.world(), kW, kH);
        ASSERT_TRUE(renderer->ReadPixels(frame));
    }

    GameWindow window;
    std::unique_ptr<SceneRenderer> renderer;
    Harness h;
    UpgradePanel* up = nullptr;
    Texture2D frame;
};

TEST_F(GreyButtonPictureTest, AButtonThePurseCannotPayIsDrawnGreyAndInColourOnceItCan) {
    // Hair costs 20 and grow speed 19: with 19 gold they stand side by side, one of each.
    Draw(19);
    ASSERT_FALSE(up->addhair_btn->interactable);
    ASSERT_TRUE(up->growSpeed_btn->interactable);
    const Rgb greyed = Face(up->addhair_btn.Get()), clickable = Face(up->growSpeed_btn.Get());
    EXPECT_LE(greyed.Spread(), 8) << "greyed hair button " << greyed << " is not grey";
    EXPECT_GE(clickable.Spread(), 60) << "clickable grow-speed button " << clickable << " has lost its colour";

    Draw(20);
    ASSERT_TRUE(up->addhair_btn->interactable);
    const Rgb bought = Face(up->addhair_btn.Get());
    EXPECT_GE(bought.Spread(), 60) << "affordable hair button " << bought;
    EXPECT_GT(std::abs(bought.b - greyed.b) + std::abs(bought.r - greyed.r), 60)
        << "greyed " << greyed << " and clickable " << bought << " look alike";
}
}  // namespace
