// The game's section of the state report, "mergeDefence": the purse and the saved keys, the wave,
// the wall, every cell (where it is in click space and the soldier standing there), the enemies on
// the lane and the screen on top. One null key when the scene holds no game.
#include <cmath>

#include <nlohmann/json.hpp>

#include "DefenceGame.h"
#include "kit/combat/HealthObject.h"
#include "kit/merge/CharacterType.h"
#include "kit/merge/LevelUpdater.h"
#include "kit/ui/PanelManager.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefStore.h"
#include "runner/ShownButtons.h"
#include "runner/StateReport.h"

namespace {
// Halves round away from zero; -4.567 scales to -456.7, rounds to -457 and comes back as about
// -4.57.
double Round2(float v) { return std::round(v * 100) / 100; }

// Reads the first DefenceGame found in the world and changes nothing in it. The section is built
// in a local object and stored in the state as the last step.
void WriteDefence(World& world, nlohmann::ordered_json& state) {
    const DefenceGame* game = world.FindObjectOfType<DefenceGame>();
    if (!game) {
        state["mergeDefence"] = nullptr;
        return;
    }
    nlohmann::ordered_json d;
    d["gold"] = game->gold();
    d["wave"] = game->wave();
    d["waveRunning"] = game->waveRunning();
    d["toSpawn"] = game->toSpawn();
    d["wavesCleared"] = game->wavesCleared;
    d["lastPaid"] = game->lastPaid;
    d["merges"] = game->merges;
    d["runs"] = game->runs;
    d["fallen"] = game->fallen();
    d["lastRefusal"] = game->lastRefusal;
    // Gold is null while its key has never been stored, which keeps an unsaved purse apart from a
    // saved 0. BestWave has no such check and is whatever the game returns.
    d["saved"] = {{"Gold", PlayerPrefs::HasKey(DefenceGame::Key("Gold")) ? nlohmann::ordered_json(PlayerPrefs::GetInt(DefenceGame::Key("Gold")))
                                                                          : nlohmann::ordered_json(nullptr)},
                  {"BestWave", game->bestWave()}};
    // The wall key is left out altogether when the reference resolves to nothing, so a reader must
    // allow for its absence.
    if (const HealthObject* w = game->wall.Get())
        d["wall"] = {{"hp", w->hp}, {"maxHp", w->maxHp}, {"dead", w->healthStatu == HealthStatu::Dead}};
    const Camera* cam = Camera::main();
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (size_t i = 0; i < game->cells().size(); ++i) {
        nlohmann::ordered_json c;
        // Without a place or a main camera the cell loses only its click entry. It is still
        // pushed, so the position in the array stays equal to the game's cell index.
        if (const Transform* place = game->cells()[i].place.Get(); place && cam) {
            // Two conversions are needed: the camera gives a screen point from the world position,
            // then ToClickSpace turns that into the space clicks use, rounded to whole units.
            const Vector3 s = cam->WorldToScreenPoint(place->position());
            const Vector2 click = ShownButtons::ToClickSpace(world, {s.x, s.y});
            c["click"] = {std::round(click.x), std::round(click.y)};
        }
        if (const LevelUpdater* lv = game->SoldierAt(i))
            c["soldier"] = {{"key", lv->ToString()}, {"level", lv->level}, {"damage", lv->attribute.damagePerHit}};
        else
            c["soldier"] = nullptr;
        cells.push_back(c);
    }
    d["cells"] = cells;
    nlohmann::ordered_json enemies = nlohmann::ordered_json::array();
    for (const HealthObject* e : game->Enemies())
        enemies.push_back({{"hp", e->hp}, {"z", Round2(e->transform()->position().z)}});
    d["enemies"] = enemies;
    const GameObject* top = PanelManager::Instance().CurrentPanel();
    // A panel that is current but inactive in the hierarchy counts as no screen, and is reported
    // as null.
    d["screen"] = top && top->activeInHierarchy() ? nlohmann::ordered_json(top->name) : nlohmann::ordered_json(nullptr);
    state["mergeDefence"] = d;
}

// Being at namespace scope, this is constructed during static initialization, so nothing in main
// has to name it.
const StateReport::Section kDefence{"mergeDefence", &WriteDefence};
}  // namespace
