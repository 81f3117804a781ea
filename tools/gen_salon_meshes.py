#!/usr/bin/env python3
"""Builds the salon's smooth meshes by code (revolved profiles, sweeps, rounded boxes) and writes
them as glTF 2.0 binary files (.glb, through gltf_writer.py), which modelling tools read too.

Standard library only. Run from anywhere:
    python3 tools/gen_salon_meshes.py
The files land in assets/Resources/Meshes/Salon next to this tool; the output is the same on
every run. Coordinates are the engine's: x right, y up, z away from the viewer (left-handed);
triangles are wound so that Cross(b - a, c - a) points out of the surface.

Meshes made of parts of several colours share one draw: their texture coordinates point into the
cells of the palette picture (Textures/Salon/Palette, written by gen_salon_textures.py), so a
chair of red leather and chrome is one mesh with one material.
"""
import math
import os

from gltf_writer import write_glb

GENERATOR = "tools/gen_salon_meshes.py (the salon's meshes; edit the generator, not the file)"

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Meshes", "Salon")

# Palette cells (4 × 4 cells of the 64 × 64 palette picture), by name; the colours live in
# gen_salon_textures.py under the same order.
PALETTE = ["leather", "chrome", "trousers", "shoes", "cape", "skin", "wood", "glass",
           "counter", "pot", "leaf", "leafdark", "bottle1", "bottle2", "gold", "steel"]


def cell_uv(name):
    i = PALETTE.index(name)
    return [(i % 4 + 0.5) / 4, 1 - (i // 4 + 0.5) / 4]


def sub(a, b): return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]
def add(a, b): return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]
def mul(a, s): return [a[0] * s, a[1] * s, a[2] * s]
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n] if n > 1e-9 else [0.0, 1.0, 0.0]


