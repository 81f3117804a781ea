#!/usr/bin/env python3
"""Renders the salon's colour pictures (the coin, button icons, glasses, the emoji sheet) from the
colour emoji font through FreeType, draws the guests' faces (face_pictures.py), and writes them as
PNG files.

Standard library only (FreeType is called through ctypes). Needs Debian's fonts-noto-color-emoji
and libfreetype6 (scripts/setup.sh installs them). Run from anywhere:
    python3 tools/gen_salon_pictures.py [output folder]
The default output folder is assets/Resources/Textures next to this tool. The font's colour
bitmaps are read at their one fixed size (FT_LOAD_COLOR gives premultiplied BGRA) and box-filtered
down to the picture's size, so the output is the same on every run for the same font file.

The face pictures are the features only (eyes, brows, mouth, cheeks), so they lie on the guest's
own skin.
"""
import ctypes
import ctypes.util
import math
import os
import sys

import face_pictures
from content_json import png

GENERATOR = "tools/gen_salon_pictures.py (edit the generator, not this file)"

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
FT_LOAD_COLOR = 1 << 20
FT_PIXEL_MODE_BGRA = 7


class FTBitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte), ("palette", ctypes.c_void_p)]


class FTGlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p),
                ("glyph_index", ctypes.c_uint), ("generic", ctypes.c_void_p * 2), ("metrics", ctypes.c_long * 8),
                ("linearHoriAdvance", ctypes.c_long), ("linearVertAdvance", ctypes.c_long),
                ("advance", ctypes.c_long * 2), ("format", ctypes.c_uint), ("bitmap", FTBitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class FTFace(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long),
                ("style_flags", ctypes.c_long), ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p),
                ("style_name", ctypes.c_char_p), ("num_fixed_sizes", ctypes.c_int),
                ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int), ("charmaps", ctypes.c_void_p),
                ("generic", ctypes.c_void_p * 2), ("bbox", ctypes.c_long * 4), ("units_per_EM", ctypes.c_ushort),
                ("ascender", ctypes.c_short), ("descender", ctypes.c_short), ("height", ctypes.c_short),
                ("max_advance_width", ctypes.c_short), ("max_advance_height", ctypes.c_short),
                ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(FTGlyphSlot))]


class Emoji:
    """The colour emoji font opened through FreeType at its fixed bitmap size."""

    def __init__(self, path=FONT):
        name = ctypes.util.find_library("freetype") or "libfreetype.so.6"
        self.ft = ctypes.CDLL(name)
        self.lib = ctypes.c_void_p()
        if self.ft.FT_Init_FreeType(ctypes.byref(self.lib)):
            sys.exit("FreeType could not be started")
        self.face = ctypes.POINTER(FTFace)()
        if not os.path.exists(path) or self.ft.FT_New_Face(self.lib, path.encode(), 0, ctypes.byref(self.face)):
            sys.exit("%s: the colour emoji font is missing (install fonts-noto-color-emoji)" % path)
        if self.face.contents.num_fixed_sizes < 1 or self.ft.FT_Select_Size(self.face, 0):
            sys.exit("%s: no colour bitmap size" % path)

    def glyph(self, code):
        """(width, height, RGBA rows, straight alpha) of one code point's colour bitmap."""
        if self.ft.FT_Get_Char_Index(self.face, code) == 0:
            sys.exit("U+%04X: not in the emoji font" % code)
        if self.ft.FT_Load_Char(self.face, code, FT_LOAD_COLOR):
            sys.exit("U+%04X: FreeType could not load it" % code)
        bm = self.face.contents.glyph.contents.bitmap
        if bm.pixel_mode != FT_PIXEL_MODE_BGRA:
            sys.exit("U+%04X: not a colour bitmap (pixel mode %d)" % (code, bm.pixel_mode))
        w, h, pitch = bm.width, bm.rows, bm.pitch
        raw = ctypes.string_at(bm.buffer, abs(pitch) * h)
        px = []
        for y in range(h):
            row = raw[y * abs(pitch): y * abs(pitch) + 4 * w]
            for x in range(w):
                b, g, r, a = row[4 * x: 4 * x + 4]
                if a:  # premultiplied to straight
                    r, g, b = (min(255, c * 255 // a) for c in (r, g, b))
                px.append([r, g, b, a])
        return w, h, px


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0, 0, 0, 0] for _ in range(w * h)]

    def paste(self, src_w, src_h, src, x0, y0, size):
        """Box-filters a square-fitted source into size × size pixels at (x0, y0), alpha weighted."""
        scale = max(src_w, src_h) / size
        ox, oy = (max(src_w, src_h) - src_w) / 2, (max(src_w, src_h) - src_h) / 2
        for y in range(size):
            for x in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                sy0, sy1 = int(y * scale - oy), int((y + 1) * scale - oy)
                sx0, sx1 = int(x * scale - ox), int((x + 1) * scale - ox)
                n = 0
                for sy in range(max(0, sy0), min(src_h, max(sy1, sy0 + 1))):
                    for sx in range(max(0, sx0), min(src_w, max(sx1, sx0 + 1))):
                        r, g, b, a = src[sy * src_w + sx]
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                n = max(1, (max(sy1, sy0 + 1) - sy0) * (max(sx1, sx0 + 1) - sx0))
                a = acc[3]
                if a > 0:
                    self.px[(y0 + y) * self.w + x0 + x] = [round(acc[0] / a), round(acc[1] / a), round(acc[2] / a),
                                                          round(a / n)]

    def png(self):
        return png(self.w, self.h, self.px, GENERATOR)


