#!/usr/bin/env python3
"""Writes the block-rolling sample level: the scene (board, blocks with their reference points, the
block manager and its pivot, the level flow and the input), the block meshes and materials, the check
screen and the sample's victory screen with their screen sheet, and the flash animation.
Standard library only; the same output on every run. Run from anywhere:
    python3 samples/block_puzzle/gen_block_puzzle.py
Edit the level here rather than in the written files, which this tool overwrites.

The board is a grid of cells CELL wide; a block is CELL wide, cubes CELL tall and the tall block two
cells. Cell (i, j) covers x in [i, i + 1] * CELL and z in [j, j + 1] * CELL. Directions: Up rolls
toward -z, Down toward +z, Right toward -x, Left toward +x; the camera looks along -z from +z, so
Up is up the screen and Right is to the right. CELL is not 1: with unit blocks, a roll onto a
block would overlap it by exactly 1.0, which the overlap rule counts as no overlap.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from content_json import (ASSETS, button, call, image, label, material as write_material, mesh, obj,  # noqa: E402
                          place, rect, res, sound_button, stretch, write)


CELL = 0.8
BOARD = 5  # cells along x and z
DIRS = {"Up": 0, "Right": 1, "Down": 2, "Left": 3}
STEP = {"Up": (0, -1), "Right": (-1, 0), "Down": (0, 1), "Left": (1, 0)}

# name, kind, cell (i, j), direction, target rolls, colour. The solution the tests play:
# Blue, Green twice, Red twice, Amber, Violet. Red's second roll before Green has gone by ends where
# Green must lie down: a dead end that only an undo leaves.
BLOCKS = [
    ("Red", "cube", (2, 2), "Up", 2, [0.9, 0.25, 0.22, 1]),
    ("Blue", "cube", (2, 1), "Left", 1, [0.2, 0.45, 0.9, 1]),
    ("Green", "tall", (0, 0), "Left", 2, [0.25, 0.75, 0.35, 1]),
    ("Amber", "cube", (4, 3), "Down", 1, [0.95, 0.7, 0.15, 1]),
    ("Violet", "cube", (1, 3), "Right", 1, [0.6, 0.35, 0.85, 1]),
]
SOLUTION = ["Blue", "Green", "Green", "Red", "Red", "Amber", "Violet"]


def r4(v):
    return round(v, 4)


# ---- meshes ---------------------------------------------------------------------------------------

FACES = [  # normal, u, v with cross(u, v) = normal, so the corners run outwards
    ((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
    ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0)),
]


def box_mesh(half):
    """A box centred on its origin: four corners per face (flat normals), two triangles each."""
    verts, normals, uvs, idx = [], [], [], []
    for n, u, v in FACES:
        c = [n[k] * half[k] for k in range(3)]
        uu = [u[k] * half[k] for k in range(3)]
        vv = [v[k] * half[k] for k in range(3)]
        base = len(verts)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            verts.append([r4(c[k] + su * uu[k] + sv * vv[k]) for k in range(3)])
            normals.append(list(n))
        uvs += [[0, 0], [1, 0], [1, 1], [0, 1]]
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]
    return {"type": "Mesh", "vertices": verts, "normals": normals, "uvs": uvs, "indices": idx}


def match_line(a, b):
    """The block's own edge test: the points differ in at most one coordinate."""
    return (a[1] == b[1] and a[0] == b[0]) or (a[2] == b[2] and (a[0] == b[0] or a[1] == b[1]))


def reference_points(mesh):
    """The edge midpoints and names the block's DrawVertices command gives this mesh."""
    v, idx, seen, out = mesh["vertices"], mesh["indices"], set(), []
    for i in range(0, len(idx), 3):
        a, b, c = v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]
        for p, q in ((a, b), (c, b), (a, c)):
            if match_line(p, q):
                m = tuple(r4((p[k] + q[k]) * 0.5) for k in range(3))
                if m not in seen:
                    seen.add(m)
                    # one triangle can give two points: the second is told apart as an editor
                    # tells duplicates, so each can be referred to by its path
                    name = "Vertice %d" % i
                    if any(n == name for n, _ in out):
                        name += " (1)"
                    out.append((name, list(m)))
    return out


HALF = {"cube": (CELL / 2, CELL / 2, CELL / 2), "tall": (CELL / 2, CELL, CELL / 2)}
MESHES = {k: box_mesh(h) for k, h in HALF.items()}


# ---- screens ----------------------------------------------------------------------------------

