/*
 * Derives a text asset's string from its file bytes and registers only the string for reflection.
 */
#include "platform/scene/TextAsset.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(TextAsset, void) { t.Field("text", &TextAsset::text); }

TextAsset::TextAsset(std::vector<uint8_t> fileBytes) : bytes(std::move(fileBytes)) {
    // The size test comes first, so a shorter file is not indexed past its end.
    size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    text.assign(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
}
