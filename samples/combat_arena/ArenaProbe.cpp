// The combat arena's section of the state report: the player's hit points and place, the HP bar,
// the bullets out and queued, the towers and traps, and the level flow's counts. One null key in
// any other scene.
#include <cmath>

#include <nlohmann/json.hpp>

#include "effects/ExplosionRoot.h"
#include "kit/combat/BlockHPBar.h"
#include "kit/combat/BulletPool.h"
#include "kit/combat/HealthObject.h"
#include "kit/combat/ShotTower.h"
#include "kit/combat/Trap.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "runner/StateReport.h"
#include "samples/combat_arena/ArenaGame.h"

namespace {
// Reads the arena's state without changing it. Parts that may be absent are written as null or as
// empty arrays, so with an ArenaGame in the world the top-level keys other than "hpBar" are there
// even before a level is loaded.
void WriteArena(World& world, nlohmann::ordered_json& state) {
    const ArenaGame* game = world.FindObjectOfType<ArenaGame>();
    if (!game) {
        state["arena"] = nullptr;
        return;
    }
    nlohmann::ordered_json a;
    // There is no player until a level is loaded, or when the level holds no health object tagged
    // as one.
    if (const HealthObject* p = game->player()) {
        const Vector3 pos = p->transform()->position();
        a["player"] = {{"hp", p->hp},
                       {"maxHp", p->maxHp},
                       {"dead", p->healthStatu == HealthStatu::Dead},
                       {"position", {pos.x, pos.y, pos.z}}};
    } else {
        a["player"] = nullptr;
    }
    if (const BlockHPBar* bar = game->hpBar.Get()) {
        // Counts a segment as soon as it has any fill, so a partly filled one is included: fills
        // of 1, 0.3 and 0 give 2.
        int full = 0;
        for (const Ref<Image>& img : bar->blockList)
            if (const Image* i = img.Get(); i && i->fillAmount > 0) ++full;
        // A bar without a CanvasGroup is reported with an alpha of 1. "shown" is the bar's own
        // active flag and takes no account of inactive parents.
        const CanvasGroup* g = bar->GetComponent<CanvasGroup>();
        a["hpBar"] = {{"shown", bar->gameObject()->activeSelf()},
                      {"alpha", g ? g->alpha : 1.f},
                      {"text", bar->text.Get() ? bar->text->text : std::string()},
                      {"segmentsFull", full}};
    }
    if (const BulletPool* pool = BulletPool::Instance()) {
        // Bullets in flight are not counted directly: they are those made less those queued, so 12
        // made with 5 queued means 7 out.
        a["bullets"] = {{"out", pool->made() - pool->queuedAll()}, {"queued", pool->queuedAll()}, {"made", pool->made()}};
    } else {
        a["bullets"] = nullptr;
    }
    // Both arrays are created before the level is looked up, so without a level they are reported
    // empty.
    nlohmann::ordered_json towers = nlohmann::ordered_json::array();
    nlohmann::ordered_json traps = nlohmann::ordered_json::array();
    if (GameObject* level = game->level()) {
        for (const ShotTower* t : level->GetComponentsInChildren<ShotTower>(true))
            towers.push_back({{"name", t->gameObject()->name},
                              {"tracking", t->trackedCount()},
                              {"hasTarget", t->currentTarget() != nullptr},
                              {"shots", t->shotsFired()}});
        for (const Trap* t : level->GetComponentsInChildren<Trap>(true))
            traps.push_back({{"name", t->gameObject()->name}, {"activations", t->activationCount()}});
    }
    // the breakable crate: whether it broke (its pieces have bodies) and where the pieces are
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    // Stays false, with no pieces listed, when the level has no crate. Only one crate is looked
    // at.
    bool broken = false;
    if (GameObject* level = game->level())
        if (const ExplosionRoot* crate = level->GetComponentInChildren<ExplosionRoot>(true))
            for (int i = 0; i < crate->transform()->childCount(); ++i) {
                Transform* t = crate->transform()->GetChild(i);
                // One piece with a body is enough to call the crate broken, and later pieces
                // without one do not undo that.
                broken = broken || t->gameObject()->GetComponent<Rigidbody>() != nullptr;
                const Vector3 p = t->position();
                // Rounded to two decimals, so 1.2345 becomes 123.45, then 123, then 1.23.
                pieces.push_back({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100, std::round(p.z * 100) / 100});
            }
    a["crate"] = {{"broken", broken}, {"pieces", pieces}};
    a["towers"] = towers;
    a["traps"] = traps;
    a["levelEnded"] = game->levelEnded();
    a["victories"] = game->victories;
    a["failures"] = game->failures;
    a["levelsLoaded"] = game->levelsLoaded;
    state["arena"] = a;
}

// Built with the other static objects at start-up; it ties the key to its writer, which nothing
// here calls directly.
const StateReport::Section kArena{"arena", &WriteArena};
}  // namespace
