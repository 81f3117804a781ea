/*
 * Counts a cooldown down by frame time and lets a pulse through once it has reached zero.
 */
#include "salon/VibratorManager.h"

#include "platform/Haptics.h"
#include "platform/Reflect.h"
#include "platform/World.h"

SALON_REGISTER(VibratorManager, Component) {
    t.Field("cd", &VibratorManager::cd);
    t.Method("Vibrator", &VibratorManager::Vibrator);
}

void VibratorManager::Awake() {
    if (!instance) instance = this;
}

void VibratorManager::Update() {
    float left = cdCountDown - world()->deltaTime;
    cdCountDown = left <= 0 ? 0.f : left;
}

void VibratorManager::Vibrator() {
    // A request during the cooldown is dropped, not queued; with cd left at 0 each request passes.
    if (cdCountDown > 0) return;
    cdCountDown = cd;
    Haptics::Current().PlayLightImpact();
}
