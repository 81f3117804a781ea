// The drawing area: dragging over it appends one scene point per frame (the hit moved 0.01 toward
// the camera, the origin over empty space) until the pointer leaves it; its conversions between UI,
// screen and world positions.
#include <gtest/gtest.h>

#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "salon/DrawArea.h"
#include "support/Harness.h"

namespace {
// The harness screen is the 1080 x 1920 reference: one canvas unit is one pixel.
class DrawAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* camObj = h.world().CreateGameObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform()->SetPosition({0, 0, -10});
        cam = camObj->AddComponent<Camera>();
        canvas = h.world().CreateGameObject("UI", nullptr, true);
        canvas->AddComponent<Canvas>();
        // the area: 600 x 400 at the screen's centre, its line a child
        GameObject* go = canvas->CreateChild("DrawArea", true);
        dynamic_cast<RectTransform*>(go->transform())->sizeDelta = {600, 400};
        go->AddComponent<Image>();
        line = go->CreateChild("Line")->AddComponent<LineRenderer>();
        area = go->AddComponent<DrawArea>();
        h.Frames(1);
    }
    GameObject* Board(float halfWidth) {
        GameObject* b = h.world().CreateGameObject("Board");
        b->transform()->SetPosition({0, 0, 2});
        b->AddComponent<BoxCollider>()->SetSize({halfWidth * 2, 100, 1});
        return b;
    }
    void Move(Vector2 p) { h.world().input().QueuePointerMove(p); }

    Harness h;
    Camera* cam = nullptr;
    GameObject* canvas = nullptr;
    LineRenderer* line = nullptr;
    DrawArea* area = nullptr;
    static constexpr Vector2 kCentre{540, 960};
};

TEST_F(DrawAreaTest, DraggingAppendsOnePointAFrameUntilThePointerLeaves) {
    Board(100);
    h.Press(kCentre);
    h.Frames(10);
    EXPECT_TRUE(area->isDragging());
    EXPECT_EQ(line->positionCount(), 10) << "the press frame draws too";
    const Vector3 p = line->GetPosition(9);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_NEAR(p.z, 1.5f - 0.01f, 1e-4) << "the hit on the board's near face, moved toward the camera";

    Move({kCentre.x + 200, kCentre.y});  // still inside: the line follows
    h.Frames(1);
    EXPECT_EQ(line->positionCount(), 11);
    EXPECT_GT(line->GetPosition(10).x, 0.5f);

    Move({kCentre.x, kCentre.y + 400});  // out of the area, the pointer still down
    h.Frames(5);
    EXPECT_FALSE(area->isDragging());
    EXPECT_EQ(line->positionCount(), 11) << "the exit comes before the frame's step: the move out draws nothing";
}

TEST_F(DrawAreaTest, EmptySpaceGivesTheOriginAndReleasingEndsTheDrawing) {
    h.Press(kCentre);  // no board: nothing to hit
    h.Frames(3);
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(2), (Vector3{0, 0, 0}));
    h.Release(kCentre);
    h.Frames(3);
    EXPECT_FALSE(area->isDragging()) << "lifting the pointer leaves the area";
    EXPECT_EQ(line->positionCount(), 3);
}

TEST_F(DrawAreaTest, WorldToUiOffsetsByHalfTheScreenAndThePivot) {
    GameObject* world = h.world().CreateGameObject("Target");
    world->transform()->SetPosition({0, 0, 0});  // on the camera's axis: the screen's centre
    GameObject* ui = canvas->CreateChild("Label", true);
    auto* rt = dynamic_cast<RectTransform*>(ui->transform());
    rt->sizeDelta = {200, 100};
    struct Case {
        Vector2 pivot;
        Vector3 offset;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0, 0}},  {{1, 1}, {100, 50, 0}}, {{0, 0}, {-100, -50, 0}},
        {{1, 0}, {100, -50, 0}},    {{0.25f, 1}, {0, 50, 0}},
    };
    for (const Case& c : cases) {
        rt->pivot = c.pivot;
        Vector3 got = area->GetWorldToUIPos(world, ui);
        EXPECT_NEAR(got.x, c.offset.x, 1e-3) << c.pivot.x << "," << c.pivot.y;
        EXPECT_NEAR(got.y, c.offset.y, 1e-3) << c.pivot.x << "," << c.pivot.y;
        EXPECT_EQ(got.z, 0);
    }
}

TEST_F(DrawAreaTest, UiToWorldTakesTheDepthBetweenCameraAndArea) {
    // the area's own world z: the canvas's; the camera is 10 in front of it
    Vector3 w = area->GetUIToWordPos(area->gameObject());
    Vector3 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, 540, 0.5);
    EXPECT_NEAR(back.y, 960, 0.5);
    EXPECT_NEAR(back.z, std::fabs(-10 - area->transform()->position().z), 1e-3);
}

TEST_F(DrawAreaTest, TouchInsideIsStrict) {
    // centred where the camera sees the area's local position, 600 x 400 units
    const Vector3 c = area->GetUIToScreenPos(area->transform());
    struct Case {
        Vector3 at;
        bool inside;
    };
    const Case cases[] = {
        {c, true},
        {{c.x + 299, c.y, 0}, true},
        {{c.x + 300, c.y, 0}, false},
        {{c.x, c.y - 200, 0}, false},
        {{c.x - 299, c.y + 199, 0}, true},
    };
    for (const Case& k : cases) EXPECT_EQ(area->IsTouchInUI(k.at), k.inside) << k.at.x - c.x << "," << k.at.y - c.y;
}
}  // namespace
