// Physics on a headless world: falling and resting, kinematic pushes, triggers, run-time switches,
// hooks that destroy or deactivate, frame-rate independence, queries, layers and content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/App.h"
#include "platform/base/Json.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/scene/SceneLoader.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenShortcuts.h"
#include "support/Harness.h"

// Records every contact and trigger hook its object receives, as "Enter Floor", "TriggerExit Ball".
class ContactProbe : public Component {
    SALON_TYPE(ContactProbe)
public:
    // Appended in the order the hooks run, so a test can check the sequence as well as the counts.
    // Clearing it between phases makes later counts cover only what follows.
    std::vector<std::string> seen;
    // Optional. It runs inside the contact hook, so whatever it destroys, deactivates or creates
    // happens while the physics hooks are still being delivered.
    std::function<void(const Collision&)> onEnter;
    // A copy of the newest enter, overwritten by the next one, so a test can read its contacts and
    // relative velocity long after the hook has returned.
    Collision lastEnter;

    // Matches whole strings: "Enter Floor" does not count "TriggerEnter Floor". Objects are told
    // apart by name alone, so names within one test must differ.
    int Count(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }
    void OnCollisionEnter(const Collision& c) override {
        // The name is copied and the entry stored before onEnter runs, so the record is complete
        // even when the callback destroys the other object.
        seen.push_back("Enter " + c.gameObject->name);
        lastEnter = c;
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay(const Collision& c) override { seen.push_back("Stay " + c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { seen.push_back("Exit " + c.gameObject->name); }
    // Trigger hooks are handed the other collider rather than a Collision, so the name logged is
    // that of the object holding the collider, which need not be the object holding the body.
    void OnTriggerEnter(Collider* o) override { seen.push_back("TriggerEnter " + o->gameObject()->name); }
    void OnTriggerStay(Collider* o) override { seen.push_back("TriggerStay " + o->gameObject()->name); }
    void OnTriggerExit(Collider* o) override { seen.push_back("TriggerExit " + o->gameObject()->name); }
};
SALON_REGISTER(ContactProbe, Component) {}

namespace {
// Makes an object with a box collider and no body, which stays static until Body() is called on
// it. Size is the full edge length, so a default box reaches 0.5 from its centre.
GameObject* Box(Harness& h, const char* name, Vector3 pos, Vector3 size = {1, 1, 1}) {
    GameObject* go = h.world().CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}
// Centred at -0.5 with height 1, so its top lies at y = 0 and a unit box rests on it at y = 0.5.
// It spans -10 to 10 in x and z.
GameObject* Floor(Harness& h) { return Box(h, "Floor", {0, -0.5f, 0}, {20, 1, 20}); }
// Makes the object dynamic unless told otherwise. The kinematic flag is set right after the
// component is added, before a physics step can run.
Rigidbody* Body(GameObject* go, bool kinematic = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    return rb;
}
PhysicsWorld& Phys(Harness& h) { return h.world().Service<PhysicsWorld>(); }
}  // namespace

TEST(Physics, BoxFallsOntoTheFloorAndComesToRestOnIt) {
    Harness h;
    Floor(h);
    // The underside starts at 2.5, so the fall takes about 0.71 s and ends near 7 units per
    // second. That clears the bound of 5 on the relative velocity and leaves over two seconds for
    // settling.
    GameObject* box = Box(h, "Box", {0, 3, 0});
    Rigidbody* rb = Body(box);
    auto* probe = box->AddComponent<ContactProbe>();
    h.Seconds(3);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f) << "the box's half height above the floor";
    EXPECT_NEAR(box->transform()->position().x, 0, 1e-3f);
    EXPECT_LT(rb->velocity().Magnitude(), 0.05f);
    EXPECT_EQ(probe->Count("Enter Floor"), 1);
    EXPECT_EQ(probe->Count("Exit Floor"), 0);
    EXPECT_GT(probe->Count("Stay Floor"), 10);
    // Stops the test here when there are no contacts, since the next line reads the first one.
    ASSERT_FALSE(probe->lastEnter.contacts.empty());
    EXPECT_GT(probe->lastEnter.contacts[0].normal.y, 0.9f) << "from the floor towards the box";
    EXPECT_GT(probe->lastEnter.relativeVelocity.y, 5.f) << "the floor seen from the falling box: rising towards it";
    EXPECT_EQ(probe->lastEnter.rigidbody, nullptr) << "the floor has no body";
}

TEST(Physics, KinematicBodyMovedByATweenPushesADynamicOneWithOneContactStart) {
    Harness h;
    Floor(h);
    // The gap between the facing sides is 2 units (-2.5 to -0.5), and the tween covers 4 units in
    // its second, so the two touch about halfway through it. The pusher's underside also lies on
    // the floor's top, which gives the kinematic-against-static check below something to test.
    GameObject* pusher = Box(h, "Pusher", {-3, 0.5f, 0});
    Body(pusher, true);
    GameObject* box = Box(h, "Box", {0, 0.5f, 0});
    Body(box);
    auto* probe = box->AddComponent<ContactProbe>();
    auto* pusherProbe = pusher->AddComponent<ContactProbe>();
    h.Frames(2);
    TweenMove(pusher->transform(), {1, 0.5f, 0}, 1.f).SetEase(Ease::Linear);
    h.Seconds(1.5);
    EXPECT_NEAR(pusher->transform()->position().x, 1, 1e-4f) << "physics never moves a kinematic body";
    // The pusher ends at x = 1 with its front at 1.5, so the box's centre must be at 2 or beyond.
    // The bound allows 0.1 for contact softness.
    EXPECT_GT(box->transform()->position().x, 1.9f) << "pushed ahead of the pusher";
    EXPECT_EQ(probe->Count("Enter Pusher"), 1);
    EXPECT_EQ(pusherProbe->Count("Enter Box"), 1) << "both objects hear of the contact";
    EXPECT_EQ(pusherProbe->Count("Enter Floor"), 0) << "a kinematic body and a static collider never report";
}

TEST(Physics, TriggerReportsEnterAndExitOnceEachOnBothSides) {
    Harness h;
    // The zone spans -1 to 1. The ball, of radius 0.25 and moving at 4 units per second, overlaps
    // it from x = -1.25 to 1.25, about 0.6 s or some 30 steps, so more than ten stays are
    // expected.
    GameObject* zone = Box(h, "Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* ball = h.world().CreateGameObject("Ball");
    ball->transform()->SetPosition({-4, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Rigidbody* rb = Body(ball);
    // There is no floor here, so with gravity on the ball would drop below the zone before
    // reaching it.
    rb->useGravity = false;
    auto* ballProbe = ball->AddComponent<ContactProbe>();
    h.Frames(1);
    rb->SetVelocity({4, 0, 0});
    h.Seconds(2.5);
    EXPECT_GT(ball->transform()->position().x, 4.f) << "a trigger never stops a body";
    EXPECT_EQ(zoneProbe->Count("TriggerEnter Ball"), 1);
    EXPECT_EQ(zoneProbe->Count("TriggerExit Ball"), 1);
    EXPECT_GT(zoneProbe->Count("TriggerStay Ball"), 10);
    EXPECT_EQ(ballProbe->Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(ballProbe->Count("TriggerExit Zone"), 1);
    EXPECT_EQ(zoneProbe->Count("Enter Ball"), 0) << "a trigger never reports a collision";
}

TEST(Physics, BodySwitchedFromKinematicToDynamicStartsFalling) {
    Harness h;
    GameObject* box = Box(h, "Box", {0, 5, 0});
    Rigidbody* rb = Body(box, true);
    h.Seconds(1);
    // Compared exactly: a kinematic body's transform must not be touched at all, not even by
    // rounding.
    EXPECT_EQ(box->transform()->position().y, 5.f);
    rb->isKinematic = false;
    // Half a second of free fall covers about 1.2 units and reaches about 4.9 units per second, so
    // the box should be near 3.8, inside both bounds below.
    h.Seconds(0.5);
    EXPECT_LT(box->transform()->position().y, 4.f);
    EXPECT_LT(rb->velocity().y, -3.f);
    rb->isKinematic = true;
    float y = box->transform()->position().y;
    h.Seconds(0.5);
    EXPECT_EQ(box->transform()->position().y, y) << "and stops once kinematic again";
}

TEST(Physics, DisabledColliderEndsItsPairWithAnExitAndLetsBodiesThrough) {
    Harness h;
    GameObject* floor = Floor(h);
    GameObject* box = Box(h, "Box", {0, 0.5f, 0});
    Body(box);
    auto* probe = box->AddComponent<ContactProbe>();
    h.Seconds(0.5);
    // The contact has to exist before its ending can be tested. The box starts with its underside
    // exactly on the floor's top.
    ASSERT_EQ(probe->Count("Enter Floor"), 1);
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    // Drops the first enter and the stays, so the list then holds only what disabling the collider
    // causes.
    probe->seen.clear();
    h.Seconds(1);
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_EQ(probe->seen[0], "Exit Floor") << "the pair ends with its exit, and nothing follows";
    EXPECT_LT(box->transform()->position().y, -1.f);
    RaycastHit hit;
    // The ray runs from y = 5 down to y = -1. The floor's top would be hit at distance 5, while
    // the box, after a second of falling, is several units below the ray's end.
    EXPECT_FALSE(Physics::Raycast({{0, 5, 0}, {0, -1, 0}}, hit, 6.f))
        << "rays no longer find a disabled collider (nor the box, fallen below)";

    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    box->transform()->SetPosition({0, 2, 0});
    // The box has been falling for a second. Moving it does not by itself promise a standstill, so
    // the speed is cleared to make the second landing an ordinary drop from y = 2.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    h.Seconds(1.5);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f) << "enabled again, it holds the box";
    // One, not two, because the list was cleared after the first landing.
    EXPECT_EQ(probe->Count("Enter Floor"), 1);
}

TEST(Physics, HooksThatDestroyOrDeactivateTheOtherObjectAreSafe) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        Harness h;
        GameObject* floor = Floor(h);
        auto* first = floor->AddComponent<ContactProbe>();
        // Two probes on one object: the first one's hook removes the other object, and the second
        // shows whether later components still hear about it.
        auto* second = floor->AddComponent<ContactProbe>();
        // Doubles as the guard for a single spawn, since the hook runs for both A and B.
        GameObject* spawned = nullptr;
        first->onEnter = [&](const Collision& c) {
            // Without this the spawned box would itself be removed on landing, and the checks on
            // its resting height and on the counts would fail.
            if (c.gameObject->name == "Spawned") return;
            if (destroy) Destroy(c.gameObject);
            else c.gameObject->SetActive(false);
            if (!spawned) {  // a body added from inside a hook joins at the next step
                spawned = Box(h, "Spawned", {-3, 1, 0});
                Body(spawned);
            }
        };
        // A and B start at the same height and fall 0.5 units, landing after about 0.3 s. The
        // spawned box then needs as long again, so 1.5 s covers both landings.
        GameObject* a = Box(h, "A", {0, 1, 0});
        Body(a);
        auto* aProbe = a->AddComponent<ContactProbe>();
        GameObject* b = Box(h, "B", {3, 1, 0});
        Body(b);
        auto* bProbe = b->AddComponent<ContactProbe>();
        h.Seconds(1.5);
        ASSERT_NE(spawned, nullptr);
        EXPECT_NEAR(spawned->transform()->position().y, 0.5f, 0.02f);
        EXPECT_EQ(first->Count("Enter A"), 1);
        EXPECT_EQ(first->Count("Enter B"), 1);
        EXPECT_EQ(second->Count("Enter A") + second->Count("Stay A"), 0)
            << "no hook of the step reaches the floor's later components about an object gone in an earlier one";
        if (!destroy) {
            // a deactivated object's pairs end with their exits at the next step, heard by the side
            // still active
            EXPECT_EQ(first->Count("Exit A"), 1);
            EXPECT_EQ(second->Count("Exit A"), 1);
            EXPECT_EQ(aProbe->Count("Enter Floor") + aProbe->Count("Exit Floor"), 0) << "nor the object that left";
            EXPECT_EQ(bProbe->Count("Exit Floor"), 0);
            // With A and B inactive, the spawned box is the one body left; the colliders are its
            // own and the floor's.
            EXPECT_EQ(Phys(h).bodyCount(), 1u);
            EXPECT_EQ(Phys(h).colliderCount(), 2u);
            a->SetActive(true);
            // Placed above the floor so that it has to land again. The hook deactivates it a
            // second time on landing, and the list was not cleared, so the total becomes two.
            a->transform()->SetPosition({0, 2, 0});
            h.Seconds(1);
            EXPECT_EQ(first->Count("Enter A"), 2) << "back in the world, a new contact starts";
        } else {
            EXPECT_EQ(second->Count("Exit A") + first->Count("Exit A"), 0) << "a destroyed object's pairs end without exits";
            EXPECT_EQ(h.world().Find("A"), nullptr);
            EXPECT_EQ(h.world().Find("B"), nullptr);
            EXPECT_EQ(Phys(h).colliderCount(), 2u);
        }
    }
}

TEST(Physics, TheFixedStepDecidesNotTheFrameRate) {
    // Simulates one scene at the given frame length and returns the final poses as a flat list, so
    // that two runs can be compared byte for byte.
    auto run = [](float frame) {
        Harness h;
        h.step = frame;
        Floor(h);
        std::vector<Transform*> moving;
        for (int i = 0; i < 3; ++i) {
            // The boxes are stacked with small offsets and tilts so that they collide and tumble.
            // Such a pile amplifies tiny differences, which makes it a strict test of determinism.
            GameObject* b = Box(h, ("Box" + std::to_string(i)).c_str(), {0.2f * i, 1.f + 1.3f * i, 0.1f * i});
            b->transform()->SetEulerAngles({10.f * i, 20.f * i, 5});
            Body(b);
            moving.push_back(b->transform());
        }
        GameObject* ball = h.world().CreateGameObject("Ball");
        ball->transform()->SetPosition({-2, 3, 0});
        ball->AddComponent<SphereCollider>();
        Body(ball)->SetVelocity({2, 0, 0.5f});
        moving.push_back(ball->transform());
        while (Phys(h).stepCount() < 100) h.Frames(1);
        // The loop above stops once 100 steps are done. That is 2 s of simulated time, a whole
        // number of frames at all three rates (120, 60 and 288, the one-frame lag aside), so the
        // runs are compared at the same step.
        std::vector<float> poses;
        for (Transform* t : moving) {
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            // Seven floats per object, three for position and four for rotation, so the four
            // moving objects give 28.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    };
    std::vector<float> reference = run(1.f / 60.f);
    for (float frame : {1.f / 30.f, 1.f / 144.f}) {
        std::vector<float> poses = run(frame);
        ASSERT_EQ(poses.size(), reference.size());
        // Compares bits, with no tolerance: the same sequence of steps must give identical
        // results, however the steps were spread over frames.
        EXPECT_EQ(std::memcmp(poses.data(), reference.data(), poses.size() * sizeof(float)), 0) << "frame " << frame;
    }
}

TEST(Physics, StepsFollowGameTimeWithACapOnCatchingUp) {
    Harness h;
    Box(h, "Box", {0, 0, 0});
    PhysicsWorld& p = Phys(h);
    long long start = p.stepCount();
    h.Seconds(1);
    // the steps run a frame behind the game clock: through the time the poses have reached
    EXPECT_EQ(p.stepCount() - start, 49) << "one second of 0.02 s steps, less the last frame's";
    EXPECT_GE(p.PoseTime() - p.SimulatedTime(), h.step - 1e-6);
    // The lag is one frame plus whatever is left over that does not yet fill a step, so it stays
    // below a frame plus one step.
    EXPECT_LT(p.PoseTime() - p.SimulatedTime(), h.step + p.fixedTimestep);
    h.world().timeScale = 0.5f;
    start = p.stepCount();
    h.Seconds(1);
    // The frame of lag was already there when this second began, so no step is lost again: 0.5 s
    // of game time gives the full 25.
    EXPECT_EQ(p.stepCount() - start, 25) << "half the game time";
    h.world().timeScale = 1;
    // Two seconds would call for 100 steps. The next frame may run no more than maxCatchUpSteps of
    // them, and the surplus is thrown away.
    h.world().Step(2.f);  // a long hitch: its steps run in the next frame
    start = p.stepCount();
    h.Frames(1);
    EXPECT_EQ(p.stepCount() - start, p.maxCatchUpSteps);
    start = p.stepCount();
    h.Frames(1);
    EXPECT_LE(p.stepCount() - start, 1) << "the dropped time is not made up later";
}

TEST(Physics, RaycastThroughAScreenPointFindsTheNearestBoxAndHonoursTheLayerMask) {
    Harness h;
    GameObject* camObj = h.world().CreateGameObject("Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition({0, 1, -10});
    auto* cam = camObj->AddComponent<Camera>();
    // The near box is one unit deep around z = 0, so its front face is at z = -0.5. The far box
    // has its front at z = 3.5.
    GameObject* nearBox = Box(h, "Near", {0.5f, 1, 0});
    GameObject* farBox = Box(h, "Far", {0.5f, 1, 4}, {3, 3, 1});
    farBox->layer = 4;
    Body(farBox, true);
    h.Frames(1);
    // Projecting the box's centre to the screen and back gives a ray from the camera through (0.5,
    // 1, 0). At z = 3.5 it has drifted to x = 0.675, still within the far box, which spans -1 to
    // 2, so both boxes lie on the ray.
    Vector3 screen = cam->WorldToScreenPoint(nearBox->transform()->position());
    Ray ray = cam->ScreenPointToRay(screen);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject(), nearBox);
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    // The mask lists the layers that may be hit, so the near box, on another layer, does not block
    // the ray.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, ProjectSettings::LayerBit(4)));
    EXPECT_EQ(hit.collider->gameObject(), farBox);
    EXPECT_EQ(hit.rigidbody, farBox->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.z, 3.5f, 1e-3f);

    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::Infinity, ProjectSettings::LayerBit(5)));
    EXPECT_FALSE(Physics::Raycast(ray, hit, 5.f)) << "the near box is farther than 5 from the near plane";

    // The checks by index rely on the hits coming back nearest first.
    std::vector<RaycastHit> all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject(), nearBox);
    EXPECT_EQ(all[1].collider->gameObject(), farBox);
    EXPECT_LT(all[0].distance, all[1].distance);

    // No frame runs between this change and the query, so the ray must see the new flag at once.
    nearBox->GetComponent<BoxCollider>()->isTrigger = true;
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::AllLayers, false));
    EXPECT_EQ(hit.collider->gameObject(), farBox) << "triggers can be left out";
}

TEST(Physics, OverlapQueriesFindTheCollidersInTheVolumeOnTheMaskedLayers) {
    Harness h;
    Box(h, "A", {0, 0, 0});
    GameObject* b = Box(h, "B", {3, 0, 0});
    b->layer = 4;
    GameObject* c = h.world().CreateGameObject("C");
    c->transform()->SetPosition({0, 0, 3});
    c->AddComponent<CapsuleCollider>();
    // Joins the names in the order returned, so the expected strings fix the order of the results
    // as well as their content.
    auto names = [](const std::vector<Collider*>& cs) {
        std::string s;
        for (Collider* col : cs) s += col->gameObject()->name;
        return s;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.2f)), "A");
    // A ends at x = 0.5 and B starts at x = 2.5. A radius of 1.2 around 1.5 reaches from 0.3 to
    // 2.7 and touches both; the 0.9 used below reaches from 0.6 to 2.4 and touches neither.
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 1.2f)), "AB");
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 1.2f, ProjectSettings::LayerBit(4))), "B");
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.9f)), "");
    // The second argument is half extents: 1.1 around z = 1.5 covers 0.4 to 2.6 and so reaches
    // into A and C. Turned by 90 degrees about y, the box covers only 1.3 to 1.7 in z.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 1.5f}, {0.2f, 0.2f, 1.1f})), "AC");
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 1.5f}, {0.2f, 0.2f, 1.1f}, Quaternion::Euler(0, 90, 0))), "")
        << "turned, the long box lies between them";
}

