// The per-frame steps run from lists kept per step: only types with a step of their own are on
// them, in creation order, and what a step does to other components in the middle of the frame
// (deactivating, activating, destroying, adding, disabling) is seen exactly as if every
// component were visited.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Reflect.h"
#include "support/Harness.h"

namespace {
std::vector<std::string> g_steps;

class ListStepper : public Component {
    SALON_TYPE(ListStepper)
public:
    std::string label;
    std::function<void()> onUpdate;
    void Update() override {
        g_steps.push_back(label + ".U");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_steps.push_back(label + ".L"); }
};

// Only a late step; its per-frame step is the base one.
class ListLateOnly : public Component {
    SALON_TYPE(ListLateOnly)
public:
    std::string label;
    void LateUpdate() override { g_steps.push_back(label + ".L"); }
};

// Sets what only the picture shows just before the world is drawn.
class ListDrawn : public Component {
    SALON_TYPE(ListDrawn)
public:
    std::string label;
    void Awake() override { world()->DrawHook(this); }
    void BeforeDraw() override { g_steps.push_back(label + ".D"); }
};

// No step at all, like a mesh renderer.
class ListStill : public Component {
    SALON_TYPE(ListStill)
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

}  // namespace

SALON_REGISTER(ListStepper, Component) {}
SALON_REGISTER(ListLateOnly, Component) {}
SALON_REGISTER(ListStill, Component) {}
SALON_REGISTER(ListDrawn, Component) {}

namespace {
ListStepper* AddStepper(GameObject* go, const std::string& label) {
    auto* s = go->AddComponent<ListStepper>();
    s->label = label;
    return s;
}

std::string Joined() {
    std::string out;
    for (const auto& s : g_steps) out += (out.empty() ? "" : " ") + s;
    g_steps.clear();
    return out;
}
}  // namespace

TEST(FrameLists, ChangesInTheMiddleOfAFrameAreSeenAsIfEveryComponentWereVisited) {
    Harness h;
    World& w = h.world();
    GameObject* a = w.CreateGameObject("A");
    GameObject* b = w.CreateGameObject("B");
    GameObject* c = w.CreateGameObject("C");
    GameObject* d = w.CreateGameObject("D");
    GameObject* e = w.CreateGameObject("E");
    // Components without steps between the steppers, so that the lists lose entries mid-frame.
    a->AddComponent<ListStill>();
    ListStepper* sa = AddStepper(a, "a");
    b->AddComponent<ListStill>();
    AddStepper(b, "b");
    auto* lb = b->AddComponent<ListLateOnly>();
    lb->label = "lb";
    c->AddComponent<ListStill>();
    AddStepper(c, "c");
    AddStepper(d, "d");
    ListStepper* se = AddStepper(e, "e");
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U b.U c.U d.U e.U a.L b.L lb.L c.L d.L e.L");
    d->SetActive(false);
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U b.U c.U e.U a.L b.L lb.L c.L e.L");

    // One step: b's object destroyed (its steps still run this frame: the object goes at the end
    // of it), c deactivated, d (started before) activated again, e disabled, and a new stepper
    // added after everything (it starts in the next frame).
    GameObject* f = nullptr;
    sa->onUpdate = [&] {
        Destroy(b);
        c->SetActive(false);
        d->SetActive(true);
        se->SetEnabled(false);
        f = w.CreateGameObject("F");
        AddStepper(f, "f");
        f->AddComponent<ListStill>();
        sa->onUpdate = nullptr;
    };
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U b.U d.U a.L b.L lb.L d.L");
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U d.U f.U a.L d.L f.L");

    // Back on, in creation order wherever they were listed.
    c->SetActive(true);
    se->SetEnabled(true);
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U c.U d.U e.U f.U a.L c.L d.L e.L f.L");

    // Stepless components made later are never visited, and keep their other hooks.
    GameObject* g = w.CreateGameObject("G");
    auto* still = g->AddComponent<ListStill>();
    AddStepper(g, "g");
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U c.U d.U e.U f.U g.U a.L c.L d.L e.L f.L g.L");
    EXPECT_EQ(still->enables, 1);
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(still->enables, 2);
}

TEST(FrameLists, AStepThatDestroysTheNextComponentAndAddsAnotherKeepsTheWalkExact) {
    Harness h;
    World& w = h.world();
    GameObject* a = w.CreateGameObject("A");
    ListStepper* sa = AddStepper(a, "a");
    a->AddComponent<ListStill>();
    ListStepper* sb = AddStepper(a, "b");
    h.Frames(2);
    Joined();
    // Destroying a component (not its object) and re-adding the same type in one step.
    sa->onUpdate = [&] {
        Destroy(sb);
        AddStepper(a, "c");
        sa->onUpdate = nullptr;
    };
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U a.L");
    h.Frames(1);
    EXPECT_EQ(Joined(), "a.U c.U a.L c.L");
}

TEST(FrameLists, DrawHooksRunOnlyWhenTheWorldIsDrawnAndOnlyForLiveEnabledStartedComponents) {
    Harness h;
    World& w = h.world();
    GameObject* a = w.CreateGameObject("A");
    GameObject* b = w.CreateGameObject("B");
    auto* da = a->AddComponent<ListDrawn>();
    da->label = "a";
    b->AddComponent<ListDrawn>()->label = "b";
    w.RunBeforeDraw();
    EXPECT_EQ(Joined(), "") << "not started yet";
    h.Frames(3);
    EXPECT_EQ(Joined(), "") << "a step never draws";
    w.RunBeforeDraw();
    w.RunBeforeDraw();
    EXPECT_EQ(Joined(), "a.D b.D a.D b.D") << "each picture, in the order asked";
    da->SetEnabled(false);
    w.RunBeforeDraw();
    EXPECT_EQ(Joined(), "b.D");
    da->SetEnabled(true);
    b->SetActive(false);
    w.RunBeforeDraw();
    EXPECT_EQ(Joined(), "a.D");
    Destroy(da);
    b->SetActive(true);
    h.Frames(1);
    w.RunBeforeDraw();
    EXPECT_EQ(Joined(), "b.D") << "a destroyed component is dropped";
}
