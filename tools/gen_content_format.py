#!/usr/bin/env python3
"""Writes docs/content-format.md: how scenes, templates, references, asset files and sheets are
written, with a worked example, followed by the reference of every registered type as the program
itself lists it (`salon --list-types`). Standard library only.

    python3 tools/gen_content_format.py [--program build/app/salon]          # write the file
    python3 tools/gen_content_format.py --check [--program build/app/salon]  # fail if it is stale

The tests run --check, so a type or field added to the code without running this fails the build's
suite with the difference."""
import argparse
import difflib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DOC = os.path.join(ROOT, "docs", "content-format.md")

PROSE = r"""# Content format

<!-- Written by tools/gen_content_format.py from `salon --list-types`: edit the tool, not this file. -->

The game's content is data under `assets/`: scenes in `assets/Scenes/`, everything else below
`assets/Resources/`, named by its path there without the extension (`Templates/Salon/Seat`,
`Textures/Salon/Palette`). Most of it is written by generators (listed in the README); edit the
generator and run it, since the next run overwrites a hand edit. `salon --list-types` prints the
reference at the end of this file (`salon --list-types schema` as a JSON Schema), from the program
itself.

## Scenes

A scene file is `{"objects": [ ...scene objects... ]}`. A scene object:

```json
{"name": "Seat", "active": true, "tag": "Untagged", "layer": "Default", "rect": false,
 "transform": {"localPosition": [0, 1, 0], "localRotation": [0, 90, 0], "localScale": [1, 1, 1]},
 "components": [{"type": "MeshFilter", "mesh": {"asset": "Cube"}}],
 "children": []}
```

Every member is optional. `rect: true` makes the transform a `RectTransform` (UI: `anchorMin`,
`anchorMax`, `pivot`, `sizeDelta`, `anchoredPosition`). Each component is `{"type": "<Type>", <field>:
<value>, ...}` with the fields of that type and its base types (below); a field left out keeps its
default. Rotations are Euler degrees `[x, y, z]` (or a quaternion `[x, y, z, w]`); colours are
`[r, g, b, a]` in 0..1 or `"#RRGGBBAA"`. Coordinates: x right, y up, z away from the viewer.

## Templates

A template is a scene object in a file of its own below `Resources/` (no `"type"` member), placed
by another object with `"template"`; the placing object gives its own name, flags, transform, extra
components and children, and may override fields inside the copy:

```json
{"template": "Templates/Salon/Seat", "name": "Seat2", "transform": {"localPosition": [2, 0, 0]},
 "overrides": [{"path": "Customer", "component": "Customer", "field": "seatNumber", "value": 2}]}
```

`path` is relative to the placed object (`""` is the object itself); without `component` the field
is one of the object's own: `name`, `active`, `tag` or `layer`. The copy is deep: references inside
the template point at the copies.

## References

A field whose kind is "reference to X" takes:

- `{"ref": "Child/Path"}`: an object of the same file, by its path from the file's root object (in a
  scene the path starts with a root object's name); `"component": "Type"` picks one of its
  components (without it, a field of a component type takes that object's component of that type);
- `{"asset": "Folder/Name"}`: an asset below `Resources/` (`"type": "Sprite"` reads a picture as a
  sprite); `{"asset": "Templates/X", "ref": "Path", "component": "Type"}` an object inside a template;
- `{"asset": "Models/Box#material1"}`: a part of a glTF model (`mesh<N>`, `material<N>`,
  `texture<N>`); the model itself is a mesh of all its primitives;
- `null`: nothing.

The built-in meshes are `Cube`, `Sphere`, `Quad`, `Cylinder` and `Capsule`.

## Asset files

| file | what it is |
|---|---|
| `Name.json` with `"type"` | an asset of that type with its fields (`Material`, configuration assets such as `GameConfig`) |
| `Name.json` without `"type"` | a template |
| `Name.png` | a picture (`Texture2D`, or a `Sprite` where one is wanted) |
| `Name.glb`, `Name.gltf` | a glTF 2.0 model (its buffers and PNG pictures beside it); a picture of another type is reported and its material drawn without it |
| `Name.wav`, `Name.ogg` | a sound (any WAV layout, or Ogg Vorbis) |
| `Name.csv`, `Name.txt` | a text asset: tables and sheets |

## Sheets

Tables are CSV text assets: the first line names the columns, each further line is a row (a field
with a comma is quoted `"a,b"`). Sheets of typed rows, such as the level sheet and the screen
sheet, are configuration assets: a `.json` file whose `"type"` is the sheet's type and whose list
field holds the rows, each row a struct of the fields listed below under that row type.

## A worked example

A scene with a camera, a light, a red cube and a button:

```json
{"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"localPosition": [0, 1, -6]},
   "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Sun", "transform": {"localRotation": [50, 30, 0]},
   "components": [{"type": "Light", "lightType": 0, "intensity": 1}]},
  {"name": "Box", "components": [
    {"type": "MeshFilter", "mesh": {"asset": "Cube"}},
    {"type": "MeshRenderer", "sharedMaterials": [{"asset": "Samples/Red"}]}]},
  {"name": "Canvas", "rect": true, "layer": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Turn", "rect": true, "transform": {"sizeDelta": [300, 120], "anchoredPosition": [0, -700]},
     "components": [{"type": "Image"}, {"type": "Button"}]}]}]}
```

saved as `assets/Scenes/Example.json`, with `assets/Resources/Samples/Red.json`:

```json
{"type": "Material", "shader": "Standard", "colors": [{"name": "_Color", "value": [0.9, 0.1, 0.1, 1]}]}
```

`salon --scene Example` plays it; `salon --headless --scene Example --exec "click Turn" --state`
clicks the button by name and prints the state. A misspelt field or a reference to nothing is one
log line naming the file, the object's path and the field; the rest still loads.

## The registered types

Each type below is listed as `Name (category, extends Base)` and then one line a field:
`name: kind = default` (the default as the content writes it), then the operations content can call
by name (event lists, animation events). Fields of the base types apply too.

```text
"""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--check", action="store_true", help="fail when docs/content-format.md is stale")
    p.add_argument("--program", default=os.path.join(ROOT, "build", "app", "salon"))
    a = p.parse_args()
    listing = subprocess.run([a.program, "--list-types"], check=True, capture_output=True, text=True).stdout
    text = PROSE + listing + "```\n"
    if a.check:
        have = open(DOC).read() if os.path.exists(DOC) else ""
        if have != text:
            diff = difflib.unified_diff(have.splitlines(), text.splitlines(), "docs/content-format.md",
                                        "salon --list-types", lineterm="", n=1)
            print("\n".join(list(diff)[:60]))
            print("docs/content-format.md is stale: run python3 tools/gen_content_format.py")
            return 1
        print("docs/content-format.md matches the program's types")
        return 0
    os.makedirs(os.path.dirname(DOC), exist_ok=True)
    with open(DOC, "w") as f:
        f.write(text)
    print("wrote %s" % os.path.relpath(DOC, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
