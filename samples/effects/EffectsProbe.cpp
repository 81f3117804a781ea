// The effects sample's section of the state report: what its board did, the debris still about and
// what the effect tools show, for the console-driven check of the sample scene.
#include <nlohmann/json.hpp>

#include "effects/CFXRoot.h"
#include "effects/ObjectAutoFadeout.h"
#include "effects/RendererColorful.h"
#include "platform/anim/Animator.h"
#include "platform/object/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/object/World.h"
#include "platform/ui/TextLabel.h"
#include "runner/StateReport.h"
#include "samples/effects/EffectsBoard.h"

namespace {
// Finds most of its subjects by type or by object name, so renaming "GradientWall", "Greeter",
// "Dancer", "Door" or "DoorGlow" in the scene silently drops their values from the report.
void WriteEffects(World& world, nlohmann::ordered_json& state) {
    const EffectsBoard* board = world.FindObjectOfType<EffectsBoard>();
    if (!board) {
        state["effects"] = nullptr;
        return;
    }
    nlohmann::ordered_json e;
    e["bursts"] = board->explosions;
    e["shatters"] = board->shatters;
    e["recolours"] = board->recolours;
    e["debris"] = world.FindObjectsOfType<ObjectAutoFadeout>().size();
    // Sums the intensities of the flash's lights, so two at 0.5 and 1.5 give 2. Without a flash it
    // stays 0.
    float light = 0;
    if (const CFXRoot* fx = board->flash.Get())
        for (const Ref<Light>& l : fx->lights())
            if (l) light += l->intensity;
    e["flashIntensity"] = light;
    nlohmann::ordered_json colours = nlohmann::ordered_json::array();
    // Balloons that are gone are left out, so positions in this array can shift against the
    // board's list.
    for (const Ref<RendererColorful>& b : board->balloons)
        if (b) colours.push_back(b->colorIndex);
    e["balloonPalette"] = colours;
    nlohmann::ordered_json markers = nlohmann::ordered_json::array();
    // A missing wall still gives an empty "wallMarkers" array.
    if (GameObject* wall = world.Find("GradientWall"))
        for (const TextLabel* t : wall->GetComponentsInChildren<TextLabel>()) markers.push_back(t->text);
    e["wallMarkers"] = markers;
    nlohmann::ordered_json states = nlohmann::ordered_json::object();
    // A character that is absent or has no Animator gets no key in the object.
    for (const char* who : {"Greeter", "Dancer"})
        if (GameObject* go = world.Find(who))
            if (auto* a = go->GetComponent<Animator>()) states[who] = a->GetCurrentStateName();
    e["characters"] = states;
    // Unlike the wall's markers, the door's values are left out altogether when their object is
    // missing.
    if (GameObject* door = world.Find("Door")) e["doorScaleY"] = door->transform()->localScale().y;
    // the pulse's cue: the sparks still out round the door
    if (GameObject* glow = world.Find("DoorGlow"))
        if (const ParticleSystem* sparks = glow->GetComponent<ParticleSystem>()) e["doorSparks"] = sparks->particleCount();
    state["effects"] = e;
}

// Ties the "effects" key to its writer during static initialisation.
const StateReport::Section kEffects{"effects", &WriteEffects};
}  // namespace
