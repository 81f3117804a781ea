// The bullet pool, shot towers and moving bodies: queues per bullet type, first in first out,
// bullets back on contact and at their range, the type read from the name; towers tracking living
// players only, holding fire without a target while their routine runs on, aiming, and the shot's
// damage; swing and spin poses at given times and the bullet flight's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/combat/BulletPool.h"
#include "kit/combat/HealthObject.h"
#include "kit/combat/RegularMovingBody.h"
#include "kit/combat/ShotTower.h"
#include "kit/combat/Trap.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/Harness.h"

namespace {
// A bullet template as content makes one: a kinematic trigger ball with a trap and a flight.
std::unique_ptr<GameObject> BulletTemplate(const std::string& name, float speed = 6, float range = 6) {
    auto t = GameObject::CreateTemplate(name);
    // Kinematic, so gravity does not bend the flight: the moving body alone sets the position.
    t->AddComponent<Rigidbody>()->isKinematic = true;
    auto* c = t->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = 0.1f;
    t->AddComponent<Trap>();
    auto* body = t->AddComponent<RegularMovingBody>();
    body->type = RegularMovingBody::RegularMovingType::Bullet;
    // Activation alone must not launch a bullet. Whoever takes it from the pool sets its position
    // and direction first and then calls StartMoving.
    body->isAutoStart = false;
    body->bulletSpeed = speed;
    body->maxDistance = range;
    // The caller owns the template. The pool is given only a plain pointer to it, so the owner has
    // to keep it for as long as the pool may make bullets.
    return t;
}

// A world with one registered pool. The rig keeps the templates alive, and the place of each in
// bulletPrefab is its bullet type, so type 2 is made from "Shot2".
struct PoolRig {
    Harness h;
    std::vector<std::unique_ptr<GameObject>> templates;
    BulletPool* pool = nullptr;
    explicit PoolRig(int types = 3, int poolLen = 12, float speed = 6, float range = 6) {
        for (int i = 0; i < types; ++i) templates.push_back(BulletTemplate("Shot" + std::to_string(i), speed, range));
        GameObject* go = h.world().CreateGameObject("Pool");
        // Activation is what registers the pool and fills its queues, so the object stays inactive
        // until the templates, root, length and layers are set.
        go->SetActive(false);
        pool = go->AddComponent<BulletPool>();
        for (auto& t : templates) pool->bulletPrefab.emplace_back(t.get());
        pool->bulletRoot = Ref<Transform>(h.world().CreateGameObject("Bullets", go->transform())->transform());
        pool->poolLen = poolLen;
        // The layers are given as masks with a single bit: bit 10 has to come out as layer 10 on
        // an enemy bullet, bit 11 as layer 11 on a player bullet.
        pool->enemyLayer = 1 << 10;
        pool->playerLayer = 1 << 11;
        go->SetActive(true);  // creation: registers and fills the queues
    }
};
}  // namespace

