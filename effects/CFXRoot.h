// The root of a particle effect: plays, pauses and stops every particle system below it together,
// and with the Shack light type makes the lights below it flicker one after another between two
// intensities while it plays. Killing the flicker fades the lights out. Content events call it.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/TypeInfo.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/tween/Sequence.h"

enum class LightType : int { None = 0, Shack = 1, Enhance = 2, Decrease = 3 };

// A plain record: every field starts at zero (content gives the flicker its values). `Enabled` and
// `isSmoothStart` are kept as content but change nothing.
struct LightShackConfig {
    SALON_STRUCT(LightShackConfig)
    bool Enabled = false;
    bool isSmoothStart = false;
    float min = 0;
    float max = 0;
    float duration = 0;  // seconds of one rise or fall
    int repeat = 0;      // plays in all (yoyo); -1 for ever
};

class CFXRoot : public Component {
    SALON_TYPE(CFXRoot)
public:
    LightType lgtType = LightType::None;
    LightShackConfig lightShackConfig;

    void Awake() override;

    // The flicker, made on first read for the Shack type (an inert handle otherwise).
    Sequence LightSequence();
    void PlayParticleSystem();
    void PauseParticleSystem();
    void StopParticleSystem();

    const std::vector<Ref<Light>>& lights() const { return lightList; }
    const std::vector<Ref<ParticleSystem>>& particleSystems() const { return psList; }

private:
    // Gathered at creation; an entry destroyed since reads empty and is skipped.
    std::vector<Ref<Light>> lightList;
    std::vector<Ref<ParticleSystem>> psList;
    Sequence lightSeq;
};
