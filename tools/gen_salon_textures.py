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
import sys

from content_json import png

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
        return png(self.w, self.h, self.px, GENERATOR)


def tap_hint():
    # The speed-up hint: a fingertip with two ripples, white on clear, tinted and faded by the screen.
    c = Canvas(128, 128)
    for r, a in ((58, 110), (44, 170)):
        c.arc(64, 64, r, 0, 360, (255, 255, 255, a), thick=3)
    c.disc(64, 64, 26, (255, 255, 255, 255))
    c.disc(64, 64, 18, (255, 214, 90, 255))
    return c


def rounded_rect_distance(x, y, w, h, r):
    """Signed distance (pixels, negative inside) from (x, y) to a w x h rectangle at the origin
    with corners rounded by r."""
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def skin(w, h, radius, shadow=10, bevel=9, top=1.0, bottom=0.8, rim=0.62, alpha=255):
    """A button's face, white to be tinted by the image's colour (and greyed by the grey material
    as a whole, so a greyed button still reads as one): rounded corners, a soft shadow under it,
    a light gradient from the top down, a bright line along the top and a darker bevel along the
    bottom edge. Drawn at the size the button has on the 1080 x 1920 reference."""
    c = Canvas(w, h)
    bw, bh = w - 2 * shadow // 2, h - shadow  # the face, inset from the shadow's side margins
    ox = (w - bw) / 2
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5 - ox, y + 0.5
            d = rounded_rect_distance(px, py, bw, bh, radius)
            ds = rounded_rect_distance(px, py - shadow * 0.7, bw, bh, radius)
            sa = max(0.0, min(1.0, 1 - (ds + shadow * 0.3) / (shadow * 0.9))) * 0.4
            fa = max(0.0, min(1.0, 0.5 - d))
            if fa <= 0 and sa <= 0:
                continue
            f = py / bh
            shade = top + (bottom - top) * f
            if -d < 3 and py < radius:
                shade = min(1.0, shade + 0.12)  # the lit top edge
            edge = bh - py
            if edge < bevel and -d >= 0:
                shade = rim + (shade - rim) * max(0.0, edge / bevel) ** 0.7
            v = round(255 * max(0.0, min(1.0, shade)))
            a = fa + sa * (1 - fa)
            if a <= 0:
                continue
            col = v * fa / a  # the shadow is black
            c.px[y * w + x] = [round(col), round(col), round(col), round(a * alpha)]
    return c


def round_plate(size=128):
    """A soft disc, white: the sound button's plate, tinted by its image."""
    return skin(size, size, size / 2 - 6, shadow=8, bevel=7)


def coin(size=128):
    """The gold coin: a rim, a raised face with a star, a shine at the upper left."""
    c = Canvas(size, size)
    cx = cy = size / 2
    R = size / 2 - 3
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            r = math.hypot(dx, dy)
            a = max(0.0, min(1.0, R + 0.5 - r))
            if a <= 0:
                continue
            t = (dx + dy) / (2 * R) * 0.5 + 0.5  # light from the upper left
            gold = (255 - 40 * t, 214 - 70 * t, 80 - 50 * t)
            if r > R * 0.8:  # the rim, its lit and shaded halves
                k = 0.82 + 0.25 * (-(dx + dy) / (r * 1.414))
                gold = tuple(v * k for v in gold)
            elif r > R * 0.74:
                gold = tuple(v * 0.72 for v in gold)
            # a five-pointed star in the middle, a little lighter
            ang = math.atan2(-dy, dx) - math.pi / 2
            k = (ang / (2 * math.pi / 5)) % 1.0
            star = R * 0.46 * (0.45 + 0.55 * abs(1 - 2 * k) ** 1.6)
            if r < star:
                gold = tuple(min(255, v * 1.16 + 8) for v in gold)
            if math.hypot(dx + R * 0.35, dy + R * 0.35) < R * 0.22:
                gold = tuple(v + (255 - v) * 0.45 for v in gold)
            c.px[y * size + x] = [max(0, min(255, round(v))) for v in gold] + [round(255 * a)]
    return c


def floor():
    # One tile of warm wooden planks, four across, each with a grain, its own shade and its own
    # end joint; the floor mesh repeats it every 4 units, so a plank is a unit wide.
    n = 128
    c = Canvas(n, n)
    for y in range(n):
        for x in range(n):
            plank = x // (n // 4)
            joint = (plank * 46 + 18) % n
            seam = abs(y - joint) < 1 or x % (n // 4) == 0
            shade = [0, 9, -7, 4][plank]
            grain = 5 * math.sin((y + joint) * 0.15 + math.sin(x * 0.4 + plank) * 1.4) + 2 * math.sin(x * 1.3 + y * 0.05)
            base = (196 + shade + grain, 150 + shade * 0.8 + grain * 0.8, 108 + shade * 0.6 + grain * 0.5)
            if seam:
                base = (base[0] * 0.74, base[1] * 0.72, base[2] * 0.7)
            c.put(x, y, tuple(max(0, min(255, round(v))) for v in base) + (255,))
    return c


def wall():
    # One tile of soft wallpaper: pale sage with a wide and a narrow cream stripe; the wall mesh
    # repeats it every 2 units.
    c = Canvas(64, 16)
    for y in range(16):
        for x in range(64):
            s = x // 2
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
    # the UI skin, at the buttons' sizes on the reference screen (tools/gen_salon_ui.py)
    ui = {
        "GoldIcon": coin(),
        "../UI/SkinTrack": skin(310, 330, 34),
        "../UI/SkinWide": skin(520, 170, 34),
        "../UI/SkinStart": skin(620, 180, 44),
        "../UI/SkinPlate": skin(520, 120, 30, shadow=8, bevel=6, top=0.55, bottom=0.42, rim=0.3, alpha=220),
        "../UI/Round": round_plate(),
    }
    images.update(ui)
    for name, canvas in images.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())
    print("wrote %d textures to %s" % (len(images), os.path.normpath(out)))


if __name__ == "__main__":
    main()