TEST(BulletPool, FillsAQueuePerTypeHandsOutFirstInFirstOutAndMakesMoreWhenEmpty) {
    PoolRig r;
    ASSERT_EQ(BulletPool::Instance(), r.pool);
    // Three types with a queue length of 12 each make 36 bullets up front.
    EXPECT_EQ(r.pool->made(), 36);
    for (int type = 0; type < 3; ++type) EXPECT_EQ(r.pool->queued(type), 12);
    std::vector<GameObject*> out;
    // Even requests ask for a player bullet, odd ones for an enemy bullet. The first twelve drain
    // the queue, and the thirteenth, i = 12, is even, so the bullet made on demand must get the
    // player layer.
    for (int i = 0; i < 13; ++i) out.push_back(r.pool->GetBullet(BulletPool::machine_gun_ammunition, i % 2 == 0));
    EXPECT_EQ(r.pool->made(), 37) << "the thirteenth request made one more";
    EXPECT_EQ(r.pool->queued(2), 0);
    // The type stands in brackets in the name, and ReleaseBullet reads it back from there to find
    // the queue.
    EXPECT_EQ(out[0]->name, "Shot2[2]");
    EXPECT_FALSE(out[0]->activeSelf()) << "handed out inactive";
    EXPECT_EQ(out[0]->layer, 11) << "a player bullet";
    EXPECT_EQ(out[1]->layer, 10) << "an enemy bullet";
    EXPECT_EQ(out[12]->layer, 11) << "a bullet made on request gets its layer too";
    // The second return of out[5] must be ignored. The queue then holds 5, 3, and the two requests
    // below have to give them back in that order.
    r.pool->ReleaseBullet(out[5]);
    r.pool->ReleaseBullet(out[3]);
    r.pool->ReleaseBullet(out[5]);
    EXPECT_EQ(r.pool->queued(2), 2) << "a bullet told back twice stands in its queue once";
    EXPECT_EQ(r.pool->GetBullet(2), out[5]) << "first in, first out";
    EXPECT_EQ(r.pool->GetBullet(2), out[3]);
    EXPECT_EQ(r.pool->queued(0), 12) << "other types untouched";
}

TEST(BulletPool, OnePoolAWorldAndATypeWithoutTemplateYieldsNothing) {
    PoolRig r(2, 3);
    auto extra = GameObject::CreateTemplate("Other");
    GameObject* second = r.h.world().CreateGameObject("SecondPool");
    second->SetActive(false);
    auto* later = second->AddComponent<BulletPool>();
    // The second pool does get a template, so making no bullets shows that it stood back for the
    // first one and was not merely left without a type.
    later->bulletPrefab.emplace_back(extra.get());
    second->SetActive(true);
    EXPECT_EQ(BulletPool::Instance(), r.pool) << "a later pool does not register";
    EXPECT_EQ(later->made(), 0) << "and makes no bullets";
    // This rig has templates for types 0 and 1 only. Type 2 and the negative index must both give
    // nullptr, and made() must stay at the 2 x 3 bullets of the start.
    EXPECT_EQ(r.pool->GetBullet(BulletPool::machine_gun_ammunition), nullptr);
    EXPECT_EQ(r.pool->GetBullet(-1), nullptr);
    EXPECT_EQ(r.pool->made(), 6);
    EXPECT_TRUE(r.h.Logged("2 缺少对应的弹药配置，检查BulletPool的 BulletPrefab"));
    // a name without its bracketed type cannot be returned: reported, never queued elsewhere
    GameObject* b = r.pool->GetBullet(1);
    // Queue 1 started with 3 and handed one out. With its type gone from the name the bullet has
    // no queue to go to, so the count must stay at 2.
    b->name = "Renamed";
    r.pool->ReleaseBullet(b);
    EXPECT_EQ(r.pool->queued(1), 2);
    EXPECT_TRUE(r.h.Logged("has no [type]"));
    r.h.world().Destroy(r.pool->gameObject());
    // Destruction is carried out by the frame, so the instance is checked only after it.
    r.h.Frames(1);
    EXPECT_EQ(BulletPool::Instance(), nullptr) << "nothing once the world's pool was destroyed";
}

