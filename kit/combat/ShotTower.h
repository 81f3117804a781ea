// A turret: living "Player" bodies (its `targetTag`) entering its trigger volume become its tracked targets, and
// from the first such entry on it fires one pooled bullet every `interval` seconds at its current
// target, turning its gun part toward it. While no target is tracked the routine runs on and
// skips its shots.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/Routine.h"

class HealthObject;

class ShotTower : public Component {
    SALON_TYPE(ShotTower)
public:
    float interval = 0.2f;  // seconds between shots
    Ref<Transform> createPos;
    Ref<Transform> shotRoot;
    Vector3 offset{0, 0, 1};  // added to the target's position when aiming a bullet
    // Two settings beyond the plain tower, whose defaults are its behaviour: the tag of the bodies
    // it tracks (each bullet's trap damages that tag) and the damage a shot does.
    std::string targetTag = "Player";
    int bulletDamage = 2;
    // Declared settings that no operation reads: a shot's damage is `bulletDamage` and its range
    // the bullet's own maximum distance.
    int damage = 2;
    float distance = 6;
    float bulletDuration = 1;
    Ref<Transform> recyclePos;

    void AddTrackEnemy(HealthObject* obj);
    void RemoveTrackEnemy(HealthObject* obj);
    void ReportEnemyDead(HealthObject* obj);
    void StartShotBullet();
    void StopShotBullet();

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    Transform* currentTarget() const { return curEnemy.Get(); }
    size_t trackedCount() const { return enemyGrp.size(); }
    bool firing() const { return !isFirst && routineRunning; }
    int shotsFired() const { return shots; }

private:
    void ShotOneBullet();
    Routine ShotRoutine();
    void RefreshCurrent();

    std::vector<Ref<Transform>> enemyGrp;  // in order of entry; a target entering twice stands twice
    Ref<Transform> curEnemy;
    bool isFirst = true;
    bool routineRunning = false;
    int shots = 0;
};
