// A sound clip's file as the player reads it: through the confined read of the asset folder, then
// decoded into samples. Any bytes are read and decoded or refused with a reason, never a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/audio/ClipFile.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/base/App.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::QuietPlatform(), App::SetAssetFolder(fuzz::Scratch()), true);
    (void)ready;
    fuzz::WriteFile(fuzz::Scratch() + "/Resources/Audio/Fuzz.wav", data, size);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadClipFile("Fuzz", bytes, why)) {
        if (size <= kMaxClipBytes || why.empty()) __builtin_trap();  // a file within the cap is read
        return 0;
    }
    if (bytes.size() != size) __builtin_trap();
    std::vector<int16_t> samples;
    if (!DecodeClip(bytes, 22050, samples, why) && why.empty()) __builtin_trap();
    fuzz::ForgetLog();
    return 0;
}