TEST(BulletPool, BulletsComeBackOnContactAndAtTheirRange) {
    PoolRig r(3, 2, 6, 6);
    GameObject* wall = r.h.world().CreateGameObject("Wall");
    wall->transform()->SetPosition({0, 0, 3});
    // The wall is 0.2 thick around z = 3, so its near face is at 2.9. A bullet of radius 0.1
    // touches it at z = 2.8, after about 0.47 s at speed 6.
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
    // Shows the order a user of the pool has to keep: take the bullet, place and aim it while it
    // is still inactive, activate it, then start the flight.
    auto fire = [&](Vector3 from, Vector3 dir) {
        GameObject* b = r.pool->GetBullet(2);
        b->transform()->SetPosition(from);
        b->GetComponent<RegularMovingBody>()->dir = dir;
        b->SetActive(true);
        b->GetComponent<RegularMovingBody>()->StartMoving();
        return b;
    };
    GameObject* hit = fire({0, 0, 0}, {0, 0, 1});
    // The wall reaches only from x = -2 to 2, so this bullet flies past it to its full range.
    GameObject* miss = fire({10, 0, 0}, {0, 0, 1});
    EXPECT_EQ(r.pool->queued(2), 0);
    // Falls between the two ends: the hit comes at about 0.47 s, while the other bullet needs 6 /
    // 6 = 1 s for its range. The next 0.4 s takes the time to 1.1 s, past that too.
    r.h.Seconds(0.7);
    EXPECT_FALSE(hit->activeSelf()) << "the wall took it";
    EXPECT_EQ(r.pool->queued(2), 1);
    EXPECT_TRUE(miss->activeSelf());
    EXPECT_FALSE(hit->GetComponent<RegularMovingBody>()->isMovingNow()) << "reset for its next flight";
    r.h.Seconds(0.4);
    EXPECT_FALSE(miss->activeSelf());
    EXPECT_NEAR(miss->transform()->position().z, 6.f, 1e-4f) << "stopped exactly at its range";
    EXPECT_EQ(r.pool->queued(2), 2);
    // The flown distance must be back at zero before the bullet is reused, or its next flight
    // would end too early.
    EXPECT_FLOAT_EQ(miss->GetComponent<RegularMovingBody>()->distanceFlown(), 0.f);
}

TEST(RegularMovingBody, ABulletFliesItsRangeAndReportsOnce) {
    struct Case {
        float speed, range, step;
        int frames;         // frames after which the flight has ended
        float endZ;
    };
    // In the third case each 0.1 s frame counts 4 x 0.1 = 0.4 towards the range, so 2 is reached
    // after five frames and the sixth ends the flight. The direction of length 2 moves the body
    // 0.8 a frame, hence z = 4: the range counts speed times time, not the ground covered.
    const Case cases[] = {
        {6, 6, 1.f / 60, 61, 6},         // about a second; the last step is cut to land on 6
        {6, 6, 0.25f, 5, 6},             // 4 steps land exactly on 6; the fifth is a zero-length move
        {4, 2, 0.1f, 6, 4},              // dir of length 2 doubles the ground covered
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.step);
        Harness h;
        h.step = k.step;
        GameObject* go = h.world().CreateGameObject("Bullet");
        auto* body = go->AddComponent<RegularMovingBody>();
        body->type = RegularMovingBody::RegularMovingType::Bullet;
        body->bulletSpeed = k.speed;
        body->maxDistance = k.range;
        body->dir = k.endZ == 4 ? Vector3{0, 0, 2} : Vector3{0, 0, 1};
        int reports = 0;
        body->OnAttachMaxDistance.Add([&] { ++reports; });
        h.Frames(1);  // Start: the flight begins; this frame's update already moved it
        // Together with the first frame this makes frames - 1, the last moment at which the bullet
        // must still be active. One more frame has to end the flight, which pins its end to an
        // exact frame.
        h.Frames(k.frames - 2);
        EXPECT_TRUE(go->activeSelf());
        h.Frames(1);
        EXPECT_FALSE(go->activeSelf());
        EXPECT_NEAR(go->transform()->position().z, k.endZ, 1e-3f);
        // Frames after the end must not report the same flight again.
        h.Frames(5);
        EXPECT_EQ(reports, 1);
    }
}

