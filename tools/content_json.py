"""What every content generator (tools/ and samples/<name>/gen_*.py) shares: where the assets live,
how their JSON is written (short lists and objects kept on one line, so a diff of generated content
stays readable), the building blocks of scene objects (objects, placements, UI rectangles, images,
labels, buttons, calls, meshes, materials) and the PNG writer. Standard library only.

A sample's generator finds this module with
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
"""
import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
RES = os.path.join(ASSETS, "Resources")


# ---- writing ------------------------------------------------------------------------------------

def dump(obj, depth=0, lead=0, width=110):
    """JSON with short lists and objects kept on one line; `lead` is the text before it on its line."""
    flat = json.dumps(obj, ensure_ascii=False)
    if len(flat) + lead + 2 * depth <= width or not isinstance(obj, (dict, list)) or not obj:
        return flat
    pad, end = "  " * (depth + 1), "  " * depth
    if isinstance(obj, dict):
        items = []
        for k, v in obj.items():
            key = json.dumps(k) + ": "
            items.append(pad + key + dump(v, depth + 1, len(key), width))
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    return "[\n" + ",\n".join(pad + dump(v, depth + 1, 0, width) for v in obj) + "\n" + end + "]"


def generator_name():
    """The running generator's path in the repository ("tools/gen_salon_ui.py"), as the line every
    generated asset carries says."""
    return os.path.relpath(os.path.abspath(sys.argv[0]), os.path.join(HERE, "..")).replace(os.sep, "/")


def stamped(obj):
    """`obj` with a first member naming the generator that writes it (the engine's loaders skip it):
    a hand edit is overwritten by the next run."""
    if not isinstance(obj, dict):
        return obj
    return {"generator": generator_name() + " (edit the generator, not this file)", **obj}


def write(path, obj):
    """Writes `obj` to the file `path`, making its folder; a JSON object carries its generator's name."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(stamped(obj)) + "\n")


def res(rel, obj):
    """Writes a resource-store asset: `rel` is its path below assets/Resources, without ".json"."""
    write(os.path.join(RES, rel + ".json"), obj)


def png(w, h, pixels, software=None):
    """An RGBA PNG file's bytes: `pixels` holds w * h [r, g, b, a] rows top to bottom, unfiltered;
    a tEXt chunk names the generator that wrote it (`software`, by default the running one's)."""
    software = software or generator_name() + " (edit the generator, not this file)"
    raw = bytearray()
    for y in range(h):
        raw.append(0)  # no filter
        for x in range(w):
            raw.extend(bytes(pixels[y * w + x]))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"tEXt", b"Software\0" + software.encode()) + chunk(b"IEND", b""))


# ---- scene objects ------------------------------------------------------------------------------

def obj(name=None, transform=None, components=(), children=(), active=True, rect=False, tag=None, layer=None):
    """A scene object; keys that say nothing (no name, active, no components...) are left out."""
    o = {}
    if name is not None:
        o["name"] = name
    if rect:
        o["rect"] = True
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if transform:
        o["transform"] = transform
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def place(pos=None, rot=None, scale=None):
    """A 3D object's local transform (position, Euler rotation in degrees, scale), or None."""
    t = {}
    if pos is not None:
        t["localPosition"] = list(pos)
    if rot is not None:
        t["localRotation"] = list(rot)
    if scale is not None:
        t["localScale"] = list(scale)
    return t or None


def rect_transform(anchor_min=None, anchor_max=None, size=None, pos=None, pivot=None):
    """A UI rectangle's transform: anchors, size (sizeDelta) and position (anchoredPosition)."""
    t = {}
    for key, v in (("anchorMin", anchor_min), ("anchorMax", anchor_max), ("sizeDelta", size),
                   ("anchoredPosition", pos), ("pivot", pivot)):
        if v is not None:
            t[key] = list(v)
    return t


STRETCH = ((0, 0), (1, 1), (0, 0))  # anchors and size of a rectangle that fills its parent


