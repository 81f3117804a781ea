// The effects sample's board: the buttons of the sample scene call it. A crate on a post bursts
// into jumping pieces with a particle puff and a flickering light flash, a hanging crate shatters
// into pieces that fall under physics, and the debris fades out; the door pulses, the balloons take
// new palette colours. The gradient wall and the two characters act by themselves at creation.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/Transform.h"
#include "platform/ui/TextLabel.h"

class CFXRoot;
class RendererColorful;

class EffectsBoard : public Component {
    SALON_TYPE(EffectsBoard)
public:
    Ref<GameObject> burstCrate;     // template: pieces under "Pieces" (ExplosionRoot) and a "Burst" effect
    Ref<GameObject> shatterCrate;   // template: an ExplosionRoot over pieces that fade out
    Ref<Transform> burstSpot, shatterSpot;
    Ref<GameObject> intactBurst, intactShatter;  // what stands there until it breaks
    Ref<CFXRoot> flash;
    std::vector<Ref<RendererColorful>> balloons;
    Ref<TextLabel> statusText;

    void OnExplode();
    void OnShatter();
    void OnRecolour();
    // Timed: the broken crates stand again once their debris has gone.
    void RestoreBurst();
    void RestoreShatter();

    int explosions = 0, shatters = 0, recolours = 0;

private:
    void ShowStatus();
    int paletteTurn_ = 0;
};