TEST(RegularMovingBody, SwingAndSpinPosesAtGivenTimes) {
    // pendulum: 0.5 s lead-in to eulerMin, then min -> max over 1 s, 0.5 s pause, back over 1 s, pause
    struct Pose {
        double t;
        float z;
    };
    // After the lead-in one cycle lasts 1 + 0.5 + 1 + 0.5 = 3 s. The second one therefore starts
    // at 3.5 s, and 4.0 s is halfway up again, at 0. The times 1.9 and 3.4 fall inside the two
    // pauses.
    const Pose swing[] = {{0.5, -40}, {1.0, 0}, {1.5, 40}, {1.9, 40}, {2.5, 0}, {3.0, -40}, {3.4, -40}, {4.0, 0}};
    Harness h;
    // Every pose time is a whole number of these steps, so no sample falls between two frames.
    h.step = 1.f / 100;
    GameObject* p = h.world().CreateGameObject("Pendulum");
    auto* body = p->AddComponent<RegularMovingBody>();
    body->eulerMin = {0, 0, -40};
    body->eulerMax = {0, 0, 40};
    body->eulerDuration = 1;
    body->stayTime = 0.5f;
    GameObject* s = h.world().CreateGameObject("Spinner");
    auto* spin = s->AddComponent<RegularMovingBody>();
    spin->type = RegularMovingBody::RegularMovingType::Rotate;
    spin->rotateDir = {0, 2, 0};  // normalised before use
    spin->rotateDuration = 4;
    GameObject* still = h.world().CreateGameObject("Still");
    still->AddComponent<RegularMovingBody>()->type = RegularMovingBody::RegularMovingType::Pingpong;
    h.Frames(1);  // Start; the sequences first advance on the next frame
    double at = 0;
    for (const Pose& k : swing) {
        // The difference of two times is not exact in floating point, so 0.4 s could come out just
        // below 40 frames. Rounding keeps a cast from dropping a frame.
        h.Frames(static_cast<int>(std::lround((k.t - at) * 100)));  // whole frames of 1/100 s
        at = k.t;
        float z = p->transform()->localEulerAngles().z;
        // Angles are read back in 0 to 360, so -40 arrives as 320 and has to be folded before the
        // comparison.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, k.z, 1.0f) << "pendulum at " << k.t;
        // the spin: a quarter turn a second about y, linear
        float y = s->transform()->localEulerAngles().y;
        // 360 degrees in 4 s make 90 a second: 225 at 2.5 s, and a full turn, wrapped to 0, at 4
        // s.
        float want = std::fmod(static_cast<float>(k.t) * 90.f, 360.f);
        float diff = std::fabs(y - want);
        // Measures the shorter way round the circle: a reading of 359.5 against a wanted 0 differs
        // by 359.5, but the smaller arc is 0.5.
        EXPECT_LT(std::min(diff, 360 - diff), 1.5f) << "spin at " << k.t;
    }
    EXPECT_NEAR(still->transform()->localEulerAngles().y, 0, 1e-4) << "Pingpong builds no movement";
    body->StartMoving();
    body->StartMoving();
    EXPECT_TRUE(body->currentSequence().IsActive()) << "one sequence after two starts";
    body->StopMoving();
    // Just longer than the lead-in of 0.5 s, which is expected to finish although the swing was
    // stopped.
    h.Seconds(0.6);
    float z = p->transform()->localEulerAngles().z;
    EXPECT_NEAR(z > 180 ? z - 360 : z, -40, 0.5f) << "the lead-in still settles at eulerMin";
    // By now, 1.6 s after the start, a running swing would be waiting at 40, so staying at -40
    // proves that it was stopped.
    h.Seconds(1);
    z = p->transform()->localEulerAngles().z;
    EXPECT_NEAR(z > 180 ? z - 360 : z, -40, 0.5f) << "the stopped swing stays still";
}

