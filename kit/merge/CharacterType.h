// The kinds of characters that exist in levels 1 to 3. Written by member name in key texts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class CharacterType : int32_t { MeleeSoldier = 0, RangedSoldier = 1, MeleeEnemy = 2, RangedEnemy = 3, Wall = 4, Boss = 5 };

// The member name ("MeleeSoldier"); the number in decimal for a value outside the members.
std::string CharacterTypeName(CharacterType type);
// The member of that name, or nothing.
std::optional<CharacterType> CharacterTypeFromName(std::string_view name);