def rect(name, size, pos=(0, 0), anchor=(0.5, 0.5), pivot=None, components=(), children=(), active=True, layer=None):
    """A UI rectangle `size` big at `pos` from one anchor point of its parent."""
    return obj(name, rect_transform(anchor, anchor, size, pos, pivot), components, children, active, rect=True,
               layer=layer)


def stretch(name, components=(), children=(), active=True, layer=None):
    """A UI rectangle that fills its parent."""
    return obj(name, rect_transform(*STRETCH), components, children, active, rect=True, layer=layer)


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def call(target, method, component=None, argument=None):
    """One entry of an event list (a button's onClick...): `method` of `target`'s component."""
    c = {"target": ref(target, component), "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def image(color="#FFFFFFFF", raycast=False, sprite=None, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"asset": sprite, "type": "Sprite"}
    c.update(extra)
    return c


def label(text, size=40, color="#FFFFFFFF", **extra):
    """A text label; `color` None leaves the label's own white. `extra`: outline, shadow, alignment..."""
    c = {"type": "TextLabel", "text": text, "fontSize": size}
    if color is not None:
        c["color"] = color
    c["raycastTarget"] = False
    c.update(extra)
    return c


def button(name, size, pos, color, on_click, text=None, text_size=40, anchor=(0.5, 0.5), sprite=None,
           components=(), children=(), active=True, text_extra=None):
    """A pressable rectangle: its image, a Button calling `on_click` (a list of calls), then
    `components`; a caption `text` fills it when given."""
    caption = [stretch("Label", [label(text, text_size, **(text_extra or {}))])] if text is not None else []
    return rect(name, size, pos, anchor, components=[image(color, raycast=True, sprite=sprite),
                                                    {"type": "Button", "onClick": list(on_click)}] + list(components),
                children=caption + list(children), active=active)


def sound_button(path, pos=(-80, -80), anchor=(1, 1), size=120, components=()):
    """The sound button (kit/feedback/SoundToggle): a round dark plate with the speaker picture,
    switching the sound off and on; `path` is where it stands in its file, as references start
    there ("Sound" at a template's root, "UIRoot/Sound" in a scene)."""
    toggle = {"type": "SoundToggle", "icon": ref(path + "/Icon", "Image"),
              "onSprite": {"asset": "Textures/UI/SoundOn", "type": "Sprite"},
              "offSprite": {"asset": "Textures/UI/SoundOff", "type": "Sprite"}}
    return button(path.split("/")[-1], [size, size], pos, "#1E1410A0", [call(path, "Toggle", "SoundToggle")],
                  anchor=anchor, sprite="Textures/UI/Round", components=[toggle] + list(components),
                  children=[rect("Icon", [size * 0.62, size * 0.62], components=[image(sprite="Textures/UI/SoundOn")])])


def material(rel, color, shader="Standard", texture=None, extra_colors=(), **extra):
    """Writes a material asset at `rel` (below assets/Resources) and returns `rel`; `extra` adds
    its other keys (floats...)."""
    m = {"type": "Material", "shader": shader, "colors": [{"name": "_Color", "value": list(color)}] + list(extra_colors)}
    if texture:
        m["textures"] = [{"name": "_MainTex", "value": {"asset": texture}}]
    m.update(extra)
    res(rel, m)
    return rel


def mesh(name, shape, materials, pos=None, rot=None, scale=None, components=(), children=(), active=True,
         tag=None, layer=None):
    """An object drawing mesh asset `shape` with the material assets `materials` (a path or a list)."""
    mats = materials if isinstance(materials, list) else [materials]
    return obj(name, place(pos, rot, scale), [{"type": "MeshFilter", "mesh": {"asset": shape}},
                                              {"type": "MeshRenderer", "sharedMaterials": [{"asset": m} for m in mats]}]
               + list(components), children, active, tag=tag, layer=layer)
