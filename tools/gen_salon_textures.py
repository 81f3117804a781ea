#!/usr/bin/env python3
"""Draws the salon's small textures (floor, wall, palette, blob shadow, tap hint and ripple) and
writes them as PNG files. The colour pictures (faces, coin, icons) come from gen_salon_pictures.py.

Standard library only. Run from anywhere:
    python3 tools/gen_salon_textures.py [output folder]
The default output folder is assets/Resources/Textures/Salon next to this tool. The output is the
same on every run, so the committed files change only when the drawing does.
"""
import math
import os
import struct
import sys
import zlib

GENERATOR = "tools/gen_salon_textures.py (edit the generator, not this file)"


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            src_a = c[3] / 255.0
            dst = self.px[y * self.w + x]
            for i in range(3):
                dst[i] = round(c[i] * src_a + dst[i] * (1 - src_a))
            dst[3] = max(dst[3], c[3])

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c, thick=1.5):
        steps = 64
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.disc(cx + r * math.cos(a), cy + r * math.sin(a), thick, c)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)  # no filter
            for x in range(self.w):
                raw.extend(bytes(self.px[y * self.w + x]))

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"tEXt", b"Software\0" + GENERATOR.encode()) + chunk(b"IEND", b""))


def tap_hint():
    # The speed-up hint: a fingertip with two ripples, white on clear, tinted and faded by the screen.
    c = Canvas(128, 128)
    for r, a in ((58, 110), (44, 170)):
        c.arc(64, 64, r, 0, 360, (255, 255, 255, a), thick=3)
    c.disc(64, 64, 26, (255, 255, 255, 255))
    c.disc(64, 64, 18, (255, 214, 90, 255))
    return c


def floor():
    # One tile of warm wooden planks, four across, each with a grain, its own shade and its own
    # end joint; the floor mesh repeats it every 4 units, so a plank is a unit wide.
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            plank = x // 16
            joint = (plank * 23 + 9) % 64
            seam = y == joint or x % 16 == 0
            shade = [0, 9, -7, 4][plank]
            grain = 5 * math.sin((y + joint) * 0.3 + math.sin(x * 0.8 + plank) * 1.4)
            base = (196 + shade + grain, 150 + shade * 0.8 + grain * 0.8, 108 + shade * 0.6 + grain * 0.5)
            if seam:
                base = (base[0] * 0.74, base[1] * 0.72, base[2] * 0.7)
            c.put(x, y, tuple(max(0, min(255, round(v))) for v in base) + (255,))
    return c


def wall():
    # One tile of soft wallpaper: pale sage with a wide and a narrow cream stripe; the wall mesh
    # repeats it every 2 units.
    c = Canvas(32, 8)
    for y in range(8):
        for x in range(32):
            s = x % 32
            if s < 10:
                col = (236, 228, 210)
            elif s in (14, 15, 27, 28):
                col = (214, 200, 170)
            else:
                col = (184, 204, 188)
            c.put(x, y, col + (255,))
    return c


# Cell colours of the palette picture, in the order tools/gen_salon_meshes.py names them.
PALETTE = [(176, 40, 52), (214, 218, 226), (52, 62, 92), (40, 32, 30),
           (70, 150, 170), (250, 206, 170), (150, 98, 60), (200, 224, 236),
           (236, 232, 224), (196, 96, 64), (80, 160, 80), (50, 120, 64),
           (120, 90, 200), (240, 140, 170), (228, 186, 80), (200, 206, 216)]


def palette():
    c = Canvas(64, 64)
    for i, col in enumerate(PALETTE):
        cx, cy = (i % 4) * 16, (i // 4) * 16
        for y in range(16):
            for x in range(16):
                c.put(cx + x, cy + y, col + (255,))
    return c


def blob_shadow():
    # A soft dark disc, fully dark nowhere: the material's alpha sets how dark the shadow is.
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32) / 32
            a = min(1.0, max(0.0, (1 - r) / 0.55)) ** 1.3  # dark in the middle, soft to the rim
            c.put(x, y, (0, 0, 0, round(255 * a)))
    return c


def ripple():
    # A tap ripple: a white ring with soft edges, grown and faded by the ripple effect.
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
            a = max(0.0, 1 - abs(r - 26) / 4)
            if a > 0:
                c.put(x, y, (255, 255, 255, round(255 * a)))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Resources", "Textures", "Salon")
    os.makedirs(out, exist_ok=True)
    images = {
        "Floor": floor(),
        "Wall": wall(),
        "Palette": palette(),
        "BlobShadow": blob_shadow(),
        "Ripple": ripple(),
        "TapHint": tap_hint(),
    }
    for name, canvas in images.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())
    print("wrote %d textures to %s" % (len(images), os.path.normpath(out)))


if __name__ == "__main__":
    main()
