// Hook order, deferred start and destruction, instantiation with remapped references.
#include <gtest/gtest.h>

#include "platform/object/Component.h"
#include "platform/object/Reflect.h"
#include "support/Harness.h"

namespace {
// Shared record of hook calls for the tests that check order. Building objects may add entries of
// its own, so those tests clear it after setup and compare only what follows.
std::vector<std::string> g_calls;

class Probe : public Component {
    SALON_TYPE(Probe)
public:
    std::string label = "p";
    Ref<GameObject> other;
    Ref<Probe> peer;
    int updates = 0;
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    void Ping() { g_calls.push_back(label + ".Ping"); }
};
}  // namespace

// The remapping test below expects label, other and peer to arrive in an instantiated copy, so
// those three members are registered; updates is not.
SALON_REGISTER(Probe, Component) {
    t.Field("label", &Probe::label);
    t.Field("other", &Probe::other);
    t.Field("peer", &Probe::peer);
    t.Method("Ping", &Probe::Ping);
}

namespace {
// The label is set only after AddComponent returns, so a hook that runs inside that call records
// the default "p" and not the given name.
Probe* AddProbe(GameObject* go, const std::string& label) {
    auto* p = go->AddComponent<Probe>();
    p->label = label;
    return p;
}

// The caller owns the whole tree through the returned root; the child is reached through the
// root's transform and is valid only while that root is kept.
std::unique_ptr<GameObject> TwoLevelTemplate() {
    auto root = GameObject::CreateTemplate("Root");
    AddProbe(root.get(), "root");
    GameObject* child = root->CreateChild("Child");
    AddProbe(child, "child");
    return root;
}
}  // namespace

// The order is by phase across the tree and not by object: both Awake calls come first, parent
// before child, then both OnEnable calls in the same order. A hook in OnEnable can thus count on
// the Awake of its children having run.
TEST(ObjectModel, InstantiateRunsEveryCreationHookBeforeAnyBecomingActiveHook) {
    Harness h;
    auto tpl = TwoLevelTemplate();
    g_calls.clear();
    h.world().Instantiate(*tpl);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "child.Awake", "root.OnEnable", "child.OnEnable"}));
    // start is deferred out of the creating call, into the next frame's start phase
    g_calls.clear();
    h.Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Start", "child.Start"}));
}

TEST(ObjectModel, InactiveObjectWakesOnFirstActivationAndDisablesEachTime) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("A");
    // Deactivated before the probe is added, so adding it must record nothing.
    go->SetActive(false);
    g_calls.clear();
    Probe* p = AddProbe(go, "a");
    EXPECT_TRUE(g_calls.empty());
    // Three switches give four entries: the first activation adds Awake and OnEnable, the second
    // call OnDisable, the third OnEnable alone, since Awake runs once. Start is absent because no
    // frame has run yet.
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
    h.Frames(2);
    // Two frames give two updates, so the frame that starts a component also updates it.
    EXPECT_EQ(p->updates, 2);
}

TEST(ObjectModel, DestructionWaitsForTheEndOfTheFrame) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("A");
    Probe* p = AddProbe(go, "a");
    Ref<Probe> ref(p);
    // One frame passes first, so that Start is already behind and the cleared record receives only
    // the destruction hooks.
    h.Frames(1);
    g_calls.clear();
    Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    h.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(h.world().Find("A"), nullptr);
}

TEST(ObjectModel, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    Harness h;
    GameObject* outside = h.world().CreateGameObject("Outside");
    auto tpl = TwoLevelTemplate();
    Probe* rootProbe = tpl->GetComponent<Probe>();
    Probe* childProbe = tpl->transform()->GetChild(0)->gameObject()->GetComponent<Probe>();
    // Three kinds of reference are set: to a component inside the template, to an object outside
    // it, and from the child's probe to its own object. In the copy the first and third must point
    // at the copied child, while the second must stay on the same outside object.
    rootProbe->peer = childProbe;
    rootProbe->other = outside;
    childProbe->other = tpl->transform()->GetChild(0)->gameObject();

    GameObject* copy = h.world().Instantiate(*tpl);
    auto* copyRoot = copy->GetComponent<Probe>();
    GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copyRoot->peer.Get(), copyChild->GetComponent<Probe>());
    EXPECT_EQ(copyRoot->other.Get(), outside);
    EXPECT_EQ(copyChild->GetComponent<Probe>()->other.Get(), copyChild);
    EXPECT_EQ(copyChild->GetComponent<Probe>()->label, "child");
}

TEST(ObjectModel, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back in the range from 0 up to 360: -10 reads as 350 and 370 as 10. The
    // comparison has a tolerance because the values pass through a quaternion.
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                   Case{{0, 370, 0}, {0, 10, 0}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3);
        EXPECT_NEAR(e.y, c.out.y, 1e-3);
        EXPECT_NEAR(e.z, c.out.z, 1e-3);
    }
}

TEST(ObjectModel, ReparentingKeepsWorldPoseOrLocalValues) {
    Harness h;
    GameObject* parent = h.world().CreateGameObject("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* a = h.world().CreateGameObject("A");
    a->transform()->SetPosition({1, 1, 1});
    // With true the world position stays and the local one is recomputed: (1 - 10) / 2 = -4.5
    // under a parent at 10 with scale 2.
    a->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(a->transform()->position().x, 1, 1e-5);
    EXPECT_NEAR(a->transform()->localPosition().x, -4.5, 1e-5);
    GameObject* b = h.world().CreateGameObject("B");
    b->transform()->SetPosition({1, 1, 1});
    // With false the local values stay and the world position moves: 10 + 2 * 1 = 12.
    b->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(b->transform()->position().x, 12, 1e-5);
    EXPECT_EQ(h.world().Find("P/B"), b);
}