TEST(Physics, LayerCollisionMatrixLetsIgnoredLayersPassThrough) {
    Harness h;
    Floor(h);
    GameObject* ghost = Box(h, "Ghost", {0, 1, 0});
    ghost->layer = 4;
    Body(ghost);
    auto* probe = ghost->AddComponent<ContactProbe>();
    // Shows that the pair collides by default. Were it already ignored, the fall below would prove
    // nothing about the call that follows.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 4));
    Physics::IgnoreLayerCollision(0, 4);
    // Set as (0, 4) and read as (4, 0): the order of the two layers must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 0));
    h.Seconds(1);
    EXPECT_LT(ghost->transform()->position().y, -1.f);
    EXPECT_TRUE(probe->seen.empty());
}

TEST(Physics, FollowingBodyStaysWithItsTweenedParentAndReportsContacts) {
    Harness h;
    Floor(h);
    GameObject* pivot = h.world().CreateGameObject("Pivot");
    GameObject* block = h.world().CreateGameObject("Block", pivot->transform());
    block->transform()->SetLocalPosition({0, 0.5f, 0});
    block->AddComponent<BoxCollider>();
    Rigidbody* rb = Body(block);
    // The body takes its pose from the transform, which here moves with the parent, instead of
    // falling or being pushed by what it touches.
    rb->followTransform = true;
    auto* probe = block->AddComponent<ContactProbe>();
    GameObject* wall = Box(h, "Wall", {3, 0.5f, 0});
    // Its side starts at z = 0.49 while the block's reaches 0.5, an overlap of just 0.01. The
    // block brushes it from x = 0.6 on and still overlaps it at the end, so one enter is expected.
    GameObject* resting = Box(h, "Resting", {1.6f, 0.5f, 0.99f});  // a block at rest beside the path
    Body(resting, true);
    h.Frames(2);
    // The block's leading face ends at x = 2.7, which is 0.2 inside the wall starting at 2.5. The
    // contact is therefore certain, and the exact position check shows that the wall does not push
    // the block back.
    TweenMove(pivot->transform(), {2.2f, 0, 0}, 1.f).SetEase(Ease::Linear);
    h.Seconds(2);
    EXPECT_EQ(block->transform()->position(), (Vector3{2.2f, 0.5f, 0})) << "no drift, no fall";
    EXPECT_EQ(wall->transform()->position(), (Vector3{3, 0.5f, 0}));
    EXPECT_EQ(probe->Count("Enter Wall"), 1);
    EXPECT_EQ(probe->Count("Enter Floor"), 1) << "its contacts are reported as a dynamic body's";
    EXPECT_EQ(probe->Count("Enter Resting"), 1) << "with kinematic ones too";
    EXPECT_EQ(resting->transform()->position(), (Vector3{1.6f, 0.5f, 0.99f}));
}

