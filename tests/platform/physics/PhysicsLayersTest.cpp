// The physics' layers as the broadphase and the sweeps see them (a tree per layer), piles bigger
// than Bullet's first pools, and what the step keeps from one step to the next (what each contact
// manifold's pair is, the shapes colliders made alike share).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/Harness.h"

namespace {
// Counts the trigger entries and exits its object hears.
class LayerProbe : public Component {
    SALON_TYPE(LayerProbe)
public:
    int entries = 0, exits = 0;
    void OnTriggerEnter(Collider*) override { ++entries; }
    void OnTriggerExit(Collider*) override { ++exits; }
};

GameObject* SolidBox(Harness& h, const char* name, Vector3 pos, int layer, bool kinematicBody) {
    GameObject* go = h.world().CreateGameObject(name);
    go->layer = layer;
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize({1, 2, 2});
    if (kinematicBody) go->AddComponent<Rigidbody>()->isKinematic = true;
    return go;
}

// A bullet: a kinematic body with a trigger sphere, moved by its transform.
GameObject* Bullet(Harness& h, Vector3 pos, int layer) {
    GameObject* go = h.world().CreateGameObject("Bullet");
    go->layer = layer;
    go->transform()->SetPosition(pos);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = 0.2f;
    c->isTrigger = true;
    go->AddComponent<Rigidbody>()->isKinematic = true;
    return go;
}
// Names every trigger hook its object hears, with the other side's object: "Enter Box 3".
class PadProbe : public Component {
    SALON_TYPE(PadProbe)
public:
    std::vector<std::string> heard;
    void OnTriggerEnter(Collider* o) override { heard.push_back("Enter " + o->gameObject()->name); }
    void OnTriggerStay(Collider* o) override { heard.push_back("Stay " + o->gameObject()->name); }
    void OnTriggerExit(Collider* o) override { heard.push_back("Exit " + o->gameObject()->name); }
};
}  // namespace
SALON_REGISTER(LayerProbe, Component) {}
SALON_REGISTER(PadProbe, Component) {}

