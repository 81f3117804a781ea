// Sits on a character model template and names the model: its type, level (1 to 3, 3 the top) and
// an extra tag that tells models of one type apart. Model key "<type> <level> <extra>" (so an empty
// extra leaves a trailing space), type key "<type> <extra>".
//
// In JSON the type is the field "characterType" (a member name such as "MeleeSoldier", or its
// number): a component's "type" member already names the component's own type.
#pragma once
#include <string>

#include "kit/merge/CharacterAttribute.h"
#include "kit/merge/CharacterType.h"
#include "platform/object/Component.h"

class LevelUpdater : public Component {
    SALON_TYPE(LevelUpdater)
public:
    int level = 1;
    CharacterType type = CharacterType::MeleeSoldier;
    std::string extra;
    CharacterAttribute attribute;

    // The model key.
    std::string ToString() const;
    // The type key.
    std::string GetTypeString() const;
    // The model template one level up or down, from the level-up manager; null (with a warning)
    // past the top or below level 1.
    GameObject* UpgradeModel() const;
    GameObject* DowngradeModel() const;
};