TEST(Physics, BodiesAndCollidersAddedAtRunTimeOnChildrenMoveTogether) {
    Harness h;
    Floor(h);
    GameObject* root = h.world().CreateGameObject("Piece");
    root->transform()->SetPosition({0, 2, 0});
    GameObject* left = h.world().CreateGameObject("Left", root->transform());
    left->transform()->SetLocalPosition({-1, 0, 0});
    left->AddComponent<BoxCollider>();
    GameObject* right = h.world().CreateGameObject("Right", root->transform());
    right->transform()->SetLocalPosition({1, 0, 0});
    // The radius matches the box's half height, so both children touch the floor at the same root
    // height and the piece lands level.
    right->AddComponent<SphereCollider>()->radius = 0.5f;
    h.Seconds(0.5);
    EXPECT_EQ(root->transform()->position().y, 2.f) << "without a body the colliders are static";
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    Rigidbody* rb = Body(root);
    // The children's colliders were added before the body, and they must find it on their parent
    // at once, before a step has run.
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
    // The probe sits on the root, which has no collider of its own, so whatever it records came
    // through the children.
    auto* probe = root->AddComponent<ContactProbe>();
    h.Seconds(2);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.03f) << "both children rest on the floor";
    EXPECT_NEAR(left->transform()->position().x, -1, 0.05f);
    EXPECT_EQ(probe->Count("Enter Floor"), 2) << "each child collider's contact reaches the body's object";
}