def screens():
    # the check screen: a clear surface over the whole board that takes the presses, and the undo
    # button at the bottom
    check = stretch("ClickCheckPanel", components=[
        {"type": "CanvasGroup"},
        image("#00000000", raycast=True),
        {"type": "ClickCheckPanel", "withDrawBtn": {"ref": "Undo", "component": "Button"}, "isCanHitRay": True},
    ], children=[
        rect("Hint", [1000, 70], [0, -200], anchor=(0.5, 1), components=[
            label("Tap a block to roll it one step its way", 40, "#FFFFFFCC")]),
        rect("Goal", [1000, 70], [0, -265], anchor=(0.5, 1), components=[
            label("Goal: every block on the squares of its colour", 40, "#FFE27AFF")]),
        button("Undo", [320, 120], [0, 140], "#E67E22FF", [call("", "OnBtn__Clicked", "ClickCheckPanel")],
               "Undo", 48, anchor=(0.5, 0)),
    ])
    check["layer"] = "UI"
    res("Templates/Puzzle/ClickCheckPanel", check)

    victory = stretch("PuzzleVictoryPanel", components=[
        {"type": "CanvasGroup"},
        {"type": "VictoryPanel", "accountGold": 0},
    ], children=[
        stretch("Dim", [image("#000000A0", raycast=True)]),
        rect("Title", [1000, 160], [0, 120], components=[label("Solved!", 120, "#FFE27AFF")]),
        rect("Text", [1000, 80], [0, -20], components=[label("Every block is at its target", 48)]),
        # bound by the level flow when it makes this screen: the level again from its start
        button("Again", [420, 130], [0, -200], "#E67E22FF", [], "Play again", 52),
    ])
    victory["layer"] = "UI"
    res("Templates/Puzzle/VictoryPanel", victory)

    res("Data/PuzzlePanelData", {"type": "PanelData", "Table": [
        {"name": 3, "isPopup": False, "prefeb": {"asset": "Templates/Puzzle/ClickCheckPanel"}},
        {"name": 2, "isPopup": True, "prefeb": {"asset": "Templates/Puzzle/VictoryPanel"}},
    ]})

    # a bumped block flashes white twice
    res("Data/PuzzleGameConfig", {"type": "GameConfig", "dataList": [
        {"name": "Bump", "colors": [[1, 1, 1, 0.85], [1, 1, 1, 0]], "frames": [0.07, 0.18], "loop": 2}]})


# ---- the level --------------------------------------------------------------------------------

def material(rel, colour, **extra):
    return {"asset": write_material(rel, colour, **extra)}


def lighter(c, t=0.3):
    return [r4(c[k] + (1 - c[k]) * t) for k in range(3)] + [1]


def cells_after(kind, cell, direction, rolls):
    """The cells a block covers after `rolls` rolls, and whether it then stands (tall blocks)."""
    i, j = cell
    di, dj = STEP[direction]
    standing = True
    covered = [(i, j)]
    for _ in range(rolls):
        if kind == "cube":
            i, j = i + di, j + dj
            covered = [(i, j)]
            continue
        if standing:  # tips over: covers the two cells ahead
            first = (i + di, j + dj)
            second = (i + 2 * di, j + 2 * dj)
            covered = [first, second]
            i, j = second
        else:  # stands up on the cell after the far one
            i, j = i + di, j + dj
            covered = [(i, j)]
        standing = not standing
    return covered


def block(name, kind, cell, direction, target, colour):
    half = HALF[kind]
    i, j = cell
    pos = [r4((i + 0.5) * CELL), r4(half[1]), r4((j + 0.5) * CELL)]
    points = [{"name": n, "transform": {"localPosition": p}} for n, p in reference_points(MESHES[kind])]
    mesh_rel = "Puzzle/Meshes/" + ("Cube" if kind == "cube" else "Tall")
    return {
        "name": name, "tag": "RollerBlock", "transform": {"localPosition": pos},
        "components": [
            {"type": "MeshFilter", "mesh": {"asset": mesh_rel}},
            {"type": "MeshRenderer", "sharedMaterials": [material("Puzzle/Materials/" + name, colour)]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "followTransform": True},
            # a little inside the block, so blocks side by side never touch: only a roll into
            # another block's place (or close by it) makes a contact
            {"type": "BoxCollider", "size": [r4(h * 2 * 0.9) for h in half]},
            {"type": "BlockRoller", "dir": DIRS[direction], "targetRotateCount": target,
             "rotation_duration": 0.5, "isShowShadow": True,
             "refVertices": [{"ref": "Board/%s/%s" % (name, n), "component": "Transform"} for n, _ in
                             reference_points(MESHES[kind])]},
            {"type": "MaterialAnimation", "matPrefeb": {"asset": "Puzzle/Materials/Flash"}},
        ],
        "children": points,
    }


