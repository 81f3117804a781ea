/*
 * Defines how a character model is read from content and builds the text keys by which
 * LevelUpManager finds it. The two keys differ only in the level, which lets all levels of one
 * type and extra share a list.
 */
#include "kit/merge/LevelUpdater.h"

#include "kit/merge/LevelUpManager.h"
#include "platform/object/Reflect.h"

// Character types are written by member name in content; a number is read as well.
template <>
struct FieldCodec<CharacterType> : PlainCopy<CharacterType> {
    // An unknown name is reported and leaves the field unchanged. A number is cast without a range
    // check, so values outside the named members are accepted.
    static bool Load(CharacterType& f, const JsonValue& v, LoadContext& ctx) {
        if (v.IsString()) {
            if (auto t = CharacterTypeFromName(v.AsString())) {
                f = *t;
                return true;
            }
            ctx.Expected("a character type (MeleeSoldier, RangedSoldier, MeleeEnemy, RangedEnemy, Wall or Boss)", v);
            return false;
        }
        int32_t n = 0;
        if (!FieldCodec<int32_t>::Load(n, v, ctx)) return false;
        f = static_cast<CharacterType>(n);
        return true;
    }
    static JsonValue Save(CharacterType f) { return JsonValue::MakeString(CharacterTypeName(f)); }
};

SALON_REGISTER(CharacterAttribute, void) {
    t.Field("hp", &CharacterAttribute::hp);
    t.Field("damagePerHit", &CharacterAttribute::damagePerHit);
    t.Field("weapon", &CharacterAttribute::weapon);
}

SALON_REGISTER(LevelUpdater, Component) {
    t.Field("level", &LevelUpdater::level);
    t.Field("characterType", &LevelUpdater::type);  // "type" names the component in JSON
    t.Field("extra", &LevelUpdater::extra);
    t.Field("attribute", &LevelUpdater::attribute);
}

// Recipes and dictionaries match on this exact text, so changing its spacing or order changes
// every lookup.
std::string LevelUpdater::ToString() const { return CharacterTypeName(type) + " " + std::to_string(level) + " " + extra; }

std::string LevelUpdater::GetTypeString() const { return CharacterTypeName(type) + " " + extra; }

// The bounds are left to GetLevelSoldier: level 3 asks for 4, and DowngradeModel at level 1 asks
// for 0.
GameObject* LevelUpdater::UpgradeModel() const { return LevelUpManager::Instance().GetLevelSoldier(this, level + 1); }

GameObject* LevelUpdater::DowngradeModel() const { return LevelUpManager::Instance().GetLevelSoldier(this, level - 1); }