TEST(Physics, CollidersAndBodiesComeFromContentAndAreCopiedByInstantiation) {
    Harness h;
    JsonValue scene;
    std::string error;
    ASSERT_TRUE(ParseJson(R"({"objects": [
        {"name": "Floor", "transform": {"localPosition": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Ball", "active": false,
         "transform": {"localPosition": [0, 3, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25, "center": [0, 0.25, 0]},
                        {"type": "Rigidbody", "mass": 2, "drag": 0.5, "followTransform": false}]}
    ]})",
                          scene, error))
        << error;
    // Counts problems in the content separately from the return value, so both are checked.
    int errors = 0;
    ASSERT_TRUE(SceneLoader::LoadSceneJson(h.world(), scene, "Scenes/Physics.json", &errors));
    EXPECT_EQ(errors, 0);
    GameObject* ball = nullptr;  // inactive, so found among the roots
    for (auto& r : h.world().roots())
        if (r->name == "Ball") ball = r.get();
    ASSERT_NE(ball, nullptr);
    GameObject* copy = h.world().Instantiate(*ball);
    copy->transform()->SetPosition({4, 3, 0});
    // The copy of an inactive object has to be switched on. It is moved first, so that it enters
    // the physics world at its own place.
    copy->SetActive(true);
    auto* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2.f);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->radius, 0.25f);
    h.Seconds(3);
    // The centre offset and the radius are both 0.25, so the sphere's lowest point is at the
    // object's own origin, which therefore rests at y = 0.
    EXPECT_NEAR(copy->transform()->position().y, 0, 0.02f) << "the sphere's centre sits 0.25 above the object";
    EXPECT_EQ(ball->transform()->position().y, 3.f) << "the inactive original stays out of the world";
}

