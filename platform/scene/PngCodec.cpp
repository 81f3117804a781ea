#include "platform/scene/PngCodec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/scene/Texture2D.h"

namespace {
// Flips `rows` rows of `rowBytes` from top-to-bottom to bottom-to-top order (or back).
void FlipRows(const uint8_t* src, uint8_t* dst, int rows, size_t rowBytes) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(dst + static_cast<size_t>(rows - 1 - y) * rowBytes, src + static_cast<size_t>(y) * rowBytes, rowBytes);
}
}  // namespace

bool PngCodec::Decode(const uint8_t* data, size_t size, Texture2D& out, std::string& error) {
    if (!data || size == 0) {
        error = "the file is empty";
        return false;
    }
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "the file is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("not a readable image (") + (why ? why : "unknown reason") + ")";
        return false;
    }
    size_t rowBytes = static_cast<size_t>(w) * 4;
    out.width = w;
    out.height = h;
    out.pixels.resize(rowBytes * static_cast<size_t>(h));
    FlipRows(pixels, out.pixels.data(), h, rowBytes);
    stbi_image_free(pixels);
    ++out.version;
    return true;
}

std::vector<uint8_t> PngCodec::Encode(const Texture2D& texture) {
    std::vector<uint8_t> file;
    size_t rowBytes = static_cast<size_t>(texture.width) * 4;
    if (texture.width <= 0 || texture.height <= 0 || texture.pixels.size() < rowBytes * static_cast<size_t>(texture.height))
        return file;
    std::vector<uint8_t> topDown(rowBytes * static_cast<size_t>(texture.height));
    FlipRows(texture.pixels.data(), topDown.data(), texture.height, rowBytes);
    auto append = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &file, texture.width, texture.height, 4, topDown.data(), static_cast<int>(rowBytes)))
        file.clear();
    return file;
}

bool PngCodec::Write(const std::string& fileName, const Texture2D& texture) {
    std::vector<uint8_t> bytes = Encode(texture);
    if (bytes.empty()) {
        Log::Error("cannot write " + fileName + ": the texture has no pixels");
        return false;
    }
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Log::Error("cannot write " + fileName);
        return false;
    }
    return true;
}