namespace {
// Adds a tower with a range of 5 and its gun 1 above the origin. The pool holds four bullets of
// each type with speed 10 and range 20, so a bullet that meets nothing is back after 2 s.
struct TowerRig : PoolRig {
    ShotTower* tower = nullptr;
    Transform* gun = nullptr;
    TowerRig() : PoolRig(3, 4, 10, 20) {
        // as the arena's settings have it: enemy bullets (10) pass through range volumes (12) and each other
        PhysicsWorld& physics = h.world().Service<PhysicsWorld>();
        // The muzzle lies inside the tower's own range sphere. Without this pair ignored, a new
        // bullet would touch that sphere at once, and a bullet goes back to the pool on contact.
        physics.IgnoreLayerCollision(10, 12, true);
        physics.IgnoreLayerCollision(10, 10, true);
        GameObject* go = h.world().CreateGameObject("Tower");
        go->layer = 12;
        auto* range = go->AddComponent<SphereCollider>();
        range->isTrigger = true;
        range->radius = 5;
        tower = go->AddComponent<ShotTower>();
        tower->interval = 0.5f;
        // With no offset, a target at the gun's height is aimed at level: from (0, 1, 0) to (0, 1,
        // 4) the gun's forward becomes (0, 0, 1).
        tower->offset = {0, 0, 0};
        gun = h.world().CreateGameObject("Gun", go->transform())->transform();
        gun->SetLocalPosition({0, 1, 0});
        tower->shotRoot = Ref<Transform>(gun);
        tower->createPos = Ref<Transform>(gun);
    }
    // Returns nullptr when made without health, so such a body has to be found by name. The hit
    // points take effect at the first activation, so callers run a frame before they deal damage
    // or report an entry.
    HealthObject* Body(const std::string& name, const std::string& tag, bool withHealth, Vector3 at) {
        GameObject* go = h.world().CreateGameObject(name);
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>();
        HealthObject* obj = nullptr;
        if (withHealth) {
            obj = go->AddComponent<HealthObject>();
            obj->hp = obj->maxHp = 100;
        }
        return obj;
    }
    void Enter(GameObject* go) { tower->OnTriggerEnter(go->GetComponent<BoxCollider>()); }
    void Leave(GameObject* go) { tower->OnTriggerExit(go->GetComponent<BoxCollider>()); }
};
}  // namespace

TEST(ShotTower, TracksOnlyLivingPlayersAndReplacesTheCurrentTargetAsTheyLeaveOrDie) {
    TowerRig r;
    r.Body("Crate", "Untagged", true, {3, 0, 0});
    r.Body("Ghost", "Player", false, {3, 0, 0});
    HealthObject* dead = r.Body("Dead", "Player", true, {3, 0, 0});
    r.h.Frames(1);
    // Each of the three fails for a different reason: the crate has health but the wrong tag, the
    // ghost has the tag but no health, and this one has both but is dead before it enters.
    dead->TakeDamage(100);
    for (const char* n : {"Crate", "Ghost", "Dead"}) r.Enter(r.h.world().Find(n));
    EXPECT_EQ(r.tower->trackedCount(), 0u);
    EXPECT_FALSE(r.tower->firing()) << "no living player: the routine never starts";

    HealthObject* a = r.Body("A", "Player", true, {3, 0, 0});
    HealthObject* b = r.Body("B", "Player", true, {-3, 0, 0});
    HealthObject* c = r.Body("C", "Player", true, {0, 0, 3});
    r.h.Frames(1);
    r.Enter(a->gameObject());
    r.Enter(b->gameObject());
    r.Enter(c->gameObject());
    EXPECT_EQ(r.tower->currentTarget(), a->transform());
    r.Leave(a->gameObject());
    EXPECT_EQ(r.tower->currentTarget(), b->transform()) << "the first remaining one";
    r.Leave(c->gameObject());
    EXPECT_EQ(r.tower->currentTarget(), b->transform()) << "leaving while not current changes nothing";
    // Only B was left, so the list is now B, C, A, in order of entry. When B dies, C has to follow
    // as the target, not A.
    r.Enter(c->gameObject());
    r.Enter(a->gameObject());
    b->TakeDamage(100);
    EXPECT_EQ(r.tower->currentTarget(), c->transform());
    EXPECT_EQ(r.tower->trackedCount(), 2u);
    // The list becomes C, A, C. When A dies the two entries of C remain, which is why the count
    // below is 2.
    r.Enter(c->gameObject());
    a->TakeDamage(100);  // not current: the current one still becomes the first remaining
    EXPECT_EQ(r.tower->currentTarget(), c->transform());
    EXPECT_EQ(r.tower->trackedCount(), 2u) << "a target entering twice stands twice";
    // Each exit takes off one entry, so a target that entered twice has to leave twice before the
    // tower lets go of it.
    r.Leave(c->gameObject());
    r.Leave(c->gameObject());
    EXPECT_EQ(r.tower->currentTarget(), nullptr);
    EXPECT_EQ(r.tower->trackedCount(), 0u);
    EXPECT_EQ(c->OnDead.Count(), 0u) << "every entry's death listener was taken off";
}

