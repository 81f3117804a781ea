// One row of the emoji sheet: a key and its picture.
#pragma once
#include <string>

#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"
#include "platform/scene/Sprite.h"

struct EmojiDataRow {
    SALON_STRUCT(EmojiDataRow)
public:
    std::string key;
    Ref<Sprite> sprite;
};
