#!/usr/bin/env python3
"""Draws the salon's small textures (guest faces, gold icon, floor) and writes them as PNG files.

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
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


SKIN = (250, 214, 180, 255)
DARK = (60, 40, 30, 255)
BLUSH = (240, 140, 140, 160)
SWEAT = (120, 180, 255, 220)


def face(mood, variant):
    """A round face. mood 0..3: growing impatience; 4: pleased with the fresh haircut."""
    c = Canvas(64, 64)
    c.disc(32, 32, 28, SKIN)
    # Eyes (image rows run downwards: small y is the top).
    eye_y = 26
    if mood == 4:
        c.arc(22, eye_y + 2, 4, 200, 340, DARK)
        c.arc(42, eye_y + 2, 4, 200, 340, DARK)
    elif mood == 3:
        c.rect(17, eye_y, 27, eye_y + 2, DARK)
        c.rect(37, eye_y, 47, eye_y + 2, DARK)
    else:
        r = 3 if variant == 0 else 2.5
        c.disc(22, eye_y, r, DARK)
        c.disc(42, eye_y, r, DARK)
    # Brows tilt more as the hair grows.
    tilt = [0, 1, 2, 4, -1][mood]
    for i in range(8):
        c.put(18 + i, eye_y - 7 - (tilt * i) // 8, DARK)
        c.put(46 - i, eye_y - 7 - (tilt * i) // 8, DARK)
    # Mouth: smile, flat, frown, open frown, big smile.
    if mood == 0:
        c.arc(32, 38, 8, 20, 160, DARK)
    elif mood == 1:
        c.rect(25, 44, 39, 46, DARK)
    elif mood == 2:
        c.arc(32, 50, 7, 200, 340, DARK)
    elif mood == 3:
        c.disc(32, 46, 4, DARK)
        c.disc(50, 18, 3, SWEAT)
    else:
        c.arc(32, 38, 10, 10, 170, DARK, 2)
        c.disc(16, 38, 4, BLUSH)
        c.disc(48, 38, 4, BLUSH)
    if variant == 1:
        c.disc(20, 40, 1.5, (170, 110, 80, 255))  # a freckle tells the second picture apart
    return c


def gold_icon():
    c = Canvas(32, 32)
    c.disc(16, 16, 14, (180, 120, 20, 255))
    c.disc(16, 16, 11, (250, 200, 40, 255))
    c.rect(14, 9, 18, 23, (200, 140, 20, 255))
    return c


def tap_hint():
    # The speed-up hint: a fingertip with two ripples, white on clear, tinted and faded by the screen.
    c = Canvas(128, 128)
    for r, a in ((58, 110), (44, 170)):
        c.arc(64, 64, r, 0, 360, (255, 255, 255, a), thick=3)
    c.disc(64, 64, 26, (255, 255, 255, 255))
    c.disc(64, 64, 18, (255, 214, 90, 255))
    return c


def floor():
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            light = ((x // 8) + (y // 8)) % 2 == 0
            c.put(x, y, (235, 225, 215, 255) if light else (190, 170, 160, 255))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Resources", "Textures", "Salon")
    os.makedirs(out, exist_ok=True)
    images = {
        "FaceStage1A": face(0, 0),
        "FaceStage1B": face(0, 1),
        "FaceStage2A": face(1, 0),
        "FaceStage2B": face(1, 1),
        "FaceStage3A": face(2, 0),
        "FaceStage3B": face(2, 1),
        "FaceStage4": face(3, 0),
        "FaceHaircut": face(4, 0),
        "GoldIcon": gold_icon(),
        "Floor": floor(),
        "TapHint": tap_hint(),
    }
    for name, canvas in images.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())
    print("wrote %d textures to %s" % (len(images), os.path.normpath(out)))


if __name__ == "__main__":
    main()
