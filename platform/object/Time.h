// The current world's frame clock: scaled and unscaled frame time, the global time scale and the
// frame count. A position in time counts as reached when the elapsed time is at least the position
// within TimeEpsilon, so that 60 steps of 1/60 s reach 1.0 s on the 60th step.
#pragma once

constexpr double TimeEpsilon = 1e-9;

namespace Time {
float deltaTime();
float unscaledDeltaTime();
double time();
double unscaledTime();
float timeScale();
void SetTimeScale(float scale);
int frameCount();
inline bool Reached(double elapsed, double position) { return elapsed >= position - TimeEpsilon; }
}  // namespace Time
