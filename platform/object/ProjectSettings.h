// Project settings: the product name, and the tags and layers that content may name. Read from
// assets/ProjectSettings.json; a layer has a name and a number (a camera draws the layers in its mask).
// The physics block sets each new world's fixed step, catch-up cap, gravity and the layer pairs that
// never collide:
//   "physics": {"fixedTimestep": 0.02, "maxCatchUpSteps": 8, "gravity": [0, -9.81, 0],
//               "ignoreLayerCollisions": [["UI", "Default"]], "drawColliders": false}
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

struct PhysicsSettings {
    float fixedTimestep = 0.02f;  // seconds of game time per physics step
    int maxCatchUpSteps = 8;      // steps one frame may run; game time beyond them is dropped
    Vector3 gravity{0, -9.81f, 0};
    std::vector<std::pair<int, int>> ignoredLayerPairs;  // layer numbers
    bool drawColliders = false;  // outlines of every collider each frame, in debug builds
};

namespace ProjectSettings {
// Loads <asset folder>/ProjectSettings.json; false with a log line naming what was wrong.
bool Load(const std::string& file);
bool LoadDefault();
const std::vector<std::string>& Tags();
bool HasTag(std::string_view tag);
// -1 when no layer has that name.
int LayerNumber(std::string_view layer);
std::string LayerName(int number);
// The shader of transparent effect materials (the material animation's shared "Alpha" material):
// "alphaShader", by name; any shader with a transparent rendering mode and a main colour serves.
const std::string& AlphaShader();
// What a new world's physics starts from.
const PhysicsSettings& Physics();
// The bit of a layer in a camera's mask.
inline unsigned LayerBit(int number) { return number >= 0 && number < 32 ? 1u << number : 0u; }
}  // namespace ProjectSettings
