// The text font as a signed-distance atlas: each glyph is rasterised once at a base size into a
// single-channel atlas, so text of any size stays sharp when drawn. Printable ASCII is made when
// the font loads; other characters are added the first time they are asked for. CPU only: the
// renderer uploads the atlas when `dirty` is set.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct GlyphInfo {
    // Atlas rectangle in pixels (origin top-left of the atlas image, rows top to bottom).
    int x = 0, y = 0, w = 0, h = 0;
    // Offset of the rectangle's top-left corner from the pen on the baseline, in base pixels
    // (y grows downwards, as the rasteriser reports it).
    float xoff = 0, yoff = 0;
    float advance = 0;  // base pixels
};

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();

    // The font file DejaVu Sans comes in (package fonts-dejavu-core).
    // The font the renderer draws with, shipped in the content (its licence beside it).
    static constexpr const char* kDefaultFont = "Fonts/DejaVuSans.ttf";
    static std::string DefaultFontPath();  // <asset folder>/Fonts/DejaVuSans.ttf
    // The same font as a Linux desktop's fonts-dejavu-core installs it.
    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Loads kDefaultFont through the content's reads, else (a Linux desktop, content without a
    // font: another game on the kit) kSystemFont; false with `error` as Load.
    bool LoadDefault(std::string& error);

    // Loads a TrueType file; false with `error` set when it cannot be read or parsed.
    bool Load(const std::string& file, std::string& error);
    // The same from the file's bytes (`file` names it in messages).
    bool Load(std::vector<unsigned char> data, const std::string& file, std::string& error);
    bool loaded() const { return !fontData_.empty(); }

    // The glyph of a code point, made on first use; null when the font or the atlas has no room for it.
    const GlyphInfo* Glyph(uint32_t codepoint);
    // Horizontal kerning between two code points, base pixels.
    float Kerning(uint32_t left, uint32_t right) const;

    static constexpr float kBasePixels = 48;  // em size glyphs are rasterised at
    static constexpr int kSize = 1024;        // the atlas is kSize × kSize
    float ascent() const { return ascent_; }    // base pixels above the baseline
    float descent() const { return descent_; }  // base pixels below it (positive)
    float lineGap() const { return lineGap_; }
    // Pixels of distance field around each glyph; the edge is at 128 of 255.
    static constexpr int kPadding = 6;

    // The atlas image (kSize × kSize bytes), and whether it changed since the last upload.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool dirty = false;

private:
    const GlyphInfo* Make(uint32_t codepoint);

    struct FontInfo;
    std::unique_ptr<FontInfo> info_;
    std::vector<unsigned char> fontData_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint32_t, GlyphInfo> glyphs_;
    std::unordered_map<uint32_t, bool> missing_;
    float scale_ = 0;  // font units to base pixels
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;  // shelf packing
};
