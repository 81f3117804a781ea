// The picture decoder against hostile files: only PNG is read, sizes are checked from the header
// before anything is decoded, and a message never carries the file's bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/scene/PngCodec.h"
#include "platform/scene/Texture2D.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Bitwise CRC-32 as PNG uses it: start from all ones, process the low bit first, invert at the
// end. The term 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the
// polynomial is applied without a branch.
uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Most significant byte first, as PNG stores its integers: 16 becomes 00 00 00 10.
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers type and data, so `at` is taken
// after the length is written. Exactly four bytes of type are read, and empty data still gives a
// valid chunk of 12 bytes.
void Chunk(Bytes& b, const char type[4], const Bytes& data) {
    Put32(b, static_cast<uint32_t>(data.size()));
    size_t at = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    Put32(b, Crc(b.data() + at, b.size() - at));
}

// A PNG signature and header chunk of the given size (8-bit RGBA), with `more` chunks after it.
Bytes Header(uint32_t w, uint32_t h, const char* extraType = nullptr, Bytes extra = {}) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    // Bit depth 8 and colour type 6, then zero for compression, filter and interlace; with the two
    // sizes this makes the 13 bytes an IHDR needs.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(b, "IHDR", ihdr);
    if (extraType) Chunk(b, extraType, extra);
    return b;
}

// Copies up to the first NUL in s, without the terminator.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }
}  // namespace

TEST(PngCodec, ReadsWhatItWritesBottomRowFirst) {
    Texture2D tex;
    tex.width = 3;
    tex.height = 2;
    tex.pixels.resize(3 * 2 * 4);
    // The largest value is 23 * 7 = 161, so the 24 bytes are all different and a swapped row or
    // channel would show.
    for (size_t i = 0; i < tex.pixels.size(); ++i) tex.pixels[i] = static_cast<uint8_t>(i * 7);
    Bytes file = PngCodec::Encode(tex);
    ASSERT_FALSE(file.empty());
    Texture2D back;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(file, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, tex.pixels);
}

TEST(PngCodec, HostileFilesAreRefusedWithAPlainReason) {
    Texture2D small;
    small.width = small.height = 16;
    small.pixels.assign(16 * 16 * 4, 200);
    Bytes cut = PngCodec::Encode(small);
    // The closing IEND chunk takes 12 bytes, so removing 20 also cuts 8 bytes off the chunk before
    // it.
    cut.resize(cut.size() - 20);
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    // The size cases separate two limits: 100000 breaks the cap on a side, while 8000 x 8000 is
    // within 8192 a side and is refused for its 64 million pixels. Their single byte of image data
    // could not be decoded, so the reason has to come from the header.
    const Case cases[] = {
        {"empty", {}, "the file is empty"},
        {"HDR saved as .png", Text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x02\x02"), "not a PNG file"},
        {"16-bit PGM", Text("P5\n4 4\n65535\n\x01\x02"), "not a PNG file"},
        {"JPEG", Bytes{0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1}, "not a PNG file"},
        {"PSD", Text("8BPS\x00\x01\x00\x00\x00\x00\x00\x00"), "not a PNG file"},
        {"BMP 0 x 16", Text("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00"), "not a PNG file"},
        {"16 x 0", Header(16, 0), "not a readable PNG file"},
        {"a side past the cap", Header(100000, 1, "IDAT", {0}), "100000 x 1 pixels; from 1 to 8192 a side"},
        {"too many pixels", Header(8000, 8000, "IDAT", {0}), "8000 x 8000 pixels"},
        {"cut short", cut, "not a readable PNG file"},
        {"a chunk named with raw bytes", Header(4, 4, "\x01\xfe\x7f\x02"), "not a readable PNG file"},
    };
    for (const Case& c : cases) {
        Texture2D out;
        std::string error;
        EXPECT_FALSE(PngCodec::Decode(c.file, out, error)) << c.what;
        // The reason may be part of a longer message, but the whole message must be printable
        // ASCII, which matters most for the chunk named with raw bytes.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        for (unsigned char ch : error) EXPECT_TRUE(ch >= 32 && ch < 127) << c.what << ": a raw byte in \"" << error << "\"";
        EXPECT_EQ(out.width, 0) << c.what;
    }
}