TEST(ShotTower, FiresEveryIntervalAtItsTargetWithDamageTwoAndHoldsFireWithoutOne) {
    TowerRig r;
    HealthObject* p = r.Body("P", "Player", true, {0, 1, 4});
    r.h.Frames(1);
    r.Enter(p->gameObject());
    EXPECT_TRUE(r.tower->firing());
    EXPECT_EQ(r.tower->shotsFired(), 1) << "the first shot leaves at once";
    EXPECT_EQ(r.pool->queued(2), 3);
    Vector3 fwd = r.gun->forward();
    EXPECT_NEAR(fwd.z, 1.f, 1e-4f) << "the gun turned toward the target";
    // Shots fall at about 0, 0.5 and 1.0 s. The extra 0.02 s keeps the third from hanging on
    // rounding in the frame times.
    r.h.Seconds(1.02);
    EXPECT_EQ(r.tower->shotsFired(), 3) << "one every half second";
    r.Leave(p->gameObject());
    const int before = r.tower->shotsFired();
    // Four intervals without a target: the routine keeps waking up but must not fire.
    r.h.Seconds(2);
    EXPECT_EQ(r.tower->shotsFired(), before) << "no target: no shot";
    EXPECT_TRUE(r.tower->firing()) << "the routine runs on";
    HealthObject* q = r.Body("Q", "Player", true, {4, 1, 0});
    r.h.Frames(1);
    r.Enter(q->gameObject());
    // A little more than one interval, so the waiting routine is sure to come round once, wherever
    // in its wait the new target appeared.
    r.h.Seconds(0.55);
    EXPECT_GT(r.tower->shotsFired(), before) << "a new target is fired at without a restart";
    fwd = r.gun->forward();
    EXPECT_NEAR(fwd.x, 1.f, 1e-3f);
    r.tower->StopShotBullet();
    const int stopped = r.tower->shotsFired();
    // Leaving and entering again makes a fresh entry, the same event that started the routine the
    // first time. The second that follows would be enough for two shots.
    r.Leave(q->gameObject());
    r.Enter(q->gameObject());
    r.h.Seconds(1);
    EXPECT_EQ(r.tower->shotsFired(), stopped) << "an entry after a stop does not restart the routine";
}

TEST(ShotTower, ARealPlayerWalkingInIsShotForTwoAPieceAndBulletsComeBack) {
    TowerRig r;
    // At z = 12 the player is well outside the range of 5, so the tower has to stay idle until the
    // move.
    HealthObject* p = r.Body("P", "Player", true, {0, 1, 12});
    // Overrides the 100 from Body() before the first frame, while the value can still be taken
    // over by the activation.
    p->maxHp = p->hp = 7;
    p->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    r.h.Frames(2);
    EXPECT_FALSE(r.tower->firing());
    // About 4.1 from the tower, inside the range, and 4 from the gun at the same height, so a
    // bullet arrives within 0.4 s.
    p->transform()->SetPosition({0, 1, 4});
    // Shots leave at about 0, 0.5, 1.0 and 1.5 s. The fourth lands before the fifth is due at 2.0
    // s and takes the last point, so the tower must stop at four.
    r.h.Seconds(2.2);
    EXPECT_TRUE(r.tower->firing());
    EXPECT_EQ(p->healthStatu, HealthStatu::Dead) << "7 hit points: four shots of 2";
    EXPECT_EQ(r.tower->trackedCount(), 0u) << "the dead are dropped";
    const int shots = r.tower->shotsFired();
    EXPECT_EQ(shots, 4);
    // Longer than the 2 s a bullet needs for its full range, so even one that hit nothing would be
    // back before the queue is counted.
    r.h.Seconds(3);
    EXPECT_EQ(r.tower->shotsFired(), shots) << "nothing left to fire at";
    // The 8 are the untouched bullets of types 0 and 1, four each. What remains of made() is type
    // 2, including any bullet made on demand.
    EXPECT_EQ(r.pool->queued(2), r.pool->made() - 8) << "every shot bullet is back in its queue";
}

