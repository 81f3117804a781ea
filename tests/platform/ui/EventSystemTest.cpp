// Pointer events through the event system: who is topmost, what canvas groups let through, which
// object receives press, release, enter, exit and click, and buttons calling operations by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/object/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {
// Shared by every probe in the order the calls arrive, so a test can compare whole sequences
// across objects. It outlives each test, which is why SetUp empties it.
std::vector<std::string> g_events;

class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
    SALON_TYPE(PointerProbe)
public:
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }

private:
    // Entries read as object name, dot, event, for example "Card.down", so objects in one test
    // need different names to be told apart.
    void Note(const char* e) { g_events.push_back(gameObject()->name + "." + e); }
};

// Stands in for a faulty handler: the exception leaves OnPointerDown, and the event system has to
// catch it.
class ThrowingPress : public Component, public IPointerDownHandler {
    SALON_TYPE(ThrowingPress)
public:
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("boom"); }
};

class ActionTarget : public Component {
    SALON_TYPE(ActionTarget)
public:
    int pressed = 0;
    void OnTapToStartPressed() { ++pressed; }
};

class FrameCounter : public Component {
    SALON_TYPE(FrameCounter)
public:
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

SALON_REGISTER_AS(PointerProbe, Component, "UiTestPointerProbe") {}
SALON_REGISTER_AS(ThrowingPress, Component, "UiTestThrowingPress") {}
// A button entry finds the operation by this string, so it has to match the text that the tests
// below put into EventListEntry::method; the compiler does not check that.
SALON_REGISTER_AS(ActionTarget, Component, "UiTestActionTarget") {
    t.Method("OnTapToStartPressed", &ActionTarget::OnTapToStartPressed);
}
SALON_REGISTER_AS(FrameCounter, Component, "UiTestFrameCounter") {}

namespace {
// A portrait canvas at the reference resolution: one canvas unit is one pixel, the centre is
// (540, 960).
class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* c = h.world().CreateGameObject(name, nullptr, true);
        c->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return c;
    }
    // An image of `size` whose centre is `offset` from the parent's centre.
    GameObject* Widget(GameObject* parent, const std::string& name, Vector2 offset, Vector2 size) {
        // The true flag asks for a rectangle transform. Without it the cast below would give null,
        // and the next line would dereference it.
        GameObject* w = parent->CreateChild(name, true);
        auto* rt = dynamic_cast<RectTransform*>(w->transform());
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(offset);
        // The image is what the hit test finds; the tests below switch it off, or clear its
        // raycastTarget, to let the pointer through.
        w->AddComponent<Image>();
        return w;
    }
    GameObject* FullScreen(GameObject* parent, const std::string& name) {
        // With the anchors at opposite corners, sizeDelta is added to the parent's size, so zero
        // means an exact fit. The result fills its parent, which is the whole screen only when the
        // parent covers it.
        GameObject* w = Widget(parent, name, {0, 0}, {0, 0});
        auto* rt = dynamic_cast<RectTransform*>(w->transform());
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        return w;
    }
    // Turns a miss into "none", so that a failed comparison prints a name instead of dereferencing
    // null.
    std::string TopAt(Vector2 p) {
        GameObject* go = EventSystem::current()->RaycastTopmost(p);
        return go ? go->name : "none";
    }
    // Only queues the move; the event system sees it in the next frame, so h.Frames has to follow
    // before anything is checked.
    void Move(Vector2 p) { h.world().input().QueuePointerMove(p); }

    Harness h;
    static constexpr Vector2 centre{540, 960};
};