def single(emoji, code, size):
    w, h, px = emoji.glyph(code)
    p = Picture(size, size)
    p.paste(w, h, px, 0, 0, size)
    return p


# The guests' faces are drawn (face_pictures.py), not taken from the font, whose bitmaps are too
# small for a face that fills a fifth of a 1080-pixel-wide screen.
FACE_SIZE = 256
ICONS = {
    "UI/IconHair": 0x2702,          # scissors
    "UI/IconSpeed": 0x26A1,         # lightning bolt
    "UI/IconIncome": 0x1F4B0,       # money bag
    "UI/IconGuest": 0x1F9D1,        # person
    "Salon/Glasses": 0x1F453,       # the glasses a guest puts on while waiting
    "UI/SoundOn": 0x1F50A,          # speaker: the sound button while the sound plays
    "UI/SoundOff": 0x1F507,         # muted speaker
    "UI/PointingHand": 0x1F446,     # the speed-up hint's hand
}
# The reaction sheet: 4 × 2 cells of 64 pixels, left to right, top to bottom.
SHEET = [("love", 0x1F60D), ("starstruck", 0x1F929), ("laugh", 0x1F602), ("thumbsup", 0x1F44D),
         ("heart", 0x2764), ("surprised", 0x1F62E), ("sad", 0x1F622), ("angry", 0x1F620)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Resources", "Textures")
    emoji = Emoji()
    pictures = {}
    for name, shapes in face_pictures.FACES.items():
        pictures[name] = Picture(FACE_SIZE, FACE_SIZE)
        pictures[name].px = face_pictures.draw(shapes, FACE_SIZE)
    for name, code in ICONS.items():
        pictures[name] = single(emoji, code, 128)
    sheet = Picture(4 * 64, 2 * 64)
    for i, (_, code) in enumerate(SHEET):
        w, h, px = emoji.glyph(code)
        sheet.paste(w, h, px, (i % 4) * 64, (i // 4) * 64, 64)
    pictures["UI/EmojiSheet"] = sheet
    for name, pic in pictures.items():
        path = os.path.join(out, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(pic.png())
    with open(os.path.join(out, "UI", "EmojiSheet.txt"), "w") as f:
        f.write("# written by tools/gen_salon_pictures.py (edit the generator, not this file)\n")
        f.write("# cells of EmojiSheet.png: 64 x 64 pixels, 4 to a row, left to right, top to bottom\n")
        f.write("\n".join(name for name, _ in SHEET) + "\n")
    print("wrote %d pictures to %s" % (len(pictures), os.path.normpath(out)))


if __name__ == "__main__":
    main()
