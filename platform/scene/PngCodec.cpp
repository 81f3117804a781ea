/*
 * Converts between PNG bytes and RGBA textures with libpng's simplified API. Decode checks
 * signature, header and size before it allocates, and fills the texture only after the pixels are
 * read; Write puts the bytes from Encode into a file. Both directions use a negative row stride to
 * flip between the file's top-down rows and the texture's bottom-up ones.
 */
#include "platform/scene/PngCodec.h"

#include <png.h>

#include <cstring>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/scene/Texture2D.h"

namespace {
// libpng's own message as plain printable text: a chunk's name in it is the file's bytes.
std::string PlainText(const char* text) {
    std::string out;
    for (const char* p = text; p && *p && out.size() < 120; ++p)
        out += (*p >= 32 && *p < 127) ? *p : '?';
    return out.empty() ? std::string("no reason given") : out;
}
}  // namespace

bool PngCodec::Decode(const uint8_t* data, size_t size, Texture2D& out, std::string& error) {
    if (!data || size == 0) {
        error = "the file is empty";
        return false;
    }
    // The length is tested first because the signature check reads eight bytes.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file (only PNG pictures are read)";
        return false;
    }
    // libpng expects this struct zeroed, with the version set, before the first call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = "not a readable PNG file (" + PlainText(image.message) + ")";
        png_image_free(&image);
        return false;
    }
    const uint32_t w = image.width, h = image.height;
    // Both limits matter: 8192 x 2048 is exactly the pixel limit and passes, while 8192 x 8192
    // passes the side limit but has four times too many. The product is taken in 64 bits so it
    // can't wrap.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || uint64_t{w} * h > kMaxPixels) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; from 1 to " +
                std::to_string(kMaxSide) + " a side and " + std::to_string(kMaxPixels) + " in all are read";
        png_image_free(&image);
        return false;
    }
    // Set between the two read calls, this makes libpng convert grey, palette and other layouts to
    // four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    const size_t rowBytes = size_t{w} * 4;
    std::vector<uint8_t> pixels(rowBytes * h);
    // A negative stride: the buffer holds the bottom row first, as a texture does.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -static_cast<png_int_32>(rowBytes), nullptr)) {
        error = "not a readable PNG file (" + PlainText(image.message) + ")";
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    // Reached only on success, so a failed decode leaves the caller's texture as it was.
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels = std::move(pixels);
    ++out.version;
    return true;
}

std::vector<uint8_t> PngCodec::Encode(const Texture2D& texture) {
    std::vector<uint8_t> file;
    const size_t rowBytes = static_cast<size_t>(texture.width) * 4;
    // The sign tests come first, since a negative width would have turned rowBytes into a huge
    // number.
    if (texture.width <= 0 || texture.height <= 0 || texture.pixels.size() < rowBytes * static_cast<size_t>(texture.height))
        return file;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width);
    image.height = static_cast<png_uint_32>(texture.height);
    image.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = -static_cast<png_int_32>(rowBytes);  // bottom row first
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the size needed; the second call writes the
    // bytes and updates size to the count used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, texture.pixels.data(), stride, nullptr)) return file;
    file.resize(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, texture.pixels.data(), stride, nullptr)) file.clear();
    else file.resize(size);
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
    // Also catches a file that didn't open, as writing to a failed stream leaves it failed.
    if (!out) {
        Log::Error("cannot write " + fileName);
        return false;
    }
    return true;
}
