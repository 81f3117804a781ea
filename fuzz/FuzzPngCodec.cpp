// The picture decoder over any bytes a texture file could hold: every input is decoded within the
// size caps or refused with a plain message, never a crash, a hang or a read outside the input.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/scene/PngCodec.h"
#include "platform/scene/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::QuietPlatform(), true);
    (void)ready;
    Texture2D texture;
    std::string error;
    if (PngCodec::Decode(data, size, texture, error)) {
        const uint64_t pixels = static_cast<uint64_t>(texture.width) * static_cast<uint64_t>(texture.height);
        if (texture.width <= 0 || texture.height <= 0 || pixels > PngCodec::kMaxPixels ||
            texture.pixels.size() != pixels * 4)
            __builtin_trap();  // a decoded picture is within the caps and whole
    } else {
        if (error.empty()) __builtin_trap();  // a refusal names its reason
        for (unsigned char c : error)
            if (c < 32 || c >= 127) __builtin_trap();  // and never carries the file's bytes
    }
    fuzz::ForgetLog();
    return 0;
}
