// PNG reading and writing for textures, through libpng, and nothing but PNG: a file in any other
// format is refused by its first bytes. Texture rows run bottom to top; files run top to bottom.
//
// A picture is refused unless it has 1 to kMaxSide pixels a side and at most kMaxPixels pixels
// in all (4096 x 4096, 64 MB decoded as RGBA8), checked from the header before anything is
// decoded, so a small hostile file cannot make a large allocation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

class PngCodec {
public:
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint64_t kMaxPixels = uint64_t{4096} * 4096;

    // Decodes a PNG file's bytes into `out` (RGBA8); false with `error` set (plain text, never the
    // file's own bytes) on damaged, foreign or oversized data.
    static bool Decode(const uint8_t* data, size_t size, Texture2D& out, std::string& error);
    static bool Decode(const std::vector<uint8_t>& bytes, Texture2D& out, std::string& error) {
        return Decode(bytes.data(), bytes.size(), out, error);
    }
    // The texture as PNG file bytes; empty when the texture has no pixels.
    static std::vector<uint8_t> Encode(const Texture2D& texture);
    // Writes Encode(texture) to `file`; false with a log line on failure.
    static bool Write(const std::string& file, const Texture2D& texture);
};