TEST(Physics, BadPhysicsSettingsAreNamedAndKeepTheirValues) {
    Harness h;
    std::string file = h.TempFolder() + "/ProjectSettings.json";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Three separate mistakes: a value of the wrong type, a gravity too large to accept although
    // 1e38 still fits in a float, and an unknown layer name. Each must get its own message, so
    // loading cannot stop at the first.
    std::fputs(R"({"physics": {"fixedTimestep": "fast", "gravity": [0, 1e38, 0],
                   "ignoreLayerCollisions": [["Default", "Nowhere"]]}})",
               f);
    // Closed before loading, so that the buffered text is really in the file.
    std::fclose(f);
    // Held by value: a reference would follow the settings and make the later comparison pass
    // whatever the load did.
    const auto ignoredBefore = ProjectSettings::Physics().ignoredLayerPairs;  // other tests may have loaded some
    EXPECT_FALSE(ProjectSettings::Load(file));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "physics.fixedTimestep: expected seconds from 0.001 to 1"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "physics.gravity: expected three finite numbers"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "physics.ignoreLayerCollisions: no layer named Nowhere"));
    EXPECT_EQ(ProjectSettings::Physics().fixedTimestep, 0.02f);
    EXPECT_EQ(ProjectSettings::Physics().gravity, (Vector3{0, -9.81f, 0}));
    EXPECT_EQ(ProjectSettings::Physics().ignoredLayerPairs, ignoredBefore);
    EXPECT_EQ(Phys(h).fixedTimestep, 0.02f);
}

