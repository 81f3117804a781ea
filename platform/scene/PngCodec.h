// PNG reading and writing for textures (any format the image decoder knows is read: PNG, and
// JPEG/BMP/TGA as a bonus). Texture rows run bottom to top; files run top to bottom.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

class PngCodec {
public:
    // Decodes an image file's bytes into `out` (RGBA8); false with `error` set on damaged data.
    static bool Decode(const uint8_t* data, size_t size, Texture2D& out, std::string& error);
    static bool Decode(const std::vector<uint8_t>& bytes, Texture2D& out, std::string& error) {
        return Decode(bytes.data(), bytes.size(), out, error);
    }
    // The texture as PNG file bytes; empty when the texture has no pixels.
    static std::vector<uint8_t> Encode(const Texture2D& texture);
    // Writes Encode(texture) to `file`; false with a log line on failure.
    static bool Write(const std::string& file, const Texture2D& texture);
};