TEST_F(EventSystemTest, TopmostIsHighestSortingOrderThenLatestInHierarchy) {
    GameObject* a = MakeCanvas("A", 0);
    FullScreen(a, "Back");
    GameObject* front = Widget(a, "Front", {0, 0}, {200, 200});
    GameObject* child = Widget(front, "Child", {0, 0}, {100, 100});
    Widget(MakeCanvas("B", 5), "Overlay", {300, 0}, {200, 200});
    Widget(MakeCanvas("C", -1), "Under", {-300, 0}, {200, 200});  // later in the scene, lower order

    struct Case {
        Vector2 at;
        const char* top;
    };
    // In x, Child covers 490 to 590 and Front 440 to 640, so 620 is past the child but still on
    // Front. Overlay covers 740 to 940 and Under 140 to 340, both away from Front, so those two
    // points test sorting order against Back alone.
    const Case cases[] = {
        {centre, "Child"},               // a child lies over its parent
        {{620, 960}, "Front"},           // later sibling over the full-screen back
        {{840, 960}, "Overlay"},         // higher sorting order wins
        {{240, 960}, "Back"},            // lower sorting order loses though later
        {{10, 10}, "Back"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopAt(c.at), c.top) << c.at.x << "," << c.at.y;

    child->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(TopAt(centre), "Front") << "a widget that is not a raycast target lets the pointer through";
    // Each remaining widget over the back is taken out in a different way: the child by
    // deactivating its object, Front by disabling only its image.
    child->SetActive(false);
    front->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(TopAt(centre), "Back");
}

// Layouts are worked out only on the way to a widget that is tested: a target deep below elements
// that take nothing (moved and scaled on the way) sits where its parents put it, and a branch
// without rectangles on the canvas takes nothing and leaves the order of the rest as it was.
TEST_F(EventSystemTest, DeepTargetsSitWhereTheirParentsPutThemAndPlainBranchesTakeNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    FullScreen(canvas, "Back");
    GameObject* panel = Widget(canvas, "Panel", {200, 0}, {400, 400});
    panel->GetComponent<Image>()->raycastTarget = false;
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    GameObject* row = Widget(panel, "Row", {100, 0}, {200, 100});
    row->GetComponent<Image>()->raycastTarget = false;
    GameObject* cell = Widget(row, "Cell", {40, 0}, {40, 40});  // centre at 540 + 200 + 0.5 * (100 + 40) = 810
    // Lost is big enough to cover the whole screen and comes after the panel in the hierarchy, so
    // if it were laid out it would win at most of the points below.
    GameObject* plain = canvas->CreateChild("Plain");            // a plain transform: not laid out
    Widget(plain, "Lost", {0, 0}, {2000, 2000});
    Widget(canvas, "Last", {-300, 0}, {100, 100});

    struct Case {
        Vector2 at;
        const char* top;
    };
    // The half scale puts the panel's centre at 740, the row's at 790 and the cell's at 810, with
    // the cell covering 800 to 820. At 821 the pointer is still inside both the row and the panel,
    // yet it falls through to Back.
    const Case cases[] = {
        {{810, 960}, "Cell"},  {{801, 960}, "Cell"}, {{821, 960}, "Back"},  // 20 px wide after the half scale
        {{640, 960}, "Back"},  // the panel and the row take nothing
        {{240, 960}, "Last"},  // after the plain branch, still over the back
        {{10, 10}, "Back"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopAt(c.at), c.top) << c.at.x << "," << c.at.y;
    std::vector<EventSystem::RaycastResult> all;
    EventSystem::current()->RaycastAll({810, 960}, all);
    // The panel and the row also contain this point but are not raycast targets, so they must be
    // absent from the list. The assertion stops the test before the indexing below could run past
    // the end.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject, cell);
    EXPECT_EQ(all[1].gameObject->name, "Back");
    // Results come topmost first, and the nearer hit carries the larger depth.
    EXPECT_GT(all[0].depth, all[1].depth);
}

TEST_F(EventSystemTest, OnlyInteractableBlockingGroupsTakeThePointer) {
    struct Case {
        const char* what;
        bool interactable, blocks, groupEnabled, innerIgnoresParents;
        const char* top;
    };
    // Card lies over Back, so "Back" means that the group let the pointer through. A group must be
    // both interactable and blocking to keep its children hittable. Disabling it removes its
    // effect even with both flags false, and an inner group that ignores its parents relies on its
    // own default flags instead.
    const Case cases[] = {
        {"interactable and blocking", true, true, true, false, "Card"},
        {"not interactable (a hidden page)", false, true, true, false, "Back"},
        {"not blocking", true, false, true, false, "Back"},
        {"group switched off", false, false, false, false, "Card"},
        {"inner group ignoring its parents", false, false, true, true, "Card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness local;
        GameObject* canvas = local.world().CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        GameObject* back = canvas->CreateChild("Back", true);
        auto* brt = dynamic_cast<RectTransform*>(back->transform());
        brt->anchorMin = {0, 0};
        brt->anchorMax = {1, 1};
        brt->sizeDelta = {0, 0};
        back->AddComponent<Image>();
        // The page has no image, so it can never be the answer itself; it only carries the group
        // that governs the card.
        GameObject* page = canvas->CreateChild("Page", true);
        auto* group = page->AddComponent<CanvasGroup>();
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocks;
        group->SetEnabled(c.groupEnabled);
        GameObject* card = page->CreateChild("Card", true);
        card->AddComponent<Image>();
        if (c.innerIgnoresParents) card->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
        // The fixture's world is alive too but has no widgets, so the expected names can appear
        // only if current() answers for `local`.
        GameObject* top = EventSystem::current()->RaycastTopmost(centre);
        EXPECT_EQ(top ? top->name : "none", c.top);
    }
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpTheHierarchy) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = FullScreen(canvas, "Panel");
    panel->AddComponent<PointerProbe>();
    GameObject* card = Widget(panel, "Card", {0, 0}, {300, 300});
    card->AddComponent<PointerProbe>();
    Widget(card, "Label", {0, 0}, {100, 100});  // no handler of its own
    // The card covers 390 to 690 across and 810 to 1110 up, so (100, 100) is on the panel alone.
    const Vector2 label = centre, panelOnly{100, 100};

    h.Press(label);
    h.Frames(1);
    // The label is hit, but the press climbs to the card and stops there, so the panel gets no
    // "down". Enter is different: it goes to every probe on the way up, innermost first.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Card.enter", "Panel.enter", "Card.down"}));
    g_events.clear();
    h.Release(label);
    h.Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Card.up", "Card.click", "Card.exit", "Panel.exit"}))
        << "press and release on the same object click; lifting the pointer leaves";

    g_events.clear();
    h.Press(label);
    h.Frames(1);
    // The move needs a frame of its own, so that the card's exit is seen before the release.
    Move(panelOnly);
    h.Frames(1);
    h.Release(panelOnly);
    h.Frames(1);
    // The object pressed keeps the release wherever the pointer is by then. The click needs the
    // release to land on the same handler, and here that would be the panel. The panel's exit
    // comes last because the pointer stayed over it until it was lifted.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Card.enter", "Panel.enter", "Card.down", "Card.exit", "Card.up",
                                                  "Panel.exit"}))
        << "dragging off leaves the card but not the panel; the release goes to the card, no click";

    g_events.clear();
    // Both events are queued before the frame runs, so they must be handled one by one in order;
    // looking only at the final pointer state would miss the tap.
    h.Press(panelOnly);
    h.Release(panelOnly);
    h.Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.enter", "Panel.down", "Panel.up", "Panel.click", "Panel.exit"}))
        << "a press and release in one frame is a tap";
}

TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndTheFrameGoesOn) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* w = Widget(canvas, "Bad", {0, 0}, {200, 200});
    w->AddComponent<ThrowingPress>();
    // Both components handle the press on the same object, so the exception must end only the one
    // call and not the delivery to the object's other handlers.
    w->AddComponent<PointerProbe>();
    auto* counter = h.world().CreateGameObject("Counter")->AddComponent<FrameCounter>();
    h.Press(centre);
    // The first frame delivers the press and the exception; the second shows that later frames
    // still run. The pointer is never released, so no "up" or "exit" is expected.
    h.Frames(2);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "OnPointerDown"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "boom"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"Bad.enter", "Bad.down"})) << "the other handler still ran";
    // A count of 1 would mean that the exception had cut short the updates of the frame it was
    // thrown in.
    EXPECT_EQ(counter->updates, 2) << "the per-frame steps of both frames ran";
}

TEST_F(EventSystemTest, ButtonClickCallsItsBoundOperationByName) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* target = h.world().CreateGameObject("Menu")->AddComponent<ActionTarget>();
    GameObject* go = Widget(canvas, "TapToStart", {0, 0}, {300, 120});
    auto* button = go->AddComponent<Button>();
    EventListEntry entry;
    // The two kinds of subscriber are independent: an entry names a target and a method as data,
    // while a listener is a plain callable. One click has to run both.
    entry.target = target;
    entry.method = "OnTapToStartPressed";
    button->onClick.entries.push_back(entry);
    int codeListener = 0;
    button->onClick.listeners.Add([&] { ++codeListener; });

    // The counts are checked with no h.Frames in between, so h.Click has to deliver the whole
    // press and release before it returns.
    h.Click(centre);
    EXPECT_EQ(target->pressed, 1);
    EXPECT_EQ(codeListener, 1);

    h.Press(centre);
    h.Frames(1);
    // The button covers 390 to 690 across and 900 to 1020 up, so this release is well outside it.
    h.Release({10, 10});
    h.Frames(1);
    EXPECT_EQ(target->pressed, 1) << "released elsewhere: no click";

    button->interactable = false;
    h.Click(centre);
    EXPECT_EQ(target->pressed, 1) << "a button that is not clickable does nothing";
    // Switched back on first, so that the last check depends on the group alone.
    button->interactable = true;
    // The group sits on the canvas, two levels of behaviour away from the button's own flag: it
    // reaches the button through the hierarchy.
    canvas->AddComponent<CanvasGroup>()->interactable = false;
    h.Click(centre);
    EXPECT_EQ(target->pressed, 1) << "nor one inside a group that is not interactable";
}

