// A text asset: the contents of a .csv or .txt file (or any file read as text) from the resource
// store. `text` is the file decoded as UTF-8 without a byte-order mark; `bytes` is the file as read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class TextAsset : public Object {
    SALON_TYPE(TextAsset)
public:
    TextAsset() = default;
    // Takes the file's bytes; `text` is the same without a leading UTF-8 byte-order mark.
    explicit TextAsset(std::vector<uint8_t> fileBytes);

    std::string text;
    std::vector<uint8_t> bytes;
};