TEST(ShotTower, ADestroyedTowerIsNoLongerToldOfItsTargetsDeath) {
    TowerRig r;
    HealthObject* p = r.Body("P", "Player", true, {3, 0, 0});
    r.h.Frames(1);
    r.Enter(p->gameObject());
    ASSERT_EQ(p->OnDead.Count(), 1u);
    r.h.world().Destroy(r.tower->gameObject());
    r.h.Frames(1);
    EXPECT_EQ(p->OnDead.Count(), 0u) << "the gone tower's listener does not count";
    p->TakeDamage(100);  // the death report would reach the destroyed tower
    EXPECT_EQ(p->healthStatu, HealthStatu::Dead);
    r.h.Frames(1);
}

// Walks its object along x in its frame update, as the arena's player walks.
class RecedingBody : public Component {
    SALON_TYPE(RecedingBody)
public:
    void Update() override { transform()->SetPosition(transform()->position() + Vector3{4 * Time::deltaTime(), 0, 0}); }
};
SALON_REGISTER(RecedingBody, Component) {}

TEST(RegularMovingBody, ABulletStopsAtAThinWallAtEverySpeedAndFrameStep) {
    // The arena's bullet (a trigger ball of radius 0.15 on a kinematic body) flown at a wall 0.05
    // thick: it stops at the wall and its trap is told, however far one frame would carry it; and
    // at a body walking away from it at the arena player's speed, which it still hits.
    for (bool receding : {false, true}) {
    for (float frame : {1.f / 144.f, 1.f / 60.f, 1.f / 30.f, 0.1f}) {
        for (float speed : {9.f, 20.f, 60.f, 120.f, 200.f}) {
            SCOPED_TRACE(std::string(receding ? "a receding body" : "a wall") + ", frame " + std::to_string(frame) +
                         " speed " + std::to_string(speed));
            Harness h;
            h.step = frame;
            GameObject* wall = h.world().CreateGameObject("Wall");
            wall->transform()->SetPosition({3, 0, 0});
            wall->AddComponent<BoxCollider>()->SetSize({0.05f, 2, 2});
            if (receding) {
                wall->AddComponent<Rigidbody>()->isKinematic = true;
                wall->AddComponent<RecedingBody>();
            }
            GameObject* b = h.world().CreateGameObject("Bullet");
            b->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
            auto* rb = b->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            auto* c = b->AddComponent<SphereCollider>();
            c->isTrigger = true;
            c->radius = 0.5f;
            auto* trap = b->AddComponent<Trap>();
            int told = 0;
            trap->OnCollisionOrTrigger.Add([&] { ++told; });
            auto* flight = b->AddComponent<RegularMovingBody>();
            flight->type = RegularMovingBody::RegularMovingType::Bullet;
            flight->isAutoStart = false;
            flight->bulletSpeed = speed;
            flight->maxDistance = 50;
            flight->dir = {1, 0, 0};
            h.Frames(1);
            flight->StartMoving();
            float furthest = 0;
            for (int i = 0; i < 200 && told == 0; ++i) {
                h.Frames(1);
                furthest = std::max(furthest, b->transform()->position().x - (wall->transform()->position().x - 3));
            }
            EXPECT_EQ(told, 1) << "the entry is reported";
            EXPECT_LT(furthest, 3.f) << "the bullet never gets past the wall's middle";
        }
    }
    }
}