// A bullet flown through a box meets it or not as the layer matrix says, whichever trees the two
// stand in; the box stands still (static) or is a kinematic body on the bullet's own layer.
TEST(PhysicsLayers, ABulletFlownThroughABoxMeetsItAsTheMatrixSays) {
    struct Case {
        const char* what;
        int bulletLayer, boxLayer;
        bool boxHasBody;
        std::vector<std::pair<int, int>> ignored;
        bool meets;
    };
    const Case cases[] = {
        {"one layer", 0, 0, false, {}, true},
        {"two layers", 5, 6, false, {}, true},
        {"two layers ignored", 5, 6, false, {{5, 6}}, false},
        {"an unrelated pair ignored", 5, 6, false, {{5, 7}, {6, 6}}, true},
        {"a layer that meets itself", 5, 5, true, {}, true},
        {"a layer that ignores itself", 5, 5, true, {{5, 5}}, false},
        {"layers that ignore themselves meet each other", 5, 6, true, {{5, 5}, {6, 6}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        for (auto [a, b] : c.ignored) Physics::IgnoreLayerCollision(a, b);
        GameObject* box = SolidBox(h, "Box", {0, 0, 0}, c.boxLayer, c.boxHasBody);
        auto* probe = box->AddComponent<LayerProbe>();
        GameObject* bullet = Bullet(h, {-4, 0, 0}, c.bulletLayer);
        for (int i = 0; i <= 80; ++i) {  // 0.1 a frame, through the box and out
            bullet->transform()->SetPosition({-4 + 0.1f * static_cast<float>(i), 0, 0});
            h.Frames(1);
        }
        EXPECT_EQ(probe->entries, c.meets ? 1 : 0);
        EXPECT_EQ(probe->exits, c.meets ? 1 : 0);
    }
}

// Ignoring two layers while their colliders touch ends the pair at the next step; meeting again
// starts it anew.
TEST(PhysicsLayers, TheMatrixChangedWhileTouchingEndsAndRestartsThePair) {
    Harness h;
    GameObject* box = SolidBox(h, "Box", {0, 0, 0}, 6, false);
    auto* probe = box->AddComponent<LayerProbe>();
    Bullet(h, {0, 0, 0}, 5);
    h.Frames(3);
    EXPECT_EQ(probe->entries, 1);
    Physics::IgnoreLayerCollision(5, 6);
    h.Frames(3);
    EXPECT_EQ(probe->exits, 1);
    Physics::IgnoreLayerCollision(5, 6, false);
    h.Frames(3);
    EXPECT_EQ(probe->entries, 2);
    EXPECT_EQ(probe->exits, 1);
}

// An object moved onto a layer the other side meets starts its pair at the next step, and moved
// back onto an ignored one ends it: a bullet's trigger (on a body) and a static box alike.
TEST(PhysicsLayers, AnObjectMovedToAnotherLayerPairsAsItsNewLayerSays) {
    for (bool moveTheBullet : {true, false}) {
        SCOPED_TRACE(moveTheBullet ? "the bullet moves layers" : "the box moves layers");
        Harness h;
        // layer 7 meets neither 5 (the bullet's) nor 6 (the box's)
        Physics::IgnoreLayerCollision(5, 7);
        Physics::IgnoreLayerCollision(6, 7);
        GameObject* box = SolidBox(h, "Box", {0, 0, 0}, moveTheBullet ? 6 : 7, false);
        auto* probe = box->AddComponent<LayerProbe>();
        GameObject* bullet = Bullet(h, {0, 0, 0}, moveTheBullet ? 7 : 5);
        GameObject* moved = moveTheBullet ? bullet : box;
        h.Frames(3);
        EXPECT_EQ(probe->entries, 0);
        moved->layer = moveTheBullet ? 5 : 6;
        h.Frames(3);
        EXPECT_EQ(probe->entries, 1);
        moved->layer = 7;
        h.Frames(3);
        EXPECT_EQ(probe->exits, 1);
    }
}

// A sweep passes what its layer ignores and finds what stands behind it; the nearest of what it
// meets wins.
TEST(PhysicsLayers, ASweepPassesIgnoredLayersAndFindsTheNearestItMeets) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "layer 6 ignored" : "layer 6 met");
        Harness h;
        if (ignore) Physics::IgnoreLayerCollision(5, 6);
        SolidBox(h, "Near", {2, 0, 0}, 6, false);
        SolidBox(h, "Far", {4, 0, 0}, 0, false);
        GameObject* bullet = Bullet(h, {0, 0, 0}, 5);
        h.Frames(1);
        RaycastHit hit;
        ASSERT_TRUE(bullet->GetComponent<Rigidbody>()->SweepTest({1, 0, 0}, hit, 10));
        EXPECT_EQ(hit.collider->gameObject()->name, ignore ? "Far" : "Near");
        EXPECT_NEAR(hit.distance, ignore ? 3.3f : 1.3f, 0.02f);
    }
}

// More boxes resting on a floor than Bullet's first pools hold pairs: the pools grow, the boxes
// rest, and destroying half of them and adding them back gives every pair back to its own pool.
TEST(PhysicsLayers, APileBiggerThanTheFirstPoolsRestsAndGivesItsPairsBack) {
    Harness h;
    GameObject* floor = h.world().CreateGameObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    constexpr int kSide = 66;  // 4,356 boxes, one pair each with the floor
    std::vector<GameObject*> boxes;
    auto add = [&](int i) {
        GameObject* b = h.world().CreateGameObject("Box");
        b->transform()->SetPosition({static_cast<float>(i % kSide) * 1.5f - 50, 0.5f, static_cast<float>(i / kSide) * 1.5f - 50});
        b->AddComponent<BoxCollider>();
        b->AddComponent<Rigidbody>();
        return b;
    };
    for (int i = 0; i < kSide * kSide; ++i) boxes.push_back(add(i));
    PhysicsWorld& physics = h.world().Service<PhysicsWorld>();
    for (int i = 0; i < 5; ++i) physics.StepOnce();
    for (size_t i = 0; i < boxes.size(); i += 2) h.world().Destroy(boxes[i]);
    h.Frames(1);
    for (int i = 0; i < 5; ++i) physics.StepOnce();
    for (int i = 0; i < kSide * kSide; i += 2) boxes[static_cast<size_t>(i)] = add(i);
    for (int i = 0; i < 5; ++i) physics.StepOnce();
    EXPECT_EQ(physics.bodyCount(), static_cast<size_t>(kSide * kSide));
    for (GameObject* b : boxes) ASSERT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
}

