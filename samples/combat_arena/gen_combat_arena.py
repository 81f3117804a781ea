#!/usr/bin/env python3
"""Writes the combat arena sample: the scene (camera, light, the arena's level flow, the bullet
pool, the HP bar and the two result screens), the arena level template (floor, player, towers,
floor traps, a swinging and a spinning obstacle, a crate that breaks apart, the goal), the three bullet templates and their
materials, and the arena's layers and layer-collision pairs in the project settings.
Standard library only; the same output on every run. Run from anywhere:
    python3 samples/combat_arena/gen_combat_arena.py
Edit the layout here rather than in the written files, which this tool overwrites.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from content_json import (ASSETS, button, call, dump, image, label, material as write_material,  # noqa: E402
                          mesh as mesh_object, obj, place, rect, res, sound_button, stretch, write)


# Layers of the arena (numbers free in the project settings) and the pairs that never meet:
# bullets pass through each other, through the towers' range volumes and the goal.
LAYERS = {"Player": 9, "EnemyBullet": 10, "PlayerBullet": 11, "TowerRange": 12, "Goal": 13}
IGNORED = [["EnemyBullet", "EnemyBullet"], ["EnemyBullet", "TowerRange"], ["EnemyBullet", "Goal"],
           ["PlayerBullet", "PlayerBullet"], ["PlayerBullet", "TowerRange"], ["PlayerBullet", "Goal"],
           ["PlayerBullet", "Player"]]

HALF_X, HALF_Z = 4.5, 8.0  # the floor's half extents


# ---- world building blocks --------------------------------------------------------------------

def material(name, rgba):
    return write_material("Templates/Combat/Materials/" + name, rgba)


def mesh(name, shape, mat, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, components=(), children=()):
    return mesh_object(name, shape, mat, pos, rot, scale, components, children)


def node(name, pos=(0, 0, 0), rot=None, components=(), children=(), layer=None, tag=None):
    return obj(name, place(pos, rot), components, children, tag=tag, layer=layer)


def trigger_box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": list(center)}


def trap(damage, after=None):
    t = {"type": "Trap", "mode": 1, "damageMode": 0, "damage": damage}
    if after:
        t.update(after)
    return t


# ---- bullets ----------------------------------------------------------------------------------

def bullets():
    """One template per bullet type (arrow, pistol bullet, machine-gun round), in type order."""
    kinds = [("Arrow", [0.85, 0.85, 0.9, 1], 0.22), ("PistolBullet", [1, 0.6, 0.2, 1], 0.26),
             ("MachineGunBullet", [1, 0.9, 0.2, 1], 0.3)]
    paths = []
    for name, rgba, size in kinds:
        mat = material(name, rgba)
        path = "Templates/Combat/" + name
        res(path, {
            "name": name, "layer": "EnemyBullet",
            "transform": {"localScale": [size, size, size]},
            "components": [
                {"type": "MeshFilter", "mesh": {"asset": "Sphere"}},
                {"type": "MeshRenderer", "sharedMaterials": [{"asset": mat}]},
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                {"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
                {"type": "Trap", "mode": 1, "damageMode": 0, "damage": 2},
                {"type": "RegularMovingBody", "isAutoStart": False, "movingType": 3, "bulletSpeed": 9, "maxDistance": 8},
            ],
        })
        paths.append(path)
    return paths


# ---- the level --------------------------------------------------------------------------------

def tower(name, pos, interval, mats):
    """The tower's own object holds its range volume (a trigger on TowerRange) and the ShotTower."""
    muzzle = node("Muzzle", (0, 0, 0.75))
    gun = node("Gun", (0, 1.0, 0), children=[
        mesh("Head", "Sphere", mats["gun"], scale=(0.7, 0.7, 0.7)),
        mesh("Barrel", "Cube", mats["gun"], (0, 0, 0.45), (0.18, 0.18, 0.7)),
        muzzle,
    ])
    return node(name, pos, layer="TowerRange", components=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 4.5, "center": [0, 0.6, 0]},
        {"type": "ShotTower", "interval": interval, "offset": [0, 0.5, 0],
         "createPos": {"ref": name + "/Gun/Muzzle"}, "shotRoot": {"ref": name + "/Gun"}},
    ], children=[
        mesh("Base", "Cylinder", mats["tower"], (0, 0.4, 0), (0.9, 0.4, 0.9)),
        mesh("RangeRing", range_disc(name, pos, 4.5), mats["range"], (0, 0.01, 0)),
        gun,
    ])