TEST(ShotTower, APlayerSwitchedOffAndOnInTheRangeIsTrackedOnce) {
    // The engine ends the pair when the player's object is deactivated, so the tower hears an exit
    // before the second entry: the player stands once in its list, and leaving the range for good
    // leaves the tower without a target.
    for (bool sameFrame : {false, true}) {
        SCOPED_TRACE(sameFrame ? "off and on within a frame" : "off for a while");
        TowerRig r;
        HealthObject* p = r.Body("P", "Player", true, {0, 1, 3});
        p->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
        r.h.Frames(3);
        ASSERT_EQ(r.tower->trackedCount(), 1u);
        p->gameObject()->SetActive(false);
        if (!sameFrame) {
            r.h.Frames(3);
            EXPECT_EQ(r.tower->trackedCount(), 0u) << "the exit took the player off";
        }
        p->gameObject()->SetActive(true);
        r.h.Frames(3);
        EXPECT_EQ(r.tower->trackedCount(), 1u) << "an exit before the second entry";
        p->transform()->SetPosition({0, 1, 20});
        r.h.Frames(3);
        EXPECT_EQ(r.tower->trackedCount(), 0u);
        EXPECT_EQ(r.tower->currentTarget(), nullptr);
        const int shots = r.tower->shotsFired();
        r.h.Seconds(2);
        EXPECT_EQ(r.tower->shotsFired(), shots) << "no shot at a player out of range";
    }
}

TEST(RegularMovingBody, ABulletComingDownAtAShallowAngleEndsInTheFloor) {
    for (float drop : {0.02f, 0.07f, 0.3f}) {
        SCOPED_TRACE("drop " + std::to_string(drop));
        Harness h;
        GameObject* floor = h.world().CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.1f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 0.2f, 40});
        GameObject* b = h.world().CreateGameObject("Bullet");
        b->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
        b->transform()->SetPosition({0, 0.4f, 0});
        auto* rb = b->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* c = b->AddComponent<SphereCollider>();
        c->isTrigger = true;
        c->radius = 0.5f;
        int told = 0;
        b->AddComponent<Trap>()->OnCollisionOrTrigger.Add([&] { ++told; });
        auto* flight = b->AddComponent<RegularMovingBody>();
        flight->type = RegularMovingBody::RegularMovingType::Bullet;
        flight->isAutoStart = false;
        flight->bulletSpeed = 9;
        flight->maxDistance = 50;
        flight->dir = Vector3{1, -drop, 0}.Normalized();
        h.Frames(1);
        flight->StartMoving();
        for (int i = 0; i < 400 && told == 0; ++i) h.Frames(1);
        EXPECT_EQ(told, 1) << "at " << b->transform()->position().x << " " << b->transform()->position().y;
    }
}

// The two settings beyond the plain tower: another target tag (its bullets damage that tag) and
// another damage per shot. A "Player" standing in range is neither tracked nor hurt.
TEST(ShotTower, ATargetTagAndABulletDamageOfItsOwn) {
    TowerRig r;
    r.tower->targetTag = "Enemy";
    r.tower->bulletDamage = 3;
    HealthObject* player = r.Body("P", "Player", true, {0, 1, 12});
    HealthObject* enemy = r.Body("E", "Enemy", true, {0, 1, 12});
    for (HealthObject* h : {player, enemy}) {
        h->maxHp = h->hp = 7;
        h->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    }
    r.h.Frames(2);
    player->transform()->SetPosition({-3, 1, 2});  // in range, off the line of fire
    enemy->transform()->SetPosition({0, 1, 4});
    r.h.Seconds(2.2);
    EXPECT_EQ(enemy->healthStatu, HealthStatu::Dead) << "7 hit points: three shots of 3, hp " << enemy->hp;
    EXPECT_EQ(r.tower->shotsFired(), 3);
    EXPECT_EQ(player->hp, 7) << "the tower's bullets damage its own target tag only";
    EXPECT_EQ(r.tower->trackedCount(), 0u);
}
