// Project settings: the product name, and the tags and layers that content may name. Read from
// assets/ProjectSettings.json; a layer has a name and a number (a camera draws the layers in its mask).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ProjectSettings {
// Loads <asset folder>/ProjectSettings.json; false with a log line naming what was wrong.
bool Load(const std::string& file);
bool LoadDefault();
const std::vector<std::string>& Tags();
bool HasTag(std::string_view tag);
// -1 when no layer has that name.
int LayerNumber(std::string_view layer);
std::string LayerName(int number);
// The bit of a layer in a camera's mask.
inline unsigned LayerBit(int number) { return number >= 0 && number < 32 ? 1u << number : 0u; }
}  // namespace ProjectSettings
