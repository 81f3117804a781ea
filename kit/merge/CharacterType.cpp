/*
 * Converts both ways through one table indexed by the enum's number, so the names must stand in
 * the order of the enum's values.
 */
#include "kit/merge/CharacterType.h"

namespace {
constexpr const char* kNames[] = {"MeleeSoldier", "RangedSoldier", "MeleeEnemy", "RangedEnemy", "Wall", "Boss"};
constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
}  // namespace

std::string CharacterTypeName(CharacterType type) {
    int i = static_cast<int>(type);
    // A value outside the table, such as 6, gives "6", which CharacterTypeFromName does not turn
    // back.
    return i >= 0 && i < kCount ? kNames[i] : std::to_string(i);
}

std::optional<CharacterType> CharacterTypeFromName(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i]) return static_cast<CharacterType>(i);
    return std::nullopt;
}
