// Hit points for any scene object: damage, instant kill and healing, each change told to its
// listeners, a status (alive or dead) and a hurt flash on the object's renderers. Hit points are
// kept in 0..maxHp by damage and healing; a dead object ignores both until SetHealthStatu revives it.
#pragma once
#include <functional>
#include <vector>

#include "kit/combat/HealthStatu.h"
#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/render/Renderer.h"

class MaterialAnimation;

class HealthObject : public Component {
    SALON_TYPE(HealthObject)
public:
    using HealthDamageEvent = Event<HealthObject*, int>;  // (obj, damage)
    using HealthChangeEvent = Event<HealthObject*>;       // (obj)

    int hp = 1;
    int maxHp = 1;
    HealthStatu healthStatu = HealthStatu::Normal;
    std::vector<Ref<Renderer>> rdrList;  // the renderers that flash when the object is hurt

    HealthDamageEvent OnTakeDamage;
    HealthDamageEvent OnHeal;
    Event<HealthObject*> OnDead;
    HealthChangeEvent OnHealFull;
    Event<HealthObject*> OnAssaulted;

    void Start() override { SetHealthStatu(hp, maxHp); }
    void OnDestroy() override;

    // Stores both values as given (no clamping), revives the object and gathers one material
    // animation per renderer of rdrList, appending to what earlier calls gathered.
    void SetHealthStatu(int hp, int maxHp);
    // A negative damage heals through the damage path: it raises the damage events like any hit.
    void TakeDamage(int damage);
    void Seckill();
    void HealHealth(int heal);

    const std::vector<Ref<MaterialAnimation>>& animations() const { return animList; }

private:
    void PlayHurtAnimation();
    std::vector<Ref<MaterialAnimation>> animList;
};
