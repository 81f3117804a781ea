/*
 * Damage and healing share one pattern: return early when hp is 0, clamp the new value, store it,
 * then raise the events, so listeners already read the new hp. An instant kill is ordinary damage
 * of the remaining amount and therefore raises the same events.
 */
#include "kit/combat/HealthObject.h"

#include <algorithm>

#include "effects/MaterialAnimation.h"
#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(HealthObject, Component) {
    t.Field("hp", &HealthObject::hp);
    t.Field("maxHp", &HealthObject::maxHp);
    t.Field("healthStatu", &HealthObject::healthStatu);
    t.Field("rdrList", &HealthObject::rdrList);
    t.Method("Seckill", &HealthObject::Seckill);
}

void HealthObject::OnDestroy() {
    // OnAssaulted keeps its listeners, as the object always did.
    OnTakeDamage.Clear();
    OnDead.Clear();
    OnHeal.Clear();
    OnHealFull.Clear();
}

void HealthObject::SetHealthStatu(int newHp, int newMaxHp) {
    maxHp = newMaxHp;
    healthStatu = HealthStatu::Normal;
    hp = newHp;
    for (const Ref<Renderer>& r : rdrList) {
        if (!r) continue;
        GameObject* go = r->gameObject();
        MaterialAnimation* anim = go->GetComponent<MaterialAnimation>();
        if (!anim) anim = go->AddComponent<MaterialAnimation>();
        animList.push_back(Ref<MaterialAnimation>(anim));
    }
}

void HealthObject::TakeDamage(int damage) {
    if (hp == 0) return;
    // in 64 bits: a large negative damage must not wrap past the bounds
    hp = static_cast<int>(std::clamp<long long>(static_cast<long long>(hp) - damage, 0, std::max(maxHp, 0)));
    OnAssaulted.Invoke(this);
    // Listeners get the damage asked for, not the points lost: at hp 3 a hit of 10 leaves 0 and
    // reports 10.
    OnTakeDamage.Invoke(this, damage);
    PlayHurtAnimation();
    // Read again after the listeners ran, so one that revived the object through SetHealthStatu
    // averts the death.
    if (hp == 0) {
        healthStatu = HealthStatu::Dead;
        OnDead.Invoke(this);
    }
}

void HealthObject::Seckill() {
    if (hp != 0) TakeDamage(hp);
}

void HealthObject::HealHealth(int heal) {
    // An object already full raises nothing; at 8 of 10, a heal of 5 stores 10, reports 5 and then
    // raises OnHealFull.
    if (hp == 0 || hp == maxHp) return;
    hp = static_cast<int>(std::clamp<long long>(static_cast<long long>(hp) + heal, 0, std::max(maxHp, 0)));
    OnHeal.Invoke(this, heal);
    if (hp == maxHp) OnHealFull.Invoke(this);
}

void HealthObject::PlayHurtAnimation() {
    for (const Ref<MaterialAnimation>& a : animList)
        if (MaterialAnimation* m = a.Get()) m->PlayDefaultAnimation(false);
}
