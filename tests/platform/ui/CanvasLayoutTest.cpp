// Rectangles on the screen: anchors, pivots, sizes and the canvas scaling to the screen.
#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {
// The cast gives null for an object whose transform is not a rectangle. Most callers below
// dereference the result at once, so they pass objects created with the rectangle flag set to
// true.
RectTransform* Rt(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}
}  // namespace

TEST(CanvasLayout, ScreenRectFollowsAnchorsPivotAndCanvasScale) {
    struct Case {
        const char* what;
        Vector2 screen;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect want;
    };
    // Each rectangle is the anchor span times the canvas size plus sizeDelta, placed so that its
    // pivot sits on the anchor point plus the offset, with y growing upwards. The offset case puts
    // the pivot at (640, 910), and half of 200 x 100 back from it is (540, 860). On the square
    // screen the scale is sqrt(1 * 0.5625) = 0.75, so the offset of 100 becomes 75 and the size
    // 150.
    const Case cases[] = {
        {"centred at the reference size", {1080, 1920}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0},
         {440, 910, 200, 100}},
        {"offset from the centre", {1080, 1920}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {100, -50},
         {540, 860, 200, 100}},
        {"corner anchor, corner pivot", {1080, 1920}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {10, 20}, {10, 20, 100, 100}},
        {"stretched with a margin", {1080, 1920}, {0, 0}, {1, 1}, {.5f, .5f}, {-100, -100}, {0, 0},
         {50, 50, 980, 1820}},
        {"top edge strip", {1080, 1920}, {0, 1}, {1, 1}, {.5f, 1}, {0, 200}, {0, 0}, {0, 1720, 1080, 200}},
        {"half-size screen scales by 0.5", {540, 960}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {100, 0},
         {270, 455, 100, 50}},
        // 1080 x 1080: width ratio 1, height ratio 0.5625, log average 0.75
        {"square screen blends width and height", {1080, 1080}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 200},
         {100, 0}, {540, 465, 150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // No frame is run in this loop, so ScreenRect has to give the right answer straight after
        // the fields are set.
        h.world().input().screenSize = c.screen;
        GameObject* canvas = h.world().CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* w = canvas->CreateChild("W", true);
        RectTransform* rt = Rt(w);
        ASSERT_NE(rt, nullptr);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt->ScreenRect(), c.want);
    }
}

TEST(CanvasLayout, NestedRectanglesComposeScaleAndSurviveInstantiation) {
    Harness h;
    GameObject* canvas = h.world().CreateGameObject("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    auto tpl = GameObject::CreateTemplate("Panel", true);
    Rt(tpl.get())->sizeDelta = {400, 400};
    Rt(tpl.get())->SetLocalScale({2, 2, 1});
    GameObject* child = tpl->CreateChild("Child", true);
    Rt(child)->anchorMin = Rt(child)->anchorMax = {1, 1};  // the parent's top-right corner
    Rt(child)->sizeDelta = {50, 50};
    Rt(child)->SetAnchoredPosition({-25, -25});

    GameObject* panel = h.world().Instantiate(*tpl, canvas->transform());
    GameObject* copy = panel->transform()->Find("Child")->gameObject();
    ASSERT_NE(Rt(copy), nullptr) << "a copied UI element keeps its rectangle transform";
    // panel: 800 x 800 pixels centred; child: 100 x 100 pixels inside its top-right corner
    ExpectRect(Rt(panel)->ScreenRect(), {140, 560, 800, 800});
    // The panel's top-right corner is (940, 1360). Its scale of 2 turns the offset of -25 into -50
    // and the size of 50 into 100, so the child's centre is (890, 1310).
    ExpectRect(Rt(copy)->ScreenRect(), {840, 1260, 100, 100});
    // The local rectangle is measured from the pivot in the element's own units, so neither scale
    // nor position shows in it.
    ExpectRect(Rt(copy)->rect(), {-25, -25, 50, 50});
    Vector2 local;
    // This screen point is the child's pivot, which must map back to the local origin.
    ASSERT_TRUE(Rt(copy)->ScreenPointToLocalPoint({890, 1310}, local));
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
}

TEST(CanvasLayout, WorldSpaceCanvasHasItsOwnSizeAndNoScreenRect) {
    Harness h;
    GameObject* canvas = h.world().CreateGameObject("Label", nullptr, true);
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    Rt(canvas)->sizeDelta = {300, 80};
    GameObject* text = canvas->CreateChild("Text", true);
    Rt(text)->anchorMin = {0, 0};
    Rt(text)->anchorMax = {1, 1};
    Rt(text)->sizeDelta = {0, 0};
    // The stretched text takes its 300 x 80 from the canvas's own sizeDelta and not from the
    // screen; the centred pivot puts the origin in the middle.
    ExpectRect(Rt(text)->rect(), {-150, -40, 300, 80});
    EXPECT_EQ(Rt(text)->ScreenRect(), Rect{});
    EXPECT_FALSE(Rt(text)->ContainsScreenPoint({540, 960}));
}