// Boxes resting in every other trigger pad, then each moved by its transform into the empty pad
// beside it: Bullet releases the old pads' manifolds and makes the new ones within a step or two,
// the last of its array moved into the places of those released, while no collider, body or layer
// changes. Each pad hears only the box in it: what a manifold's pair is, kept from step to step, is
// never taken for the manifold now in its place.
TEST(PhysicsLayers, ManifoldsReleasedAndMadeWhileBoxesMoveTellTheirPairsApart) {
    Harness h;
    GameObject* floor = h.world().CreateGameObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({300, 1, 300});
    constexpr int kPads = 80;
    auto x = [](int pad) { return static_cast<float>(pad) * 3.f - 120; };
    std::vector<PadProbe*> pads;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < kPads; ++i) {
        GameObject* pad = h.world().CreateGameObject("Pad " + std::to_string(i));
        pad->transform()->SetPosition({x(i), 0.4f, 0});
        auto* c = pad->AddComponent<BoxCollider>();
        c->SetSize({1.2f, 0.8f, 1.2f});
        c->isTrigger = true;
        pads.push_back(pad->AddComponent<PadProbe>());
        if (i % 2) continue;
        GameObject* b = h.world().CreateGameObject("Box " + std::to_string(i));
        b->transform()->SetPosition({x(i), 0.5f, 0});
        b->AddComponent<BoxCollider>();
        b->AddComponent<Rigidbody>();
        boxes.push_back(b);
    }
    PhysicsWorld& physics = h.world().Service<PhysicsWorld>();
    for (int s = 0; s < 5; ++s) physics.StepOnce();
    for (int k = 0; k < kPads / 2; ++k) {
        if (k % 3 == 0) continue;  // some stay, so moved manifolds and kept ones mix in the array
        boxes[static_cast<size_t>(k)]->transform()->SetPosition({x(2 * k + 1), 0.5f, 0});
    }
    for (PadProbe* p : pads) p->heard.clear();
    for (int s = 0; s < 5; ++s) physics.StepOnce();
    for (int k = 0; k < kPads / 2; ++k) {
        const bool moved = k % 3 != 0;
        const std::string box = "Box " + std::to_string(2 * k);
        const auto& left = pads[static_cast<size_t>(2 * k)]->heard;
        const auto& right = pads[static_cast<size_t>(2 * k + 1)]->heard;
        const auto& now = moved ? right : left;
        ASSERT_FALSE(now.empty()) << box << " in its pad";
        for (const std::string& what : now)
            ASSERT_TRUE(what == "Stay " + box || what == (moved ? "Enter " : "Stay ") + box) << box << ": " << what;
        const auto& before = moved ? left : right;
        for (const std::string& what : before)
            ASSERT_TRUE(moved && what == "Exit " + box) << "the pad " << box << " is not in heard " << what;
    }
}

// Colliders of one size share a Bullet shape; one resized later gets a shape of its own, and the
// others keep theirs: the resized box stands taller, the others stay as they were.
TEST(PhysicsLayers, ACollidersNewSizeLeavesTheCollidersMadeAlikeAsTheyWere) {
    Harness h;
    GameObject* floor = h.world().CreateGameObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 3; ++i) {
        GameObject* b = h.world().CreateGameObject("Box");
        b->transform()->SetPosition({static_cast<float>(i) * 4.f - 4, 0.5f, 0});
        b->AddComponent<BoxCollider>();
        b->AddComponent<Rigidbody>();
        boxes.push_back(b);
    }
    h.Seconds(1);
    boxes[1]->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    h.Seconds(2);
    EXPECT_NEAR(boxes[0]->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(boxes[1]->transform()->position().y, 1.0f, 0.02f) << "the resized box rests on its new half height";
    EXPECT_NEAR(boxes[2]->transform()->position().y, 0.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{-4, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f) << "a box made alike keeps its unit size";
}
