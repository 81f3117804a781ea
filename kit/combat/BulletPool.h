// The world's bullets: one queue of inactive bullets per bullet type, filled at start-up, handed
// out on request and refilled when a bullet touches something or flies its full range. The pool
// that registers first in a world serves it for the rest of the run and survives scene changes;
// it owns every bullet it made. A bullet is a template instance carrying a Trap (what it does to
// what it hits) and a RegularMovingBody of type Bullet (its flight); its name ends in its type in
// square brackets, from which the pool reads the type back.
#pragma once
#include <deque>
#include <map>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class BulletPool : public Component {
    SALON_TYPE(BulletPool)
public:
    std::vector<Ref<GameObject>> bulletPrefab;  // one template per bullet type; the type is the index
    Ref<Transform> bulletRoot;                  // parent of every pooled bullet
    int poolLen = 12;                           // bullets made per type at start-up
    // Layer masks naming one layer each (the mask's lowest layer is the bullet's layer).
    int playerLayer = 0;
    int enemyLayer = 0;

    static constexpr int arrow = 0;
    static constexpr int pistol_bullet = 1;
    static constexpr int machine_gun_ammunition = 2;

    // The registered pool of the current world; nothing before one registers and nothing once a
    // pool of the world was destroyed.
    static BulletPool* Instance();

    void Awake() override;
    void OnDestroy() override;

    GameObject* CreateBulletInstance(int type);
    // An inactive bullet of `type` on the player's or the enemy's bullet layer; nothing (with an
    // error line) for a type without a template.
    GameObject* GetBullet(int type, bool isPlayer = false);
    void ReleaseBullet(GameObject* bullet);

    // Counts for the state report and the tests: bullets queued (of one type, or of all) and made.
    int queued(int type) const;
    int queuedAll() const;
    int made() const { return made_; }

private:
    void InitBulletPool();
    std::map<int, std::deque<Ref<GameObject>>> poolDict;
    int made_ = 0;
};
