// Renders the emoji sheet's pictures from Debian's colour emoji font (fonts-noto-color-emoji) into
// PNG files, one per key. Build and run it by hand when the keys or the font change, then commit
// the pictures it wrote (gen_kit_gallery.py names them in the sheet):
//
//   g++ -std=c++20 -O2 tools/emoji_pictures.cpp $(pkg-config --cflags --libs freetype2) -lstb \
//       -o /tmp/emoji_pictures && /tmp/emoji_pictures assets/Resources/Textures/Emoji
//
// The font holds colour bitmaps (premultiplied BGRA) at one fixed size; each is turned into
// straight RGBA and scaled to 128 x 128 by box filtering, so the output depends only on the font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Key {
    const char* name;
    unsigned codepoint;
};
// The ten keys the emoji display names, each with the face (or hand) that says it.
constexpr Key kKeys[] = {
    {"Cute", 0x1F970},    {"Bad", 0x1F44E},   {"Sad", 0x1F622},    {"Angry", 0x1F620},   {"Happy", 0x1F604},
    {"Sick", 0x1F922},    {"Silent", 0x1F910}, {"Good", 0x1F44D},  {"Unhappy", 0x1F641}, {"Fear", 0x1F628},
};
constexpr int kOut = 128;
constexpr const char* kFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: emoji_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kFont, 0, &face)) {
        std::fprintf(stderr, "cannot open %s\n", kFont);
        return 1;
    }
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0)) {
        std::fprintf(stderr, "%s has no bitmap size to select\n", kFont);
        return 1;
    }
    for (const Key& k : kKeys) {
        if (FT_Load_Char(face, k.codepoint, FT_LOAD_COLOR) || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
            std::fprintf(stderr, "no colour picture for %s (U+%X)\n", k.name, k.codepoint);
            return 1;
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows), side = std::max(w, h);
        // centred on a square of the larger side, then box-filtered down to kOut (premultiplied)
        std::vector<double> acc(static_cast<size_t>(kOut * kOut * 4), 0.0), weight(static_cast<size_t>(kOut * kOut), 0.0);
        const int ox = (side - w) / 2, oy = (side - h) / 2;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                int tx = x * kOut / side, ty = y * kOut / side;
                size_t o = static_cast<size_t>(ty * kOut + tx);
                weight[o] += 1;
                int sx = x - ox, sy = y - oy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                const unsigned char* p = bm.buffer + sy * bm.pitch + sx * 4;  // B, G, R, A premultiplied
                acc[o * 4 + 0] += p[2];
                acc[o * 4 + 1] += p[1];
                acc[o * 4 + 2] += p[0];
                acc[o * 4 + 3] += p[3];
            }
        std::vector<unsigned char> out(static_cast<size_t>(kOut * kOut * 4));
        for (size_t i = 0; i < weight.size(); ++i) {
            double a = acc[i * 4 + 3] / weight[i];
            for (int c = 0; c < 3; ++c) {
                double v = a > 0 ? acc[i * 4 + c] / weight[i] * 255.0 / a : 0.0;  // back to straight colour
                out[i * 4 + c] = static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0));
            }
            out[i * 4 + 3] = static_cast<unsigned char>(std::clamp(a + 0.5, 0.0, 255.0));
        }
        const std::string path = folder + "/" + k.name + ".png";
        if (!stbi_write_png(path.c_str(), kOut, kOut, 4, out.data(), kOut * 4)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s U+%X %dx%d -> %s\n", k.name, k.codepoint, w, h, path.c_str());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