def tiles():
    """The board's cells in two greys, and each block's target cells in its own colour, a little
    lighter, with a mark in the block's full colour: where it must end up."""
    targets = {}
    for name, kind, cell, direction, target, colour in BLOCKS:
        for c in cells_after(kind, cell, direction, target):
            targets[c] = (name, colour)
    grey = [material("Puzzle/Materials/TileA", [0.82, 0.8, 0.76, 1]),
            material("Puzzle/Materials/TileB", [0.72, 0.7, 0.66, 1])]
    out = []
    for j in range(BOARD):
        for i in range(BOARD):
            if (i, j) in targets:
                name, colour = targets[(i, j)]
                mat = material("Puzzle/Materials/%sTarget" % name, lighter(colour, 0.45))
                out.append(mesh("Mark %d %d" % (i, j), "Cube", "Puzzle/Materials/" + name,
                                pos=[r4((i + 0.5) * CELL), 0.005, r4((j + 0.5) * CELL)],
                                scale=[r4(CELL * 0.5), 0.01, r4(CELL * 0.5)]))
            else:
                mat = grey[(i + j) % 2]
            out.append(mesh("Tile %d %d" % (i, j), "Cube", mat["asset"],
                            pos=[r4((i + 0.5) * CELL), -0.03, r4((j + 0.5) * CELL)],
                            scale=[r4(CELL * 0.96), 0.06, r4(CELL * 0.96)]))
    return out


def level():
    for kind, shape in MESHES.items():
        res("Puzzle/Meshes/" + ("Cube" if kind == "cube" else "Tall"), shape)
    material("Puzzle/Materials/Flash", [1, 1, 1, 0], floats=[{"name": "_RenderingMode", "value": 2},
                                                              {"name": "_ZWrite", "value": 0}])
    shadow = material("Puzzle/Materials/Shadow", [0.1, 0.1, 0.15, 0.34901962])
    side = BOARD * CELL
    centre = side / 2
    # every layer but "Invisible" (8), where an undoing block's shadow waits
    mask = 0x7FFFFFFF & ~(1 << 8)
    ui = [
        rect("Title", [1000, 100], [0, -90], anchor=(0.5, 1), components=[label("Block roller", 72, "#FFE27AFF")]),
        sound_button("UIRoot/Sound"),
        # the level's parking spot: a car site whose border blinks at a bounce and turns gold at victory
        rect("Parking", [360, 110], [0, 300], anchor=(0.5, 0), components=[
            {"type": "CarSite", "carSiteID": "P1", "carType": 0}], children=[
            rect("Border", [360, 110], components=[image("#FFFFFFFF")]),
            rect("Inside", [340, 90], components=[image("#2A3140FF")]),
            rect("Label", [340, 90], components=[label("Parking bay", 40)]),
        ]),
    ]
    scene = {"objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"localPosition": [r4(centre), 7.6, r4(centre + 5.4)], "localRotation": [55, 180, 0]},
         "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": 2,
                         "backgroundColor": [0.16, 0.2, 0.27, 1], "cullingMask": mask}]},
        {"name": "Light", "transform": {"localRotation": [55, 150, 0]},
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.0}]},
        {"name": "LevelFlow", "components": [{
            "type": "PuzzleLevelFlow", "panelSheet": {"asset": "Data/PuzzlePanelData"},
            "UIRoot": {"ref": "UIRoot", "component": "Transform"},
            "gameConfig": {"asset": "Data/PuzzleGameConfig"},
            # the level as written: it waits inactive, and each game plays a fresh copy of it
            "board": {"ref": "Board"}}]},
        {"name": "BlockManager", "components": [{
            "type": "BlockManager", "temporaryParent": {"ref": "BlockManager/Pivot"}, "shadowMat": shadow}],
         "children": [{"name": "Pivot"}]},
        {"name": "Board", "components": [{
            "type": "PuzzleBoard",
            "blocks": [{"ref": "Board/" + b[0], "component": "BlockRoller"} for b in BLOCKS],
            "sceneCamera": {"ref": "Main Camera", "component": "Camera"},
            "parking": {"ref": "UIRoot/Parking", "component": "CarSite"},
            "shadowScale": 0.98}],
         "active": False,
         "children": [block(*b) for b in BLOCKS]},
        {"name": "Tiles", "children": tiles()},
        mesh("Base", "Cube", material("Puzzle/Materials/Base", [0.35, 0.27, 0.2, 1])["asset"],
             pos=[r4(centre), -0.09, r4(centre)], scale=[r4(side + 0.3), 0.1, r4(side + 0.3)]),
        {"name": "UIRoot", "rect": True, "layer": "UI",
         "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
         "children": ui},
    ]}
    write(os.path.join(ASSETS, "Scenes", "BlockPuzzle.json"), scene)


screens()
level()
