"""The guests' face pictures, drawn: eyes, brows, mouths and cheeks as shapes measured by their
distance from each pixel, so the edges are smooth at any picture size and the output is the same on
every run. Only the features are drawn; the rest is clear, so they lie on the guest's own skin.
Standard library only; gen_salon_pictures.py writes them.

Coordinates are in the picture's units: (0, 0) top left, (1, 1) bottom right.
"""
import math

INK = (58, 34, 26)         # eyes, brows, closed mouths
MOUTH = (120, 36, 40)      # inside an open mouth
TONGUE = (232, 104, 112)
TEETH = (255, 255, 255)
BLUSH = (250, 120, 120)


def _seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class Stroke:
    """A line of width w through points (a polyline), with round ends."""

    def __init__(self, points, w, colour, alpha=1.0):
        self.points, self.w, self.colour, self.alpha = points, w, colour, alpha
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w)

    def distance(self, x, y):
        d = min(_seg(x, y, *a, *b) for a, b in zip(self.points, self.points[1:]))
        return d - self.w / 2


class Ellipse:
    """A filled ellipse centred at c with radii r; cut to y >= cut_above (a lower half) when given."""

    def __init__(self, c, r, colour, alpha=1.0, cut_above=None):
        self.c, self.r, self.colour, self.alpha, self.cut = c, r, colour, alpha, cut_above
        self.box = (c[0] - r[0], c[1] - r[1], c[0] + r[0], c[1] + r[1])

    def distance(self, x, y):
        nx, ny = (x - self.c[0]) / self.r[0], (y - self.c[1]) / self.r[1]
        n = math.hypot(nx, ny)
        d = (n - 1) * min(self.r)  # near enough to the true distance for these round shapes
        if self.cut is not None:
            d = max(d, self.cut - y)
        return d


def arc(cx, cy, rx, ry, a0, a1, steps=24):
    """Points along an elliptic arc, angles in degrees (0 to the right, 90 down)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


W = 0.045  # the ink's line width


def eyes_open(dx=0.0):
    return [Ellipse((0.33 + dx, 0.42), (0.05, 0.075), INK), Ellipse((0.67 + dx, 0.42), (0.05, 0.075), INK)]


def eyes_happy():  # closed, curved up
    return [Stroke(arc(x, 0.45, 0.08, 0.07, 200, 340), W, INK) for x in (0.33, 0.67)]


def eyes_line():
    return [Stroke([(x - 0.08, 0.43), (x + 0.08, 0.43)], W, INK) for x in (0.33, 0.67)]


def eyes_lidded():  # half shut, looking aside: the lower half of an eye under a lid line
    out = []
    for x in (0.33, 0.67):
        out.append(Ellipse((x + 0.025, 0.44), (0.05, 0.06), INK, cut_above=0.43))
        out.append(Stroke([(x - 0.085, 0.43), (x + 0.085, 0.43)], W * 0.9, INK))
    return out


def eyes_squeezed():  # > <
    return [Stroke([(0.26, 0.37), (0.38, 0.43), (0.26, 0.49)], W, INK),
            Stroke([(0.74, 0.37), (0.62, 0.43), (0.74, 0.49)], W, INK)]


def brows(inner, outer):
    """Two brows from the outer ends (height `outer`) to the inner ends (height `inner`)."""
    return [Stroke([(0.22, outer), (0.42, inner)], W, INK), Stroke([(0.78, outer), (0.58, inner)], W, INK)]


def smile(width=0.17, depth=0.07, y=0.66):
    return [Stroke(arc(0.5, y, width, depth, 20, 160), W, INK)]


def frown(width=0.14, depth=0.06, y=0.74):
    return [Stroke(arc(0.5, y, width, depth, 200, 340), W, INK)]


def straight(y=0.7, half=0.12):
    return [Stroke([(0.5 - half, y), (0.5 + half, y)], W, INK)]


def grin():  # a wide open smile: teeth along the top, the tongue below
    return [Ellipse((0.5, 0.62), (0.2, 0.17), MOUTH, cut_above=0.62),
            Ellipse((0.5, 0.62), (0.17, 0.05), TEETH, cut_above=0.62),
            Ellipse((0.5, 0.76), (0.1, 0.04), TONGUE),
            Stroke(arc(0.5, 0.62, 0.2, 0.17, 0, 180) + [(0.3, 0.62)], W * 0.8, INK)]


def open_frown():  # the weary face's open mouth, a groan
    return [Ellipse((0.5, 0.74), (0.11, 0.075), MOUTH),
            Stroke(arc(0.5, 0.74, 0.11, 0.075, 0, 360, steps=40), W * 0.8, INK)]


def cheeks():
    return [Ellipse((x, 0.58), (0.075, 0.045), BLUSH, alpha=0.55) for x in (0.22, 0.78)]


# By stage: calm, bored, impatient, angry, then pleased with the fresh cut; B is a stage's second look.
FACES = {
    "Salon/FaceStage1A": eyes_open() + smile(),
    "Salon/FaceStage1B": eyes_happy() + smile(0.19, 0.09) + cheeks(),
    "Salon/FaceStage2A": eyes_open() + straight(),
    "Salon/FaceStage2B": eyes_line() + straight(),
    "Salon/FaceStage3A": eyes_lidded() + frown(0.12, 0.04) + brows(0.33, 0.31),
    "Salon/FaceStage3B": eyes_squeezed() + open_frown() + brows(0.26, 0.32),
    "Salon/FaceStage4": eyes_open() + frown() + brows(0.33, 0.24),
    "Salon/FaceHaircut": eyes_happy() + grin() + cheeks(),
}


def draw(shapes, size):
    """The shapes over a clear picture of size x size: rows of [r, g, b, a], straight alpha."""
    px = [[0, 0, 0, 0] for _ in range(size * size)]
    unit = 1.0 / size
    for s in shapes:
        x0, y0, x1, y1 = (max(0, int(v * size) - 2) if i < 2 else min(size, int(v * size) + 3)
                          for i, v in enumerate(s.box))
        for j in range(y0, y1):
            y = (j + 0.5) * unit
            for i in range(x0, x1):
                d = s.distance((i + 0.5) * unit, y)
                cover = min(1.0, max(0.0, 0.5 - d / unit)) * s.alpha
                if cover <= 0:
                    continue
                p = px[j * size + i]
                a0 = p[3] / 255.0
                a = cover + a0 * (1 - cover)
                for k in range(3):
                    p[k] = round((s.colour[k] * cover + p[k] * a0 * (1 - cover)) / a)
                p[3] = round(a * 255)
    return px
