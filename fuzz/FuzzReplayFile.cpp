// Replay files, as a damaged disk or a hand edit could leave them: every text is either read or
// refused with its reason, never a crash.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "runner/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::QuietPlatform(), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    ReplayData replay;
    std::string why;
    if (!ParseReplay(text, replay, why) && why.empty()) __builtin_trap();  // a refusal names its reason
    fuzz::ForgetLog();
    return 0;
}