TEST_F(EventSystemTest, BindingToAMissingOperationLogsOneLineAndRunsTheRest) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* target = h.world().CreateGameObject("Menu")->AddComponent<ActionTarget>();
    auto* button = Widget(canvas, "Start", {0, 0}, {300, 120})->AddComponent<Button>();
    EventListEntry wrong, right;
    wrong.target = target;
    wrong.method = "OnTapToStartPresed";
    right.target = target->gameObject();  // a scene object: its components are asked
    right.method = "OnTapToStartPressed";
    // The wrong entry goes first, so the right one runs only if a failed lookup does not end the
    // list.
    button->onClick.entries = {wrong, right};
    // Drops what was logged during the setup, so that the count covers the click alone.
    Log::ClearCapture();
    h.Click(centre);
    int lines = 0;
    for (const LogLine& l : Log::Captured())
        if (l.text.find("OnTapToStartPresed") != std::string::npos) ++lines;
    // Exactly one: zero would hide the bad binding, and more would repeat it. The search text is
    // the misspelt name, which the correct one does not contain, so lines about the working entry
    // are not counted.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(target->pressed, 1);
}

TEST_F(EventSystemTest, PointerOverGameObjectAsksTheSameHitTest) {
    GameObject* canvas = MakeCanvas("Canvas");
    Widget(canvas, "Card", {0, 0}, {200, 200});
    EventSystem* es = EventSystem::current();
    Move(centre);
    h.Frames(1);
    EXPECT_TRUE(es->IsPointerOverGameObject());
    Move({10, 10});
    h.Frames(1);
    // The canvas still covers this point but has no image, so an empty part of it does not count
    // as being over an object.
    EXPECT_FALSE(es->IsPointerOverGameObject());
}
}  // namespace