TEST(Physics, DebugBuildsDrawTheCollidersOutlinesWhenAsked) {
    Harness h;  // a debug build
    Box(h, "Box", {0, 0, 0});
    GameObject* ball = h.world().CreateGameObject("Ball");
    ball->AddComponent<SphereCollider>()->isTrigger = true;
    h.Frames(1);
    EXPECT_TRUE(h.world().Service<DebugLines>().lines().empty()) << "off unless asked";
    Phys(h).drawColliders = true;
    h.Frames(1);
    // A copy of this frame's lines, so the checks below do not depend on the service's own list.
    auto lines = h.world().Service<DebugLines>().lines();
    // The sphere's 48 lines are three rings of 16 segments. The test relies on the order too: the
    // box's lines fill indices 0 to 11 and the sphere's begin at 12.
    ASSERT_EQ(lines.size(), 12u + 48u) << "a box's twelve edges, a sphere's three rings";
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(lines[i].color, Color::Green());
        EXPECT_NEAR((lines[i].end - lines[i].start).Magnitude(), 1.f, 1e-5f);
    }
    EXPECT_NE(lines[12].color, Color::Green()) << "triggers in their own colour";
    // This switch is static and outlives the test's harness, so it has to be set back for later
    // tests. The check in between is an EXPECT, which lets a failing run still reach the line that
    // restores it.
    App::SetDebugBuild(false);
    h.Frames(1);
    EXPECT_TRUE(h.world().Service<DebugLines>().lines().empty()) << "never in a release build";
    App::SetDebugBuild(true);
}

