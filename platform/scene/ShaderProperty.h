// Numbers for material property names, so a component can look a property up once ("_Color" ->
// an id) and set it by number afterwards. Ids are small, dense and belong to the current world;
// -1 when there is no world or no name.
#pragma once
#include <string>
#include <string_view>

namespace Shader {
int PropertyToID(std::string_view name);
// The name behind an id; "" for an unknown id.
const std::string& PropertyName(int id);
}  // namespace Shader
