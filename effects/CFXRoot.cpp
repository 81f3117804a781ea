/*
 * Gathers the lights and particle systems below the object in Awake and drives both groups from
 * the play, pause and stop methods. LightSequence builds the light tween on demand and returns the
 * same handle while it is active, so successive calls act on one flicker. Killing that flicker
 * runs a callback that fades the lights and clears the handle.
 */
#include "effects/CFXRoot.h"

#include <array>

#include "kit/services/MyLogger.h"
#include "platform/anim/NamedEnumCodec.h"
#include "platform/object/Reflect.h"
#include "platform/tween/TweenShortcuts.h"

namespace {
// The names stand in the order of the LightType values 0 to 3; a new value needs its name at the
// matching position.
constexpr std::array<const char*, 4> kLightTypeNames{"None", "Shack", "Enhance", "Decrease"};
}
template <>
struct FieldCodec<LightType> : NamedEnumCodec<LightType, kLightTypeNames> {};

SALON_REGISTER(LightShackConfig, void) {
    t.Field("Enabled", &LightShackConfig::Enabled);
    t.Field("isSmoothStart", &LightShackConfig::isSmoothStart);
    t.Field("min", &LightShackConfig::min);
    t.Field("max", &LightShackConfig::max);
    t.Field("duration", &LightShackConfig::duration);
    t.Field("repeat", &LightShackConfig::repeat);
}

SALON_REGISTER(CFXRoot, Component) {
    t.Field("lgtType", &CFXRoot::lgtType);
    t.Field("lightShackConfig", &CFXRoot::lightShackConfig);
    t.Method("PlayParticleSystem", &CFXRoot::PlayParticleSystem);
    t.Method("PauseParticleSystem", &CFXRoot::PauseParticleSystem);
    t.Method("StopParticleSystem", &CFXRoot::StopParticleSystem);
}

void CFXRoot::Awake() {
    for (Light* l : gameObject()->GetComponentsInChildren<Light>()) lightList.emplace_back(l);
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) psList.emplace_back(ps);
}

Sequence CFXRoot::LightSequence() {
    if (lightSeq.IsActive() || lgtType != LightType::Shack) return lightSeq;
    const LightShackConfig& cfg = lightShackConfig;
    Sequence seq = Sequence::Create(this);
    for (const Ref<Light>& ref : lightList) {
        Light* light = ref.Get();
        if (!light) continue;
        // Append places each tween after the one before, so the lights take turns: two lights with
        // a duration of 0.5 make one pass of 2 seconds, and the yoyo loop runs every second pass
        // backwards.
        seq.Append(TweenIntensity(light, cfg.max, cfg.duration));
        seq.Append(TweenIntensity(light, cfg.min, cfg.duration));
    }
    // The engine pools every sequence, so there is nothing more to ask for its reuse.
    seq.SetLoops(cfg.repeat, LoopType::Yoyo);
    seq.OnKill([this] {
        MyLogger::Log("QUESS==>Light Complete");
        // The fades are tweens of their own, outside the sequence being killed, and start together
        // rather than in turn.
        for (const Ref<Light>& light : lightList)
            if (light) TweenIntensity(light.Get(), 0.f, lightShackConfig.duration);
        // An empty handle is not active, so the next LightSequence call for the Shack type builds
        // a new flicker.
        lightSeq = Sequence();
    });
    lightSeq = seq;
    return lightSeq;
}

void CFXRoot::PlayParticleSystem() {
    for (const Ref<ParticleSystem>& ps : psList)
        if (ps) ps->Play(false);
    LightSequence().Play();
}

void CFXRoot::PauseParticleSystem() {
    for (const Ref<ParticleSystem>& ps : psList)
        if (ps) ps->Pause(false);
    LightSequence().Pause();
}

void CFXRoot::StopParticleSystem() {
    for (const Ref<ParticleSystem>& ps : psList)
        if (ps) ps->Stop(false);
    LightSequence().Kill();
}
