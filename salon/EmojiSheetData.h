// The emoji sheet, "Data/EmojiSheet": text keys to pictures. Looked up by exact, case-sensitive key;
// the first match wins.
#pragma once
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"
#include "salon/EmojiDataRow.h"

class EmojiSheetData : public Object {
    SALON_TYPE(EmojiSheetData)
public:
    // A new sheet holds one row with an empty key and no picture.
    std::vector<EmojiDataRow> Table = std::vector<EmojiDataRow>(1);

    // The first row whose key is `key`, or null.
    const EmojiDataRow* Find(std::string_view key) const;
};
