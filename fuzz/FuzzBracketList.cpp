// The bracketed list text of saved arrays, through the preference helpers that read it.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/BracketListText.h"
#include "core/MyPlayerPref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs the platform set-up once, on the first input.
    static const bool ready = (fuzz::QuietPlatform(), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto content = BracketListText::Content(text)) {
        for (std::string_view piece : BracketListText::Split(*content, ',')) {
            (void)BracketListText::ParseInt(piece);
            (void)BracketListText::ReadsTrue(piece);
        }
    }
    // Stored even when Content found no list, so the array readers meet malformed text too. The
    // write needs the formatted key, while the readers take the bare name.
    PlayerPrefs::SetString(MyPlayerPref::FormatKey("FuzzList"), text);
    (void)MyPlayerPref::GetIntArrayData("FuzzList");
    (void)MyPlayerPref::GetBooleanData("FuzzList");
    fuzz::ForgetLog();
    return 0;
}
