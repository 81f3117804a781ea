// A texture: size and RGBA8 pixels (loaded from PNG by the resource store; drawn by the renderer).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class Texture2D : public Object {
    SALON_TYPE(Texture2D)
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows bottom to top
    // Bumped whenever pixels change, so the renderer knows to upload again.
    uint32_t version = 0;
};