def range_disc(name, centre, radius, seg=48):
    """The tower's range drawn on the floor: a flat disc about the tower, cut to the floor inside
    the walls so that it never spills into the void (a fan of the disc's rim clamped to the floor's
    rectangle, in the tower's frame). Written as a mesh asset; returns its path."""
    verts, idx = [[0, 0, 0]], []
    for i in range(seg):
        a = 2 * math.pi * i / seg
        x = min(max(centre[0] + radius * math.cos(a), -HALF_X), HALF_X) - centre[0]
        z = min(max(centre[2] + radius * math.sin(a), -HALF_Z), HALF_Z) - centre[2]
        verts.append([round(x, 4), 0, round(z, 4)])
    for i in range(seg):
        idx += [0, 1 + (i + 1) % seg, 1 + i]  # wound to face up
    path = "Templates/Combat/Meshes/Range" + name
    res(path, {"type": "Mesh", "vertices": verts, "normals": [[0, 1, 0]] * len(verts),
               "uvs": [[0.5, 0.5]] * len(verts), "indices": idx})
    return path


def flash():
    """The hurt flash: a clear copy drawn over a renderer, red for a moment when hit. Its own
    configuration keeps the arena's flashes apart from the salon's."""
    res("Data/CombatArenaConfig", {"type": "GameConfig", "dataList": [
        {"name": "Hit", "colors": [[1, 0.2, 0.2, 0.85], [1, 0.2, 0.2, 0]], "frames": [0.06, 0.14], "loop": 2},
        {"name": "Blink", "colors": [[1, 1, 0.4, 0.8], [1, 1, 0.4, 0]], "frames": [0.15, 0.15], "loop": 3},
    ]})
    return {"type": "MaterialAnimation", "matPrefeb": {"asset": material("Flash", [1, 1, 1, 0])}}


