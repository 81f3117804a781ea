// Lays a label's text out as glyph quads inside its rectangle: lines broken at '\n' and, with word
// wrap, between words that would cross the right edge; each line aligned left, centre or right, the
// block aligned to the top, middle or bottom. Coordinates are the element's own units with y up,
// font size in the same units (one em).
#pragma once
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

class FontAtlas;
enum class TextAlignment : int;

struct GlyphQuad {
    float x0, y0, x1, y1;  // lower-left and upper-right corners
    float u0, v0, u1, v1;  // atlas fractions at (x0, y1) and (x1, y0): v runs down the atlas
};

class TextLayout {
public:
    TextLayout();
    // Appends the quads of `text` to `out` (cleared first). Nothing is allocated once the buffers
    // have grown to the longest text seen.
    void Build(FontAtlas& font, std::string_view text, float fontSize, Rect area, TextAlignment alignment,
               bool wordWrap, std::vector<GlyphQuad>& out);
    // The width of the widest line and the block's height of the last Build, element units.
    Vector2 size() const { return size_; }

private:
    struct Line {
        size_t begin, end;  // byte range of the text, without the break
        float width;
    };
    void BreakLines(FontAtlas& font, std::string_view text, float scale, float maxWidth, bool wrap);
    std::vector<Line> lines_;
    Vector2 size_;
};

// The next code point of UTF-8 text at `pos`, which moves past it; a malformed byte reads as U+FFFD.
unsigned NextCodepoint(std::string_view text, size_t& pos);
