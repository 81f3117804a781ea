/*
 * Turns UTF-8 text into positioned glyph quads in two passes over the same bytes. BreakLines first
 * measures the text and records each line's byte range and width in lines_, because alignment
 * needs the widths and the line count before the first quad can be placed. Build then decodes each
 * range again, moving a pen from the line's aligned left edge. NextCodepoint serves both passes,
 * so malformed bytes are split the same way in each.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

#include "platform/render/FontAtlas.h"
#include "platform/ui/TextLabel.h"

unsigned NextCodepoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned c = byte(pos);
    // The lead byte's high bits tell how many bytes follow, or -1 for one that cannot start a
    // sequence. The caller keeps pos below s.size().
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++pos;
        return c;
    }
    if (extra < 0 || pos + extra >= s.size()) {  // a stray continuation byte, or cut short
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    unsigned cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Only one byte is skipped, so a valid character inside the broken sequence is still
            // read.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

TextLayout::TextLayout() { lines_.reserve(8); }

namespace {
float Advance(FontAtlas& font, unsigned cp, unsigned prev, float scale) {
    const GlyphInfo* g = font.Glyph(cp);
    if (!g) return 0;
    return (g->advance + (prev ? font.Kerning(prev, cp) : 0)) * scale;
}
}  // namespace

void TextLayout::BreakLines(FontAtlas& font, std::string_view text, float scale, float maxWidth, bool wrap) {
    lines_.clear();
    size_t lineBegin = 0, pos = 0;
    float width = 0;
    // the last break opportunity on this line: the space's byte and the width before it
    size_t spaceAt = std::string_view::npos;
    float widthAtSpace = 0;
    unsigned prev = 0;
    while (pos < text.size()) {
        size_t at = pos;
        unsigned cp = NextCodepoint(text, pos);
        if (cp == '\n') {
            lines_.push_back({lineBegin, at, width});
            lineBegin = pos, width = 0, prev = 0, spaceAt = std::string_view::npos;
            continue;
        }
        if (cp == '\r') continue;
        float adv = Advance(font, cp, prev, scale);
        if (cp == ' ') {
            spaceAt = at;
            widthAtSpace = width;
        } else if (wrap && width + adv > maxWidth && spaceAt != std::string_view::npos) {
            // break at the last space: the word being written moves to the next line
            lines_.push_back({lineBegin, spaceAt, widthAtSpace});
            // Decoding goes back to the moved word's first byte to measure it afresh. With spaceAt
            // cleared, a word wider than maxWidth has nowhere to break and runs past the edge.
            lineBegin = spaceAt + 1;
            pos = lineBegin, width = 0, prev = 0, spaceAt = std::string_view::npos;
            continue;
        }
        width += adv;
        prev = cp;
    }
    // The rest is a line even when empty: "a\n" gives two lines.
    lines_.push_back({lineBegin, text.size(), width});
}

void TextLayout::Build(FontAtlas& font, std::string_view text, float fontSize, Rect area, TextAlignment alignment,
                       bool wordWrap, std::vector<GlyphQuad>& out) {
    out.clear();
    size_ = {};
    if (!font.loaded() || text.empty() || fontSize <= 0) return;
    float scale = fontSize / FontAtlas::kBasePixels;
    BreakLines(font, text, scale, area.width, wordWrap);
    float lineHeight = (font.ascent() + font.descent() + font.lineGap()) * scale;
    // Gaps lie between lines only, so three lines hold two.
    float blockHeight = lineHeight * static_cast<float>(lines_.size()) - font.lineGap() * scale;
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    float top = area.y + area.height;
    // With y 0, height 100 and a block of 40, top is 70 and the block spans 30 to 70.
    if (row == 1) top = area.y + (area.height + blockHeight) * 0.5f;
    if (row == 2) top = area.y + blockHeight;
    float inv = 1.f / FontAtlas::kSize;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        size_.x = std::max(size_.x, line.width);
        float x = area.x;
        if (column == 1) x = area.x + (area.width - line.width) * 0.5f;
        if (column == 2) x = area.x + area.width - line.width;
        float baseline = top - font.ascent() * scale - lineHeight * static_cast<float>(li);
        unsigned prev = 0;
        for (size_t pos = line.begin; pos < line.end;) {
            unsigned cp = NextCodepoint(text, pos);
            if (cp == '\r') continue;
            const GlyphInfo* g = font.Glyph(cp);
            if (!g) continue;
            if (prev) x += font.Kerning(prev, cp) * scale;
            prev = cp;
            if (g->w > 0 && g->h > 0) {
                GlyphQuad q;
                q.x0 = x + g->xoff * scale;
                q.x1 = q.x0 + g->w * scale;
                // yoff runs downwards from the baseline while y runs up, hence the minus.
                q.y1 = baseline - g->yoff * scale;
                q.y0 = q.y1 - g->h * scale;
                q.u0 = g->x * inv, q.v0 = g->y * inv;
                q.u1 = (g->x + g->w) * inv, q.v1 = (g->y + g->h) * inv;
                out.push_back(q);
            }
            x += g->advance * scale;
        }
    }
    size_.y = blockHeight;
}