TEST(Physics, ShapesShrunkToNothingOrGivenNoSizeStayFinite) {
    Harness h;
    Floor(h);
    GameObject* shrinking = Box(h, "Shrinking", {0, 0.5f, 0});
    Body(shrinking);
    GameObject* flat = Box(h, "Flat", {3, 2, 0}, {0, 0, 0});
    Body(flat);
    GameObject* dot = h.world().CreateGameObject("Dot");
    dot->transform()->SetPosition({-3, 2, 0});
    dot->AddComponent<SphereCollider>()->radius = -1;
    // The direction is no valid axis index and the radius above is negative. Both colliders share
    // one object, so its body is built from two badly sized shapes.
    dot->AddComponent<CapsuleCollider>()->direction = 7;
    Body(dot);
    h.Frames(2);
    // The scale goes to zero while the box rests on the floor, so the shape vanishes during a live
    // contact rather than before one starts.
    TweenScale(shrinking->transform(), 0.f, 0.5f);
    h.Seconds(2);
    for (GameObject* go : {shrinking, flat, dot}) {
        Vector3 p = go->transform()->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << go->name;
        // A shape without thickness comes to rest with its origin near y = 0 instead of 0.5, so
        // the bound sits slightly below the floor's top.
        EXPECT_GT(p.y, -0.1f) << go->name << " stays on the floor";
    }
}

// Moves its object along x at a steady speed in its frame update, as game code moves a kinematic
// body.
class SteadyMover : public Component {
    SALON_TYPE(SteadyMover)
public:
    float speed = 4;
    // Seconds of motion. Together with the speed it sets the total distance, 4 * 1.5 = 6 units.
    float until = 1.5f;
    float moved = 0;
    void Update() override {
        // The last move is cut to what is left of the 6 units. Stopping by time instead could
        // overshoot by up to a frame's motion, 0.4 units at a 0.1 s frame, and the runs would no
        // longer be comparable.
        const float step = std::min(speed * Time::deltaTime(), speed * until - moved);
        if (step <= 0) return;
        transform()->SetPosition(transform()->position() + Vector3{step, 0, 0});
        moved += step;
    }
};
SALON_REGISTER(SteadyMover, Component) {}

TEST(Physics, AKinematicPusherMovedEachFramePushesAlikeAtEveryFrameStep) {
    // The pusher's frame moves are swept across the physics steps: every step sees its share of
    // the motion, so the pushed box ends at one place whatever the frame step.
    auto run = [](float frame) {
        Harness h;
        h.step = frame;
        Floor(h);
        GameObject* pusher = Box(h, "Pusher", {-1, 0.5f, 0});
        Body(pusher, true);
        pusher->AddComponent<SteadyMover>();
        GameObject* box = Box(h, "Box", {0.6f, 0.5f, 0}, {0.8f, 0.8f, 0.8f});
        Body(box);
        // The pusher moves for 1.5 s and ends at x = 5; the remaining 2.5 s let the box slow down
        // before its position is read.
        h.Seconds(4);
        return box->transform()->position().x;
    };
    const float reference = run(1.f / 60.f);
    EXPECT_GT(reference, 4.f) << "pushed along";
    // A tolerance, not a comparison of bits, because the pusher's path is cut up differently at
    // each frame length. A 0.1 s frame spans five physics steps.
    for (float frame : {1.f / 144.f, 1.f / 120.f, 1.f / 30.f, 0.1f}) EXPECT_NEAR(run(frame), reference, 0.05f) << "frame " << frame;
}

