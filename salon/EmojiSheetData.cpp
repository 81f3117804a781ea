/*
 * Registers the sheet for reflection and finds keys by scanning its rows in order.
 */
#include "salon/EmojiSheetData.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(EmojiDataRow, void) {
    t.Field("key", &EmojiDataRow::key);
    t.Field("sprite", &EmojiDataRow::sprite);
}

SALON_REGISTER(EmojiSheetData, void) { t.Field("Table", &EmojiSheetData::Table); }

// The result points into Table, so adding or removing rows can invalidate it.
const EmojiDataRow* EmojiSheetData::Find(std::string_view key) const {
    for (const EmojiDataRow& row : Table)
        if (row.key == key) return &row;
    return nullptr;
}
