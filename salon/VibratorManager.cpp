/*
 * Limits haptic pulses with a countdown that Update runs down and Vibrator restarts.
 */
#include "salon/VibratorManager.h"

#include "platform/base/Haptics.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(VibratorManager, Component) {
    t.Field("cd", &VibratorManager::cd);
    t.Method("Vibrator", &VibratorManager::Vibrator);
}

void VibratorManager::Awake() {
    WorldOne<VibratorManager, Lifetime::FirstWins>::Register(*world(), this);
}

void VibratorManager::Update() {
    float left = cdCountDown - world()->deltaTime;
    cdCountDown = left <= 0 ? 0.f : left;
}

void VibratorManager::Vibrator() {
    // Refused calls are not queued: with cd at 0.5, a call 0.2 seconds after a pulse is lost.
    if (cdCountDown > 0) return;
    cdCountDown = cd;
    Haptics::Current().PlayLightImpact();
}