TEST(Physics, SwitchingIsTriggerWhileTouchingEndsTheOldPairBeforeTheNewStarts) {
    Harness h;
    GameObject* floor = Floor(h);
    GameObject* box = Box(h, "Box", {0, 0.5f, 0});
    // Once the floor is a trigger it no longer carries the box. Without gravity the box stays
    // where it touches, so the pair lasts through both switches.
    Body(box)->useGravity = false;
    auto* probe = box->AddComponent<ContactProbe>();
    h.Seconds(0.2);
    ASSERT_EQ(probe->Count("Enter Floor"), 1);
    // Reduces the log to its changes: stays are dropped and equal neighbours merged, so only the
    // order of the different events is compared.
    auto sequence = [&] {
        std::vector<std::string> kinds;
        for (const std::string& s : probe->seen)
            if (s.find("Stay") == std::string::npos && (kinds.empty() || kinds.back() != s)) kinds.push_back(s);
        return kinds;
    };
    probe->seen.clear();
    floor->GetComponent<BoxCollider>()->isTrigger = true;
    h.Frames(3);
    EXPECT_EQ(sequence(), (std::vector<std::string>{"Exit Floor", "TriggerEnter Floor"}));
    EXPECT_GT(probe->Count("TriggerStay Floor"), 0);
    probe->seen.clear();
    floor->GetComponent<BoxCollider>()->isTrigger = false;
    h.Frames(3);
    EXPECT_EQ(sequence(), (std::vector<std::string>{"TriggerExit Floor", "Enter Floor"}));
}

TEST(Physics, ABodySwitchedOffAndOnInsideATriggerExitsBeforeItEntersAgain) {
    struct Case {
        const char* what;
        bool sameFrame, componentOnly;
    };
    for (const Case& c : {Case{"object off for a while", false, false}, Case{"object off and on in one frame", true, false},
                          Case{"collider off and on", false, true}}) {
        SCOPED_TRACE(c.what);
        Harness h;
        GameObject* volume = Box(h, "Volume", {0, 0, 0}, {4, 4, 4});
        volume->GetComponent<BoxCollider>()->isTrigger = true;
        auto* seen = volume->AddComponent<ContactProbe>();
        // Kinematic and at the centre of the volume, so it never leaves by moving; an exit can
        // only come from being switched off.
        GameObject* body = Box(h, "Body", {0, 0, 0});
        Body(body, true);
        auto* own = body->AddComponent<ContactProbe>();
        h.Frames(3);
        // The argument is the new state: off(false) switches the object or its collider off, and
        // off(true) switches it on again.
        auto off = [&](bool on) {
            if (c.componentOnly) body->GetComponent<BoxCollider>()->SetEnabled(on);
            else body->SetActive(on);
        };
        off(false);
        // Skipped in the same-frame case, where both changes fall between two steps. The world
        // then finds the object active again and must still report that the old pair ended.
        if (!c.sameFrame) h.Frames(3);
        off(true);
        h.Frames(3);
        std::vector<std::string> order;
        for (const std::string& s : seen->seen)
            if (s != "TriggerStay Body") order.push_back(s);
        EXPECT_EQ(order, (std::vector<std::string>{"TriggerEnter Body", "TriggerExit Body", "TriggerEnter Body"}));
        // the side that left hears its exit when its object is active at the step (back already,
        // or only its collider was off)
        EXPECT_EQ(own->Count("TriggerExit Volume"), c.componentOnly || c.sameFrame ? 1 : 0);
        EXPECT_EQ(own->Count("TriggerEnter Volume"), 2);
    }
}

TEST(Physics, AFastDynamicBallIsCaughtByAThinWallAtEverySpeed) {
    // A ball of radius 0.15 shot at a wall 0.05 thick: Bullet's swept sphere, sized from the ball,
    // stops it at every speed; with the sweep turned off in content it passes at 20 u/s already.
    struct Case {
        // A threshold of -1 leaves the sweep to be sized from the ball; 0 turns it off.
        float speed, frame, threshold;
        bool passes;
    };
    const Case cases[] = {
        {5, 1.f / 60, -1, false},   {20, 1.f / 60, -1, false},  {60, 1.f / 60, -1, false},
        {120, 1.f / 60, -1, false}, {200, 1.f / 60, -1, false}, {120, 1.f / 30, -1, false},
        {200, 0.1f, -1, false},     {20, 1.f / 60, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " frame " + std::to_string(c.frame) + " threshold " +
                     std::to_string(c.threshold));
        Harness h;
        h.step = c.frame;
        // Wall and ball together are 0.05 + 0.3 = 0.35 deep. In a 0.02 s step the ball covers 0.1
        // at 5 units per second, 0.4 at 20 and 4 at 200, so from 20 upwards it can jump from one
        // side to the other without overlapping the wall at any step.
        Box(h, "Wall", {3, 0, 0}, {0.05f, 3, 3});
        GameObject* ball = h.world().CreateGameObject("Ball");
        ball->AddComponent<SphereCollider>()->radius = 0.15f;
        Rigidbody* rb = Body(ball);
        rb->useGravity = false;
        rb->ccdMotionThreshold = c.threshold;
        h.Frames(1);
        rb->SetVelocity({c.speed, 0, 0});
        h.Seconds(0.6);
        // Measured against the wall's middle. A ball stopped by the near face has its centre at
        // about 2.825, clearly on the near side.
        EXPECT_EQ(ball->transform()->position().x > 3.f, c.passes) << "at x " << ball->transform()->position().x;
    }
}
