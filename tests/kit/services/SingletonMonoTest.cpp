/*
 * Checks which object a SingletonMono class publishes as its Instance as objects are created,
 * destroyed and activated. Two empty component types stand for two separate classes, and each test
 * makes its own Harness before it touches them.
 */
#include <gtest/gtest.h>

#include "kit/services/SingletonMono.h"
#include "platform/object/Reflect.h"
#include "support/Harness.h"

namespace {
class RosterA : public SingletonMono<RosterA> {
    SALON_TYPE(RosterA)
};
class RosterB : public SingletonMono<RosterB> {
    SALON_TYPE(RosterB)
};
}  // namespace
SALON_REGISTER(RosterA, Component) {}
SALON_REGISTER(RosterB, Component) {}

TEST(SingletonMono, LastCreatedWinsAndEachClassHasItsOwn) {
    Harness h;
    auto* first = h.world().CreateGameObject("A1")->AddComponent<RosterA>();
    auto* second = h.world().CreateGameObject("A2")->AddComponent<RosterA>();
    auto* b = h.world().CreateGameObject("B")->AddComponent<RosterB>();
    EXPECT_NE(first, second);
    EXPECT_EQ(RosterA::Instance.Get(), second);
    EXPECT_EQ(RosterB::Instance.Get(), b);
}

TEST(SingletonMono, DestroyingTheInstanceRegistersNoOther) {
    Harness h;
    h.world().CreateGameObject("A1")->AddComponent<RosterA>();
    auto* second = h.world().CreateGameObject("A2")->AddComponent<RosterA>();
    Destroy(second->gameObject());
    // Destruction is deferred, so Instance is read only after a frame has run.
    h.Frames(1);
    EXPECT_FALSE(RosterA::Instance) << "reads empty, never the earlier object and never a dangling one";
}

TEST(SingletonMono, InactiveObjectRegistersWhenFirstActivated) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("A");
    go->SetActive(false);
    auto* a = go->AddComponent<RosterA>();
    // Adding the component to an inactive object does not register it; the SetActive(true) below
    // does.
    EXPECT_NE(RosterA::Instance.Get(), a);
    go->SetActive(true);
    EXPECT_EQ(RosterA::Instance.Get(), a);
}
