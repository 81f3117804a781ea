// One row of the emoji sheet: a key and its picture.
#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Sprite.h"
#include "platform/TypeInfo.h"

struct EmojiDataRow {
    SALON_STRUCT(EmojiDataRow)
public:
    std::string key;
    Ref<Sprite> sprite;
};
