/*
 * Keeps the bytes of one TrueType font and packs distance-field pictures of its characters into a
 * square atlas. Both LoadDefault and the Load by file name end in the Load that takes bytes, which
 * empties the atlas and makes printable ASCII; Glyph adds other characters on demand through Make.
 * Make records each outcome in glyphs_ or missing_, so a character is rasterised or refused once
 * per load. `dirty` is raised here and left for the user of the pixels to clear.
 */
#include "platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/App.h"
#include "platform/base/ConfinedFile.h"
#include "platform/base/Log.h"

struct FontAtlas::FontInfo {
    stbtt_fontinfo font;
};

FontAtlas::FontAtlas() : info_(std::make_unique<FontInfo>()) {}
FontAtlas::~FontAtlas() = default;

std::string FontAtlas::DefaultFontPath() { return App::AssetFolder() + "/" + kDefaultFont; }

bool FontAtlas::LoadDefault(std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    // Bytes that are read but do not parse end the search here; the system font is tried only when
    // the read itself fails.
    if (ReadAssetFile(kDefaultFont, bytes, why))
        return Load(std::vector<unsigned char>(bytes.begin(), bytes.end()), kDefaultFont, error);
#if defined(__linux__) && !defined(__ANDROID__)
    // A game whose content brings no font of its own (another game made on the kit) draws with the
    // same font from the system's fonts-dejavu-core, as a Linux desktop has it.
    if (Load(kSystemFont, error)) return true;
#endif
    // Replaces whatever the system font's attempt left in `error`, so the message tells why the
    // content could not be read.
    error = "the font ";
    error.append(kDefaultFont).append(" cannot be read from the content (").append(why).append(")");
    return false;
}

bool FontAtlas::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "the font file " + file + " cannot be read";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Load(std::move(data), file, error);
}

bool FontAtlas::Load(std::vector<unsigned char> data, const std::string& file, std::string& error) {
    // Empty data gets -1 without asking stb, which would read header bytes that are not there.
    int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->font, data.data(), offset)) {
        error = "the font file " + file + " is not a TrueType font";
        return false;
    }
    fontData_ = std::move(data);
    // stb keeps a pointer to the data it was given: point it at our copy
    stbtt_InitFont(&info_->font, fontData_.data(), offset);
    // Maps the em square to 48 pixels: in a font of 2048 units per em, an advance of 1024 units
    // becomes 24 base pixels.
    scale_ = stbtt_ScaleForMappingEmToPixels(&info_->font, kBasePixels);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
    ascent_ = asc * scale_;
    // stb gives the descent as a negative height, so the sign is turned.
    descent_ = -desc * scale_;
    lineGap_ = gap * scale_;
    pixels_.assign(static_cast<size_t>(kSize) * kSize, 0);
    // Pointers handed out by Glyph before this point die here.
    glyphs_.clear();
    missing_.clear();
    glyphs_.reserve(256);
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    for (uint32_t c = 32; c < 127; ++c) Make(c);
    dirty = true;
    return true;
}

const GlyphInfo* FontAtlas::Glyph(uint32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
    if (!loaded() || missing_.count(codepoint)) return nullptr;
    return Make(codepoint);
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
    if (!loaded()) return 0;
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right)) * scale_;
}

const GlyphInfo* FontAtlas::Make(uint32_t codepoint) {
    stbtt_fontinfo* f = &info_->font;
    int index = stbtt_FindGlyphIndex(f, static_cast<int>(codepoint));
    if (index == 0 && codepoint != 0) {
        missing_[codepoint] = true;  // the font has no such character: it is skipped when drawn
        return nullptr;
    }
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(f, index, &adv, &lsb);
    GlyphInfo g;
    g.advance = adv * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // the edge sits at 128; the field changes by 128 / kPadding per pixel, so it spans the padding
    unsigned char* sdf = stbtt_GetGlyphSDF(f, scale_, index, kPadding, 128, 128.f / kPadding, &w, &h, &xoff, &yoff);
    if (sdf) {
        // Starts a new shelf when the glyph and its one-pixel gap do not fit: at penX_ 990 a width
        // of 40 gives 1031, beyond 1024.
        if (penX_ + w + 1 > kSize) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 > kSize) {
            stbtt_FreeSDF(sdf, nullptr);
            missing_[codepoint] = true;
            Log::Warning("text: the glyph atlas is full; character " + std::to_string(codepoint) + " is not drawn");
            return nullptr;
        }
        for (int row = 0; row < h; ++row)
            std::memcpy(&pixels_[static_cast<size_t>(penY_ + row) * kSize + penX_], sdf + row * w, static_cast<size_t>(w));
        stbtt_FreeSDF(sdf, nullptr);
        g.x = penX_, g.y = penY_, g.w = w, g.h = h;
        g.xoff = static_cast<float>(xoff), g.yoff = static_cast<float>(yoff);
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
        dirty = true;
    }
    // unordered_map does not move its elements when it grows, so the returned pointer outlives
    // later additions.
    return &glyphs_.emplace(codepoint, g).first->second;  // a space has no picture, only an advance
}
