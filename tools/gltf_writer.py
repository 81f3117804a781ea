"""Writes a mesh as a glTF 2.0 binary file (.glb): one buffer, one mesh of one triangle primitive
(positions, normals, texture coordinates, 32-bit indices), one node, and an "asset" block naming
the generator that wrote it. Standard library only.

The mesh comes in the engine's coordinates (x right, y up, z away from the viewer, triangles wound
so that Cross(b - a, c - a) points out, v of the texture coordinates running up) and goes out in
glTF's (z towards the viewer, counter-clockwise front faces, v running down): z is negated, each
triangle rewound and v turned over. The engine's reader undoes exactly this."""
import json
import struct

ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
FLOAT, UNSIGNED_INT = 5126, 5125


def _pad(data, fill):
    return data + fill * ((4 - len(data) % 4) % 4)


def glb_bytes(vertices, normals, uvs, indices, generator, name="mesh"):
    """The .glb file's bytes for the mesh (lists of [x, y, z], [x, y, z], [u, v] and ints)."""
    n = len(vertices)
    pos = [(v[0], v[1], -v[2]) for v in vertices]
    nrm = [(v[0], v[1], -v[2]) for v in normals]
    tex = [(t[0], 1.0 - t[1]) for t in uvs]
    tris = []
    for i in range(0, len(indices) - 2, 3):
        tris += [indices[i], indices[i + 2], indices[i + 1]]
    chunks, views, accessors = [], [], []

    def add(blob, target, count, kind, ctype, bounds=None):
        offset = sum(len(c) for c in chunks)
        chunks.append(_pad(blob, b"\0"))
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(blob), "target": target})
        acc = {"bufferView": len(views) - 1, "componentType": ctype, "count": count, "type": kind}
        if bounds:
            acc["min"], acc["max"] = bounds
        accessors.append(acc)
        return len(accessors) - 1

    attributes = {}
    lo = [min(p[k] for p in pos) for k in range(3)] if pos else [0, 0, 0]
    hi = [max(p[k] for p in pos) for k in range(3)] if pos else [0, 0, 0]
    attributes["POSITION"] = add(b"".join(struct.pack("<3f", *p) for p in pos), ARRAY_BUFFER, n, "VEC3", FLOAT,
                                 (lo, hi))
    if len(nrm) == n:
        attributes["NORMAL"] = add(b"".join(struct.pack("<3f", *p) for p in nrm), ARRAY_BUFFER, n, "VEC3", FLOAT)
    if len(tex) == n:
        attributes["TEXCOORD_0"] = add(b"".join(struct.pack("<2f", *p) for p in tex), ARRAY_BUFFER, n, "VEC2", FLOAT)
    ind = add(struct.pack("<%dI" % len(tris), *tris), ELEMENT_ARRAY_BUFFER, len(tris), "SCALAR", UNSIGNED_INT)
    binary = b"".join(chunks)
    doc = {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [{"attributes": attributes, "indices": ind, "mode": 4}]}],
        "buffers": [{"byteLength": len(binary)}], "bufferViews": views, "accessors": accessors,
    }
    text = _pad(json.dumps(doc, separators=(",", ":")).encode(), b" ")
    total = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text +
            struct.pack("<I4s", len(binary), b"BIN\0") + binary)


def write_glb(path, vertices, normals, uvs, indices, generator, name="mesh"):
    with open(path, "wb") as f:
        f.write(glb_bytes(vertices, normals, uvs, indices, generator, name))
