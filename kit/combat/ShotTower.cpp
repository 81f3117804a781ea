/*
 * Trigger entries and exits keep a list of target transforms, and a coroutine reads it to aim and
 * fire. The current target is kept until it leaves, dies or is destroyed, and then the front of
 * the list takes over. Listening to each target's OnDead lets a death drop it without waiting for
 * an exit.
 */
#include "kit/combat/ShotTower.h"

#include <algorithm>

#include "kit/combat/BulletPool.h"
#include "kit/combat/HealthObject.h"
#include "kit/combat/RegularMovingBody.h"
#include "kit/combat/Trap.h"
#include "kit/services/MyLogger.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"

SALON_REGISTER(ShotTower, Component) {
    t.Field("interval", &ShotTower::interval);
    t.Field("createPos", &ShotTower::createPos);
    t.Field("shotRoot", &ShotTower::shotRoot);
    t.Field("offset", &ShotTower::offset);
    t.Field("damage", &ShotTower::damage);
    t.Field("distance", &ShotTower::distance);
    t.Field("bulletDuration", &ShotTower::bulletDuration);
    t.Field("recyclePos", &ShotTower::recyclePos);
    t.Field("targetTag", &ShotTower::targetTag);
    t.Field("bulletDamage", &ShotTower::bulletDamage);
    t.Method("StartShotBullet", &ShotTower::StartShotBullet);
    t.Method("StopShotBullet", &ShotTower::StopShotBullet);
}

namespace {
HealthObject* TaggedHealth(Collider* other, const std::string& tag) {
    if (!other || !other->gameObject()) return nullptr;
    GameObject* go = other->gameObject();
    if (!go->CompareTag(tag)) return nullptr;
    return go->GetComponent<HealthObject>();
}
}  // namespace

void ShotTower::OnTriggerEnter(Collider* other) {
    HealthObject* obj = TaggedHealth(other, targetTag);
    // A dead body ignores damage and so would not report its death again; tracked, it would draw
    // fire until it left.
    if (!obj || obj->healthStatu == HealthStatu::Dead) return;
    AddTrackEnemy(obj);
    // Starting the routine on later entries too would run several at once and multiply the rate of
    // fire. The flag is not raised again, so after StopShotBullet a new entry does not resume
    // firing.
    if (isFirst) {
        StartShotBullet();
        isFirst = false;
    }
}

void ShotTower::OnTriggerExit(Collider* other) {
    if (HealthObject* obj = TaggedHealth(other, targetTag)) RemoveTrackEnemy(obj);
}

void ShotTower::AddTrackEnemy(HealthObject* obj) {
    obj->OnDead.Add(this, &ShotTower::ReportEnemyDead);
    enemyGrp.emplace_back(obj->transform());
    if (!curEnemy) curEnemy = enemyGrp.front();
}

void ShotTower::RemoveTrackEnemy(HealthObject* obj) {
    obj->OnDead.Remove(this, &ShotTower::ReportEnemyDead);
    Transform* t = obj->transform();
    auto it = std::find_if(enemyGrp.begin(), enemyGrp.end(), [t](const Ref<Transform>& e) { return e.Get() == t; });
    if (it == enemyGrp.end()) return;
    // One entry goes per exit: with A, A, B tracked and A current, the list becomes A, B and the
    // refresh picks A again.
    enemyGrp.erase(it);
    if (curEnemy.Get() == t) RefreshCurrent();
}

void ShotTower::ReportEnemyDead(HealthObject* obj) {
    Transform* t = obj->transform();
    auto it = std::find_if(enemyGrp.begin(), enemyGrp.end(), [t](const Ref<Transform>& e) { return e.Get() == t; });
    if (it != enemyGrp.end()) enemyGrp.erase(it);
    RefreshCurrent();
}

void ShotTower::RefreshCurrent() { curEnemy = enemyGrp.empty() ? Ref<Transform>() : enemyGrp.front(); }

void ShotTower::StartShotBullet() {
    routineRunning = true;
    StartCoroutine(ShotRoutine());
}

void ShotTower::StopShotBullet() {
    // the firing routine is the only one a tower runs
    StopAllCoroutines();
    routineRunning = false;
}

// The first shot comes before any wait, and interval is read anew on each pass, so a changed value
// counts from the next wait.
Routine ShotTower::ShotRoutine() {
    while (true) {
        ShotOneBullet();
        co_await WaitForSeconds{interval};
    }
}

void ShotTower::ShotOneBullet() {
    // a target destroyed with its level (a retry) is no target any more
    enemyGrp.erase(std::remove_if(enemyGrp.begin(), enemyGrp.end(), [](const Ref<Transform>& e) { return !e; }),
                   enemyGrp.end());
    // Must follow the pruning above, so that the front it picks still exists and the target read
    // below is not null.
    if (!curEnemy) RefreshCurrent();
    if (enemyGrp.empty()) return;
    Transform* target = curEnemy.Get();
    const Vector3 aim = target->position();
    if (Transform* gun = shotRoot.Get()) gun->LookAt(aim, Vector3::Up());
    BulletPool* pool = BulletPool::Instance();
    if (!pool) {
        MyLogger::LogError("ShotTower " + gameObject()->name + ": no bullet pool in this world", "");
        return;
    }
    GameObject* bullet = pool->GetBullet(BulletPool::machine_gun_ammunition, false);
    if (!bullet) return;
    if (Trap* trap = bullet->GetComponent<Trap>()) {
        // Set on every shot, because the pool is shared and the bullet may last have been fired by
        // a tower with other settings.
        trap->damage = bulletDamage;
        trap->targetTag = targetTag;
    }
    Transform* from = createPos.Get() ? createPos.Get() : transform();
    Transform* bt = bullet->transform();
    bt->SetPosition(from->position());
    bt->LookAt(aim + offset, Vector3::Up());
    RegularMovingBody* body = bullet->GetComponent<RegularMovingBody>();
    // Taken after LookAt, since it is the turned bullet's forward that leads to the target plus
    // offset; the gun itself aims without the offset.
    if (body) body->dir = bt->forward();
    // Activated only once placed and set up, so it cannot touch anything at its old position. The
    // flight is then started explicitly, because the pool cleared the moving state when it took
    // the bullet back.
    bullet->SetActive(true);
    if (body) body->StartMoving();
    ++shots;
}