class MeshBuilder:
    def __init__(self):
        self.v, self.n, self.uv, self.idx = [], [], [], []

    def grid(self, fn, nu, nv, uv=None, center=None, closed_u=True):
        """A (nu + 1) × (nv + 1) grid of fn(u, v) -> point, u and v in [0, 1]; normals from the
        surface's partial derivatives (towards `center`'s far side where they vanish, as at poles)."""
        base = len(self.v)
        eps = 1e-4
        for j in range(nv + 1):
            for i in range(nu + 1):
                u, v = i / nu, j / nv
                # a closed surface's last column is its first: the same point to the last bit, so
                # the triangles either side of the seam share their edge and leave no crack
                p = fn(0 if closed_u and i == nu else u, v)
                du = sub(fn(min(u + eps, 1), v), fn(max(u - eps, 0), v))
                dv = sub(fn(u, min(v + eps, 1)), fn(u, max(v - eps, 0)))
                n = cross(du, dv)
                out = sub(p, center(v) if center else [0, 0, 0])
                if dot(n, n) < 1e-14:
                    n = out
                n = norm(n)
                if dot(n, out) < 0:
                    n = mul(n, -1)
                self.v.append(p)
                self.n.append(n)
                self.uv.append(uv if uv else [u, v])
        for j in range(nv):
            for i in range(nu):
                a = base + j * (nu + 1) + i
                b, c, d = a + 1, a + nu + 1, a + nu + 2
                self.tri(a, b, d)
                self.tri(a, d, c)

    def tri(self, a, b, c):
        cr = cross(sub(self.v[b], self.v[a]), sub(self.v[c], self.v[a]))
        if dot(cr, cr) < 1e-14:
            return  # slivers at poles
        if dot(cr, add(add(self.n[a], self.n[b]), self.n[c])) < 0:
            b, c = c, b
        self.idx += [a, b, c]

    def lathe(self, profile, uv=None, sx=1.0, sz=1.0, at=(0, 0, 0), seg=18, rows=2):
        """Revolves a profile [(radius, y), ...] (bottom to top) about the y axis, the cross
        section scaled by sx and sz."""
        prof = profile

        def point(u, v):
            t = v * (len(prof) - 1)
            k = min(int(t), len(prof) - 2)
            f = t - k
            r = prof[k][0] * (1 - f) + prof[k + 1][0] * f
            y = prof[k][1] * (1 - f) + prof[k + 1][1] * f
            a = 2 * math.pi * u
            return [at[0] + r * math.cos(a) * sx, at[1] + y, at[2] + r * math.sin(a) * sz]

        def center(v):
            t = v * (len(prof) - 1)
            k = min(int(t), len(prof) - 2)
            f = t - k
            return [at[0], at[1] + prof[k][1] * (1 - f) + prof[k + 1][1] * f, at[2]]

        self.grid(point, seg, (len(prof) - 1) * rows, uv, center)

    def blob(self, c, r, uv=None, seg=20, bump=0.0, seed=0):
        """An ellipsoid of radii r about c, its surface rippled by `bump` (a lumpy mop of hair, a bush)."""
        def point(u, v):
            th, ph = 2 * math.pi * u, math.pi * v
            k = 1 + bump * math.sin(5 * th + seed) * math.sin(4 * ph + seed * 0.7)
            return [c[0] + r[0] * k * math.sin(ph) * math.cos(th), c[1] - r[1] * k * math.cos(ph),
                    c[2] + r[2] * k * math.sin(ph) * math.sin(th)]
        self.grid(point, seg, seg // 2, uv, lambda v: c)

    def rounded_box(self, c, half, roundness=0.25, uv=None, seg=10):
        """A box of half sizes `half` about c with rounded edges (a superellipsoid)."""
        e = roundness

        def sp(x):
            # cos and sin of the quarter turns come out a rounding error off zero, which the root
            # would blow up to a visible step (a pinhole at the poles, a slit along the seam)
            return 0.0 if abs(x) < 1e-12 else math.copysign(abs(x) ** e, x)

        def point(u, v):
            th, ph = 2 * math.pi * u, math.pi * v - math.pi / 2
            return [c[0] + half[0] * sp(math.cos(ph)) * sp(math.cos(th)), c[1] + half[1] * sp(math.sin(ph)),
                    c[2] + half[2] * sp(math.cos(ph)) * sp(math.sin(th))]
        self.grid(point, seg, seg, uv, lambda v: c)

    def tube(self, spine, radius, uv=None, seg=14, steps=24, cap=True):
        """A tube along spine(t) -> point with radius(t), t in [0, 1]; the tip closed when the
        radius ends at zero."""
        def frame(t):
            a, b = spine(max(0, t - 1e-3)), spine(min(1, t + 1e-3))
            tg = norm(sub(b, a))
            ref = [0, 0, 1] if abs(tg[2]) < 0.9 else [1, 0, 0]
            s = norm(cross(tg, ref))
            return s, norm(cross(s, tg))

        def point(u, v):
            p = spine(v)
            s, w = frame(v)
            r = radius(v)
            a = 2 * math.pi * u
            return add(p, add(mul(s, r * math.cos(a)), mul(w, r * math.sin(a))))
        self.grid(point, seg, steps, uv, spine)
        if cap:
            p0 = spine(0)
            s, w = frame(0)
            tg = norm(cross(w, s))
            base = len(self.v)
            self.v.append(p0); self.n.append(mul(norm(sub(spine(0), spine(0.01))), 1)); self.uv.append(uv or [0.5, 0])
            for i in range(seg):
                a = 2 * math.pi * i / seg
                self.v.append(add(p0, add(mul(s, radius(0) * math.cos(a)), mul(w, radius(0) * math.sin(a)))))
                self.n.append(self.n[base]); self.uv.append(uv or [0.5, 0])
            for i in range(seg):
                self.tri(base, base + 1 + i, base + 1 + (i + 1) % seg)

    def torus(self, c, R, r, uv=None, seg=14, rings=6):
        """A ring in the x-y plane about c (a scissor handle)."""
        def point(u, v):
            a, b = 2 * math.pi * u, 2 * math.pi * v
            return [c[0] + (R + r * math.cos(b)) * math.cos(a), c[1] + (R + r * math.cos(b)) * math.sin(a),
                    c[2] + r * math.sin(b)]

        def center(v):
            return c  # outward from the ring's centre line is handled below
        base = len(self.v)
        for j in range(rings + 1):
            for i in range(seg + 1):
                a, b = 2 * math.pi * i / seg, 2 * math.pi * j / rings
                self.v.append(point(i / seg, j / rings))
                self.n.append([math.cos(b) * math.cos(a), math.cos(b) * math.sin(a), math.sin(b)])
                self.uv.append(uv or [i / seg, j / rings])
        for j in range(rings):
            for i in range(seg):
                a = base + j * (seg + 1) + i
                self.tri(a, a + 1, a + seg + 2)
                self.tri(a, a + seg + 2, a + seg + 1)

    def json(self):
        r = lambda xs: [round(x, 4) for x in xs]
        return {"type": "Mesh", "vertices": [r(p) for p in self.v], "normals": [r(p) for p in self.n],
                "uvs": [r(p) for p in self.uv], "indices": self.idx}


def write(name, mb):
    """Writes the mesh as glTF 2.0 binary (Meshes/Salon/<name>.glb; the engine reads it back)."""
    os.makedirs(OUT, exist_ok=True)
    old = os.path.join(OUT, name + ".json")
    if os.path.exists(old):
        os.remove(old)  # the meshes were once written as JSON mesh assets
    m = mb.json()  # rounded as the JSON was, so the same file on every run
    write_glb(os.path.join(OUT, name + ".glb"), m["vertices"], m["normals"], m["uvs"], m["indices"], GENERATOR, name)
    return len(mb.idx) // 3


def chair():
    """Barber chair, seat top at y 0.8: pedestal, footrest, seat cushion, back, arms."""
    m = MeshBuilder()
    chrome, leather = cell_uv("chrome"), cell_uv("leather")
    m.lathe([(0.0, 0.0), (0.42, 0.0), (0.45, 0.03), (0.42, 0.07), (0.1, 0.09), (0.07, 0.2), (0.07, 0.55),
             (0.12, 0.62), (0.0, 0.64)], chrome, seg=14, rows=1)
    m.rounded_box([0, 0.71, 0.05], [0.5, 0.1, 0.45], 0.3, leather, seg=8)
    m.rounded_box([0, 1.4, 0.45], [0.48, 0.62, 0.1], 0.35, leather, seg=8)
    m.rounded_box([0, 2.05, 0.48], [0.2, 0.09, 0.07], 0.4, leather, seg=6)  # head rest
    for x in (-0.52, 0.52):
        m.rounded_box([x, 1.08, 0.1], [0.07, 0.05, 0.36], 0.4, leather, seg=6)  # under the cape's sides
        m.tube(lambda t, x=x: [x, 0.78 + 0.26 * t, 0.3], lambda t: 0.025, chrome, seg=8, steps=2, cap=False)
    m.rounded_box([0, 0.2, -0.55], [0.3, 0.025, 0.12], 0.4, chrome, seg=6)  # footrest
    m.tube(lambda t: [0, 0.2 + 0.4 * t, -0.55 + 0.45 * t], lambda t: 0.03, chrome, seg=8, steps=2, cap=False)
    return m


def body():
    """A seated guest's legs below the cape, in the guest's frame (seat top at y 0, head centre
    1.45): shins and shoes below its hem. The cape and the neck are meshes of their own, so each
    seat dresses its guest in its own colours."""
    m = MeshBuilder()
    trousers, shoes = cell_uv("trousers"), cell_uv("shoes")
    for x in (-0.17, 0.17):
        m.tube(lambda t, x=x: [x, -0.12 - 0.58 * t, -0.5 - 0.06 * t], lambda t: 0.1 - 0.02 * t, trousers, seg=7, steps=2)
        m.rounded_box([x, -0.72, -0.62], [0.1, 0.06, 0.17], 0.45, shoes, seg=6)
    return m


def cape():
    """The cape, in the guest's frame: collar at the neck, over the shoulders, falling over the lap
    and the knees, wide and deep enough to cover the chair's armrests."""
    m = MeshBuilder()
    m.lathe([(0.0, 1.08), (0.13, 1.08), (0.3, 1.05), (0.43, 0.99), (0.5, 0.9), (0.53, 0.78), (0.54, 0.55),
             (0.57, 0.2), (0.64, -0.2), (0.0, -0.2)], None, sx=1.24, sz=0.9, at=(0, 0, -0.08), seg=22)
    return m


def head():
    """The skull with ears and the neck below it: a slightly tall egg, in the head's frame (centre
    at the origin), all in the guest's skin."""
    m = MeshBuilder()
    m.blob([0, 0, 0], [0.35, 0.38, 0.35], seg=20)
    for x in (-0.345, 0.345):
        m.blob([x, -0.02, 0.02], [0.05, 0.09, 0.06], seg=6)
    m.lathe([(0.0, -0.45), (0.12, -0.45), (0.11, -0.33), (0.1, -0.2), (0.0, -0.18)], None, sz=0.9, seg=10, rows=1)
    return m


def scalp():
    """The short hair that always covers the crown and the back of the head (the strands grow out
    of it): a lumpy cap over the skull's top, in the head's frame."""
    m = MeshBuilder()

    def point(u, v):
        th, ph = 2 * math.pi * u, math.pi * 0.62 * v  # from the crown down to below the ears at the back
        lump = 1 + 0.05 * math.sin(7 * th) * math.sin(5 * ph + 1)
        # the hairline: above the forehead at the front (-z), over the ears, down to the nape
        cut = 0.27 + 0.35 * (math.sin(th) + 1) / 2
        ph = min(ph, math.pi * cut)
        return [0.37 * lump * math.sin(ph) * math.cos(th), 0.405 * lump * math.cos(ph) + 0.01,
                0.37 * lump * math.sin(ph) * math.sin(th)]
    m.grid(point, 24, 8, None, lambda v: [0, 0, 0])
    return m


def strand():
    """One lock of hair, root at the origin and 1 unit long up y: three soft tufts from one root,
    fanning a little and curving back, thick at the root and rounded at the tips (the strand's
    scale in the seat template sets its thickness)."""
    m = MeshBuilder()
    for k, (dx, dz, length) in enumerate(((0.0, 0.0, 1.0), (-0.35, 0.15, 0.85), (0.35, 0.2, 0.9))):
        m.tube(lambda t, dx=dx, dz=dz, L=length: [(0.3 * t * t + dx * t) * L, (t - 0.25 * t ** 3) * L,
                                                  (0.2 * t * t + dz * t) * L],
               lambda t: 0.55 * (1 - 0.7 * t) * (1 - max(0.0, t - 0.75) * 2.5) + 0.04, seg=4, steps=4)
    return m


def mop():
    """The messy hair: a lumpy cap of hair."""
    m = MeshBuilder()
    m.blob([0, 0, 0], [0.5, 0.5, 0.5], seg=18, bump=0.08, seed=1)
    return m


def blade():
    """One scissor half: the blade to +x from the screw at the origin, the shank and its finger
    ring to -x; steel blade, coloured ring (palette cells)."""
    m = MeshBuilder()
    steel = cell_uv("steel")
    m.tube(lambda t: [0.34 * t - 0.02, 0.012 * math.sin(math.pi * t), 0],
           lambda t: 0.035 * (1 - t) + 0.004, steel, seg=6, steps=6)
    m.tube(lambda t: [-0.02 - 0.1 * t, -0.03 * t, 0], lambda t: 0.02, steel, seg=6, steps=2)
    m.torus([-0.19, -0.06, 0], 0.07, 0.018, cell_uv("leather"))
    return m


def heap():
    """A small heap of cut locks: curled tufts lying across each other on a low, loose mound."""
    m = MeshBuilder()
    m.blob([0, -0.2, 0], [0.42, 0.28, 0.42], seg=10, bump=0.25, seed=3)
    for k in range(9):
        a = k * 2.4
        r = 0.12 + 0.06 * (k % 3)
        cx, cz = 0.22 * math.cos(a * 1.3), 0.22 * math.sin(a * 1.3)
        m.tube(lambda t, a=a, r=r, cx=cx, cz=cz: [cx + r * math.cos(a + 2.2 * t) * (1.5 - t), 0.05 + 0.1 * math.sin(math.pi * t),
                                                 cz + r * math.sin(a + 2.2 * t) * (1.5 - t)],
               lambda t: 0.07 * (1 - 0.6 * t) + 0.015, seg=5, steps=5)
    return m


COUNTER_X, PLANT_X = -5.7, 8.7  # the centres of the reception counter and the plant


def room():
    """What stands behind the seats, one mesh: a mirror and a shelf per seat on the back wall
    (z 1.6), bottles on the shelves, a counter at the left and a plant at the right end."""
    m = MeshBuilder()
    wood, glass, counter = cell_uv("wood"), cell_uv("glass"), cell_uv("counter")
    for x in (-3, -1, 1, 3):
        m.rounded_box([x, 2.2, 1.62], [0.62, 0.82, 0.05], 0.3, wood, seg=8)      # frame
        m.rounded_box([x, 2.2, 1.56], [0.54, 0.74, 0.02], 0.15, glass, seg=6)    # glass
        m.rounded_box([x, 1.15, 1.45], [0.7, 0.04, 0.18], 0.3, counter, seg=6)   # shelf
        for k, dx in enumerate((-0.5, -0.28, 0.42)):  # apart, so no slit of wall shows between two
            col = cell_uv("bottle1" if k % 2 == 0 else "bottle2")
            m.lathe([(0.0, 0.0), (0.06, 0.0), (0.065, 0.14), (0.03, 0.2), (0.025, 0.26), (0.0, 0.26)], col,
                    at=(x + dx, 1.19, 1.45), seg=8, rows=1)
    # reception counter at the far left, plant at the far right, each clear of the end seats by
    # enough that a framing can leave it out whole; where they stand, no 16:9 window's lens needs
    # widening past the guests' own to keep them whole (tools/gen_salon_content.py: PROPS)
    m.rounded_box([COUNTER_X, 0.55, 0.6], [0.45, 0.55, 0.9], 0.2, counter)
    m.rounded_box([COUNTER_X, 1.12, 0.6], [0.5, 0.04, 0.95], 0.3, wood)
    m.lathe([(0.0, 0.0), (0.28, 0.0), (0.36, 0.55), (0.38, 0.6), (0.0, 0.6)], cell_uv("pot"), at=(PLANT_X, 0, 0.9), seg=20)
    for k, (dx, dy, dz, r) in enumerate([(0, 1.05, 0, 0.45), (-0.3, 1.4, 0.1, 0.32), (0.28, 1.5, -0.05, 0.3),
                                         (0.05, 1.8, 0.05, 0.28)]):
        m.blob([PLANT_X + dx, dy, 0.9 + dz], [r, r * 0.9, r], cell_uv("leaf" if k % 2 == 0 else "leafdark"),
               seg=12, bump=0.15, seed=k)
    return m


def tiles(x0, x1, a0, a1, size, plane):
    """A flat grid of size x size quads, each showing the whole of a small picture (the floor's
    planks, the wall's stripes): the picture repeats by geometry, so it stays small and cheap to
    sample. plane "floor": x-z at y 0 facing up; "wall": x-y at z 0 facing -z."""
    m = MeshBuilder()
    nx, na = round((x1 - x0) / size), round((a1 - a0) / size)
    for j in range(na):
        for i in range(nx):
            base = len(m.v)
            for dj, di in ((0, 0), (0, 1), (1, 0), (1, 1)):
                x, a = x0 + (i + di) * size, a0 + (j + dj) * size
                if plane == "floor":
                    m.v.append([x, 0, a]); m.n.append([0, 1, 0])
                else:
                    m.v.append([x, a, 0]); m.n.append([0, 0, -1])
                m.uv.append([di, dj])
            m.tri(base, base + 1, base + 3)
            m.tri(base, base + 3, base + 2)
    return m


def shadow_disc():
    """A flat disc on the floor (y 0, facing up) for a soft blob shadow; uv across it."""
    m = MeshBuilder()
    seg = 24
    m.v.append([0, 0, 0]); m.n.append([0, 1, 0]); m.uv.append([0.5, 0.5])
    for i in range(seg):
        a = 2 * math.pi * i / seg
        m.v.append([0.5 * math.cos(a), 0, 0.5 * math.sin(a)]); m.n.append([0, 1, 0])
        m.uv.append([0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)])
    for i in range(seg):
        m.tri(0, 1 + i, 1 + (i + 1) % seg)
    return m


def main():
    made = {"Chair": chair(), "GuestBody": body(), "GuestCape": cape(), "Head": head(), "Scalp": scalp(), "Strand": strand(), "HairMop": mop(),
            "ScissorBlade": blade(), "HairHeap": heap(), "Room": room(), "ShadowDisc": shadow_disc(),
            # from the wall to beyond the farthest framing, past the sides of a landscape picture
            "FloorTiles": tiles(-24, 24, -20.3, 1.7, 4, "floor"), "WallTiles": tiles(-24, 24, 0, 12, 2, "wall")}
    total = 0
    for name, mb in made.items():
        total += write(name, mb)
    print("wrote %d meshes (%d triangles) to %s" % (len(made), total, os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
