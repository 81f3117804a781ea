// A character's fighting values: hit points, damage per hit and the weapon object it carries.
#pragma once
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

struct CharacterAttribute {
    SALON_STRUCT(CharacterAttribute)
public:
    CharacterAttribute() = default;
    CharacterAttribute(int hp, int damage, Ref<GameObject> weapon = nullptr) : hp(hp), damagePerHit(damage), weapon(weapon) {}

    int hp = 7;
    int damagePerHit = 1;
    Ref<GameObject> weapon;
};
