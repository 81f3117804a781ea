/*
 * Answers the sample's buttons by breaking crates and recolouring balloons. OnExplode and
 * OnShatter each hide an intact crate, spawn a breakable copy at its spot and set a timer for the
 * matching restore method. The intact crate's active flag doubles as the lock: while it is hidden,
 * another press is ignored. All three actions count themselves and refresh the status line.
 */
#include "samples/effects/EffectsBoard.h"

#include <string>

#include "effects/CFXRoot.h"
#include "effects/ExplosionRoot.h"
#include "effects/RendererColorful.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(EffectsBoard, Component) {
    t.Field("burstCrate", &EffectsBoard::burstCrate);
    t.Field("shatterCrate", &EffectsBoard::shatterCrate);
    t.Field("burstSpot", &EffectsBoard::burstSpot);
    t.Field("shatterSpot", &EffectsBoard::shatterSpot);
    t.Field("intactBurst", &EffectsBoard::intactBurst);
    t.Field("intactShatter", &EffectsBoard::intactShatter);
    t.Field("flash", &EffectsBoard::flash);
    t.Field("balloons", &EffectsBoard::balloons);
    t.Field("statusText", &EffectsBoard::statusText);
    t.Method("OnExplode", &EffectsBoard::OnExplode);
    t.Method("OnShatter", &EffectsBoard::OnShatter);
    t.Method("OnRecolour", &EffectsBoard::OnRecolour);
    t.Method("RestoreBurst", &EffectsBoard::RestoreBurst);
    t.Method("RestoreShatter", &EffectsBoard::RestoreShatter);
    // The timers name their methods by string, so these names must match those given to Invoke
    // below.
    t.TimedCall("RestoreBurst").TimedCall("RestoreShatter");
}

namespace {
// The debris fades out and is destroyed by itself; the crate comes back a little after that.
constexpr float kBurstBack = 4.5f;
constexpr float kShatterBack = 4.5f;
}  // namespace

void EffectsBoard::OnExplode() {
    GameObject* shown = intactBurst.Get();
    // All the references needed are tested before anything is hidden, so an incomplete set-up
    // leaves the crate standing.
    if (!burstCrate || !burstSpot || !shown || !shown->activeSelf()) return;  // one burst at a time
    shown->SetActive(false);
    GameObject* crate = world()->Instantiate(*burstCrate, burstSpot.Get());
    // Here the ExplosionRoot sits on the "Pieces" child, while the shatter template carries it on
    // its root. If it is not found, the press still counts and the crate still comes back.
    if (Transform* pieces = crate->transform()->Find("Pieces")) {
        if (auto* root = pieces->gameObject()->GetComponent<ExplosionRoot>()) {
            root->MakeExplosion();
            root->ParticleExplosion();
        }
    }
    // The flash belongs to the board and not to the spawned copy, so RestoreBurst has to stop it.
    if (CFXRoot* fx = flash.Get()) fx->PlayParticleSystem();
    Invoke("RestoreBurst", kBurstBack);
    ++explosions;
    ShowStatus();
}

void EffectsBoard::OnShatter() {
    GameObject* shown = intactShatter.Get();
    if (!shatterCrate || !shatterSpot || !shown || !shown->activeSelf()) return;
    shown->SetActive(false);
    GameObject* crate = world()->Instantiate(*shatterCrate, shatterSpot.Get());
    if (auto* root = crate->GetComponent<ExplosionRoot>()) root->MakeExplosionRigidbody();
    Invoke("RestoreShatter", kShatterBack);
    ++shatters;
    ShowStatus();
}

void EffectsBoard::OnRecolour() {
    ++paletteTurn_;
    // Adding the balloon's index shifts neighbours by different amounts: colorIndex 2, turn 1 and
    // balloon 1 in a palette of 4 give 4 % 4 = 0. An empty palette is skipped, since the remainder
    // by zero is undefined.
    for (size_t i = 0; i < balloons.size(); ++i)
        if (RendererColorful* b = balloons[i].Get(); b && !b->colors.empty())
            b->SetMaterialColor(static_cast<int>((b->colorIndex + paletteTurn_ + i) % b->colors.size()));
    ++recolours;
    ShowStatus();
}

void EffectsBoard::RestoreBurst() {
    if (GameObject* shown = intactBurst.Get()) shown->SetActive(true);
    if (CFXRoot* fx = flash.Get()) fx->StopParticleSystem();
}

void EffectsBoard::RestoreShatter() {
    if (GameObject* shown = intactShatter.Get()) shown->SetActive(true);
}

void EffectsBoard::ShowStatus() {
    if (TextLabel* t = statusText.Get())
        t->text = "Bursts " + std::to_string(explosions) + "   Shatters " + std::to_string(shatters) +
                  "   Colours " + std::to_string(recolours);
}
