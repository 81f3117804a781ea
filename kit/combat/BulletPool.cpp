#include "kit/combat/BulletPool.h"

#include <algorithm>
#include <string>

#include "kit/combat/RegularMovingBody.h"
#include "kit/combat/Trap.h"
#include "kit/services/MyLogger.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/object/WorldOne.h"

SALON_REGISTER(BulletPool, Component) {
    t.Field("bulletPrefab", &BulletPool::bulletPrefab);
    t.Field("bulletRoot", &BulletPool::bulletRoot);
    t.Field("poolLen", &BulletPool::poolLen);
    t.Field("playerLayer", &BulletPool::playerLayer);
    t.Field("enemyLayer", &BulletPool::enemyLayer);
}

namespace {
// The registration of a world: the pool that serves it, and (`released`) whether a pool of it was
// destroyed.
using ThePool = WorldOne<BulletPool, Lifetime::FirstWins>;

// The layer a one-layer mask names: its lowest set bit (0 for an empty mask).
int LayerOfMask(int mask) {
    for (int layer = 0; layer < 32; ++layer)
        if (static_cast<unsigned>(mask) & (1u << layer)) return layer;
    return 0;
}

// The text between the first "[" and the last "]" of a bullet's name, as a type; -1 without one.
int TypeOfName(const std::string& name) {
    const size_t open = name.find('[');
    const size_t close = name.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) return -1;
    const std::string text = name.substr(open + 1, close - open - 1);
    try {
        size_t used = 0;
        int type = std::stoi(text, &used);
        return used == text.size() && type >= 0 ? type : -1;
    } catch (...) {
        return -1;
    }
}
}  // namespace

BulletPool* BulletPool::Instance() {
    ThePool::Slot* r = ThePool::Current();
    return !r || r->released ? nullptr : r->object.Get();
}

void BulletPool::Awake() {
    if (ThePool::Of(*world()).released || !ThePool::Register(*world(), this)) return;  // a later pool neither registers nor makes bullets
    InitBulletPool();
    world()->DontDestroyOnLoad(gameObject());
}

void BulletPool::OnDestroy() { ThePool::Of(*world()).released = true; }

void BulletPool::InitBulletPool() {
    for (int type = 0; type < static_cast<int>(bulletPrefab.size()); ++type) {
        std::deque<Ref<GameObject>> queue;
        for (int i = 0; i < poolLen; ++i)
            if (GameObject* b = CreateBulletInstance(type)) queue.emplace_back(b);
        poolDict[type] = std::move(queue);
    }
}

GameObject* BulletPool::CreateBulletInstance(int type) {
    if (type < 0 || type >= static_cast<int>(bulletPrefab.size()) || !bulletPrefab[static_cast<size_t>(type)]) {
        MyLogger::LogError(std::to_string(type) + " 缺少对应的弹药配置，检查BulletPool的 BulletPrefab", "");
        return nullptr;
    }
    GameObject* bullet = world()->Instantiate(*bulletPrefab[static_cast<size_t>(type)], bulletRoot.Get());
    bullet->name += "[" + std::to_string(type) + "]";
    Ref<GameObject> self(bullet);
    Ref<BulletPool> pool(this);
    auto back = [self, pool] {
        if (BulletPool* p = pool.Get())
            if (GameObject* b = self.Get()) p->ReleaseBullet(b);
    };
    if (Trap* trap = bullet->GetComponent<Trap>()) trap->OnCollisionOrTrigger.Add(back);
    if (RegularMovingBody* body = bullet->GetComponent<RegularMovingBody>()) body->OnAttachMaxDistance.Add(back);
    bullet->SetActive(false);
    ++made_;
    return bullet;
}

GameObject* BulletPool::GetBullet(int type, bool isPlayer) {
    std::deque<Ref<GameObject>>& queue = poolDict[type];
    // a bullet destroyed by something else is dropped, not handed out
    while (!queue.empty() && !queue.front()) queue.pop_front();
    if (queue.empty()) {
        GameObject* made = CreateBulletInstance(type);
        if (!made) return nullptr;  // no template for the type: the error is logged, nothing to hand out
        queue.emplace_back(made);
    }
    GameObject* bullet = queue.front().Get();
    queue.pop_front();
    bullet->layer = LayerOfMask(isPlayer ? playerLayer : enemyLayer);
    return bullet;
}

void BulletPool::ReleaseBullet(GameObject* bullet) {
    if (!bullet) return;
    bullet->SetActive(false);
    if (Trap* trap = bullet->GetComponent<Trap>()) trap->ResetTrapParameter();
    if (RegularMovingBody* body = bullet->GetComponent<RegularMovingBody>()) body->ResetMovingParameter();
    const int type = TypeOfName(bullet->name);
    if (type < 0) {
        MyLogger::LogError("Bullet \"" + bullet->name + "\" has no [type] at the end of its name; it is not taken back", "");
        return;
    }
    // a bullet told back twice (a contact and its range in one frame) stands in its queue once:
    // standing twice it would be handed out twice and fly for two towers at once
    std::deque<Ref<GameObject>>& queue = poolDict[type];
    for (const Ref<GameObject>& q : queue)
        if (q.Get() == bullet) return;
    queue.emplace_back(bullet);
}

int BulletPool::queued(int type) const {
    auto it = poolDict.find(type);
    return it == poolDict.end() ? 0 : static_cast<int>(it->second.size());
}

int BulletPool::queuedAll() const {
    int n = 0;
    for (const auto& [type, queue] : poolDict) n += static_cast<int>(queue.size());
    return n;
}
