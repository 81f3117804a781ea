/*
 * Forwards each clock call to the current world and stores nothing itself; without a world, times
 * and frame count read 0 and the scale reads 1.
 */
#include "platform/object/Time.h"

#include "platform/object/World.h"

namespace Time {
float deltaTime() { return World::Current() ? World::Current()->deltaTime : 0.f; }
float unscaledDeltaTime() { return World::Current() ? World::Current()->unscaledDeltaTime : 0.f; }
double time() { return World::Current() ? World::Current()->time : 0.0; }
double unscaledTime() { return World::Current() ? World::Current()->unscaledTime : 0.0; }
float timeScale() { return World::Current() ? World::Current()->timeScale : 1.f; }
void SetTimeScale(float scale) {
    // A scale of -0.5 is stored as 0.
    if (World::Current()) World::Current()->timeScale = scale < 0 ? 0 : scale;
}
int frameCount() { return World::Current() ? World::Current()->frameCount : 0; }
}  // namespace Time