def level():
    flash_anim = flash()
    mats = {
        "floor": material("Floor", [0.32, 0.36, 0.42, 1]),
        "edge": material("Edge", [0.18, 0.2, 0.25, 1]),
        "player": material("Player", [0.2, 0.55, 1, 1]),
        "tower": material("Tower", [0.55, 0.25, 0.25, 1]),
        "gun": material("Gun", [0.25, 0.25, 0.28, 1]),
        "range": material("Range", [0.42, 0.33, 0.37, 1]),
        "trap": material("Trap", [0.85, 0.35, 0.1, 1]),
        "hazard": material("Hazard", [0.9, 0.2, 0.45, 1]),
        "goal": material("Goal", [0.2, 0.85, 0.35, 1]),
        "crate": material("Crate", [0.62, 0.45, 0.25, 1]),
    }
    # the low edges are drawn 0.3 high; their walls reach 1.2 so that nothing pushed (the crate's
    # pieces) leaves the floor, and bullets end there rather than beyond
    wall = {"type": "BoxCollider", "size": [1, 4, 1], "center": [0, 1.5, 0]}
    edges = [
        mesh("EdgeN", "Cube", mats["edge"], (0, 0.15, HALF_Z + 0.15), (2 * HALF_X + 0.6, 0.3, 0.3), components=[wall]),
        mesh("EdgeS", "Cube", mats["edge"], (0, 0.15, -HALF_Z - 0.15), (2 * HALF_X + 0.6, 0.3, 0.3), components=[wall]),
        mesh("EdgeW", "Cube", mats["edge"], (-HALF_X - 0.15, 0.15, 0), (0.3, 0.3, 2 * HALF_Z), components=[wall]),
        mesh("EdgeE", "Cube", mats["edge"], (HALF_X + 0.15, 0.15, 0), (0.3, 0.3, 2 * HALF_Z), components=[wall]),
    ]
    player = node("Player", (0, 0, -6.5), tag="Player", layer="Player", components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "size": [0.8, 1.0, 0.8], "center": [0, 0.5, 0]},
        {"type": "HealthObject", "hp": 10, "maxHp": 10,
         "rdrList": [{"ref": "Player/Body", "component": "MeshRenderer"}]},
        # the body keeps half a unit from the walls: a piece of the crate pushed there has room,
        # rather than being squeezed through
        {"type": "ArenaPlayer", "speed": 4, "boundsMin": [-HALF_X + 0.9, -HALF_Z + 0.9],
         "boundsMax": [HALF_X - 0.9, HALF_Z - 0.9]},
    ], children=[mesh("Body", "Capsule", mats["player"], (0, 0.5, 0), (0.7, 0.5, 0.7), components=[flash_anim])])
    # floor traps: a plain one, and one whose event list flashes it from its second activation on
    traps = [
        node("TrapA", (-1.6, 0, -2.2), components=[trigger_box((1.4, 0.3, 1.4), (0, 0.15, 0)), trap(1)],
             children=[mesh("Spikes", "Cube", mats["trap"], (0, 0.04, 0), (1.4, 0.08, 1.4))]),
        node("TrapB", (1.8, 0, 4.4), components=[
            trigger_box((1.4, 0.3, 1.4), (0, 0.15, 0)),
            trap(2, {"aftType": 1, "triggerCount": 2, "AfterTriggerTrap": [
                {"target": {"ref": "TrapB/Spikes", "component": "MaterialAnimation"},
                 "method": "PlayAnimationByString", "argument": "Blink", "hasArgument": True}]}),
        ], children=[mesh("Spikes", "Cube", mats["trap"], (0, 0.04, 0), (1.4, 0.08, 1.4),
                          components=[flash_anim])]),
    ]
    # a pendulum hanging from a post, swinging its bob across the middle lane
    pendulum = node("Pendulum", (0, 3.0, 1.2), components=[
        {"type": "RegularMovingBody", "movingType": 0, "eulerMin": [0, 0, 310], "eulerMax": [0, 0, 50],
         "eulerDuration": 1.4, "stayTime": 0.3},
    ], children=[
        mesh("Rod", "Cube", mats["edge"], (0, -1.25, 0), (0.1, 2.5, 0.1)),
        node("Bob", (0, -2.5, 0), components=[trigger_box((0.9, 0.9, 0.9)), trap(1)],
             children=[mesh("Ball", "Sphere", mats["hazard"], scale=(0.9, 0.9, 0.9))]),
    ])
    # a spinning bar on the right of the first stretch
    spinner = node("Spinner", (1.9, 0.5, -4.0), components=[
        {"type": "RegularMovingBody", "movingType": 1, "rotateDir": [0, 1, 0], "rotateDuration": 3.5},
    ], children=[
        node("Bar", components=[trigger_box((4.0, 0.4, 0.35)), trap(1)],
             children=[mesh("BarMesh", "Cube", mats["hazard"], scale=(4.0, 0.4, 0.35))]),
        mesh("Hub", "Cylinder", mats["edge"], (0, -0.25, 0), (0.5, 0.25, 0.5)),
    ])
    # a crate that breaks apart when anything enters it (the player, or a stray bullet): its eight
    # pieces take colliders and bodies and tumble onto the floor, where they stay until the level
    # is replaced
    pieces = []
    for n, (x, y, z) in enumerate([(x, y, z) for y in (0.25, 0.75) for z in (-0.25, 0.25) for x in (-0.25, 0.25)]):
        # apart by a gap, tilted a little: the stack tumbles rather than settling square, and no
        # two pieces start inside each other (they would be thrown apart)
        pieces.append(mesh("P%d" % n, "Cube", mats["crate"], (x, y + 0.02, z), (0.44, 0.44, 0.44),
                           rot=[(n * 3) % 5, (n * 7) % 9, (n * 2) % 4]))
    crate = node("Crate", (-2.7, 0, 3.4), components=[
        trigger_box((1.1, 1.1, 1.1), (0, 0.5, 0)),
        {"type": "CollisionTrigger", "OnFirstTriggerEnter": [
            {"target": {"ref": "Crate/Pieces", "component": "ExplosionRoot"}, "method": "MakeExplosionRigidbody"}]},
    ], children=[node("Pieces", components=[{"type": "ExplosionRoot"}], children=pieces)])
    goal = node("Goal", (0, 0, 6.9), layer="Goal", components=[
        trigger_box((2.2, 1.0, 1.4), (0, 0.5, 0)),
        {"type": "CollisionTrigger", "OnFirstTriggerEnter": [
            {"target": {"ref": "", "component": "OriginScene"}, "method": "EmiiterSignalWithString",
             "argument": "Success", "hasArgument": True}]},
    ], children=[mesh("Pad", "Cube", mats["goal"], (0, 0.03, 0), (2.2, 0.06, 1.4))])
    res("Templates/Combat/ArenaLevel", {
        "name": "ArenaLevel",
        "components": [{"type": "OriginScene", "levelName": "CombatArena"}],
        # the floor is solid for the crate's pieces; the player's kinematic body only slides over it
        "children": [mesh("Floor", "Cube", mats["floor"], (0, -0.1, 0), (2 * HALF_X, 0.2, 2 * HALF_Z),
                          components=[{"type": "BoxCollider"}])]
        + edges + [player] + traps + [pendulum, spinner,
                                      tower("TowerWest", (-3.4, 0, -0.6), 0.6, mats),
                                      tower("TowerEast", (3.4, 0, 2.8), 0.6, mats), crate, goal],
    })


# ---- UI ---------------------------------------------------------------------------------------

def hp_bar():
    segs = 10
    # each segment over a dark slot, so an emptied one still shows where it was
    blocks = [rect("Slot%d" % i, [52, 40], [-180 + i * 58, 0], components=[image("#3A2A2AFF")], children=[
        stretch("Block", [image("#E5483BFF", imageType=3, fillMethod=0)])]) for i in range(segs)]
    return rect("HPBar", [760, 72], [0, -210], anchor=(0.5, 1), components=[
        {"type": "CanvasGroup", "alpha": 0},
        image("#1B1E26CC"),
        {"type": "BlockHPBar", "blockList": [{"ref": "UIRoot/HPBar/Slot%d/Block" % i, "component": "Image"}
                                              for i in range(segs)],
         "text": {"ref": "UIRoot/HPBar/Text", "component": "TextLabel"}},
    ], children=[rect("Caption", [90, 60], [-320, 0], components=[label("HP", 40, "#FFE27AFF")]),
                 rect("Text", [90, 60], [-250, 0], components=[label("10", 40)])] + blocks)


def result_screen(name, title, color, button_name, button_text, method):
    return stretch(name, active=False, components=[{"type": "CanvasGroup"}, image("#000000AA", raycast=True)],
                   children=[
                       rect("Title", [900, 140], [0, 180], components=[label(title, 110, color)]),
                       button(button_name, [420, 140], [0, -120], "#2E9E5BFF",
                              [call("ArenaGame", method, "ArenaGame")], button_text, 60),
                   ])


def scene(bullet_paths):
    write(os.path.join(ASSETS, "Scenes", "CombatArena.json"), {"objects": [
        {"name": "ArenaGame", "components": [{
            "type": "ArenaGame",
            "levelPrefab": {"asset": "Templates/Combat/ArenaLevel"},
            "sceneRoot": {"ref": "SceneRoot"},
            "victoryPanel": {"ref": "UIRoot/VictoryPanel"},
            "failurePanel": {"ref": "UIRoot/FailurePanel"},
            "hpBar": {"ref": "UIRoot/HPBar", "component": "BlockHPBar"},
            "gameConfig": {"asset": "Data/CombatArenaConfig"},
        }]},
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"localPosition": [0, 17.5, -7.2], "localRotation": [66, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": 2,
                         "backgroundColor": [0.1, 0.11, 0.15, 1], "cullingMask": 2147483647}]},
        {"name": "Light", "transform": {"localRotation": [55, -30, 0]},
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.0}]},
        {"name": "BulletPool", "components": [{
            "type": "BulletPool", "poolLen": 12,
            "bulletPrefab": [{"asset": p} for p in bullet_paths],
            "bulletRoot": {"ref": "BulletPool/Bullets"},
            "playerLayer": 1 << LAYERS["PlayerBullet"], "enemyLayer": 1 << LAYERS["EnemyBullet"],
        }], "children": [{"name": "Bullets"}]},
        {"name": "SceneRoot"},
        {"name": "UIRoot", "rect": True, "layer": "UI",
         "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
         "children": [
             rect("Title", [1000, 90], [0, -70], anchor=(0.5, 1), components=[label("Combat arena", 64, "#FFE27AFF")]),
             rect("Hint", [1040, 60], [0, -140], anchor=(0.5, 1),
                  components=[label("Arrows / WASD, or hold where to go. Reach the green pad.", 34)]),
             hp_bar(),
             sound_button("UIRoot/Sound"),
             result_screen("VictoryPanel", "Victory!", "#7CFC9AFF", "NextButton", "Play again", "NextLevel"),
             result_screen("FailurePanel", "Defeated", "#FF7A6BFF", "RetryButton", "Retry", "RestartLevel"),
         ]},
    ]})


def project_settings():
    path = os.path.join(ASSETS, "ProjectSettings.json")
    with open(path) as f:
        settings = json.load(f)
    layers = settings.setdefault("layers", {})
    for name, number in LAYERS.items():
        layers[name] = number
    settings["layers"] = dict(sorted(layers.items(), key=lambda kv: kv[1]))
    pairs = settings.setdefault("physics", {}).setdefault("ignoreLayerCollisions", [])
    for p in IGNORED:
        if p not in pairs:
            pairs.append(p)
    with open(path, "w") as f:
        f.write(dump(settings, width=120) + "\n")  # the project's own layout of this file


def main():
    project_settings()
    paths = bullets()
    level()
    scene(paths)


if __name__ == "__main__":
    main()
