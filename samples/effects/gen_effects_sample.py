#!/usr/bin/env python3
"""Writes the effects sample scene (assets/Scenes/Effects.json) and the templates, materials and
animator controllers it uses, below assets/Resources/Templates/Effects. Standard library only; the
same output on every run. Run from anywhere:
    python3 samples/effects/gen_effects_sample.py
Edit the layout here rather than in the written files, which this tool overwrites.

The scene: a crate on a thin post bursts into pieces that jump down to the ground ten units below
with a particle puff and a flickering light flash; a hanging crate shatters into pieces that fall
under physics; the debris fades out and the crates stand again. A wall of blocks takes a colour
gradient with "x1".."x7" markers; a door pulses; balloons take palette colours; one character
waves each time it appears, another plays its special action (a spin) when it first appears.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from content_json import ASSETS, button, call, label, material, mesh, obj, place, rect, res, sound_button, write  # noqa: E402

E = "Templates/Effects/"


def mat(name, shader, color, extra_colors=()):
    return material(E + "Materials/" + name, color, shader, extra_colors=extra_colors)


WOOD = mat("Wood", "Standard", [0.72, 0.5, 0.3, 1])
WOOD_DARK = mat("WoodDark", "Standard", [0.5, 0.33, 0.2, 1])
GROUND = mat("Ground", "Standard", [0.36, 0.42, 0.36, 1])
STONE = mat("Stone", "Standard", [0.75, 0.75, 0.78, 1])
ROPE = mat("Rope", "Standard", [0.85, 0.8, 0.6, 1])
DOOR = mat("Door", "Standard", [0.55, 0.28, 0.2, 1])
SKIN = mat("Skin", "Standard", [0.98, 0.84, 0.71, 1])
SHIRT_A = mat("ShirtA", "Standard", [0.25, 0.55, 0.85, 1])
SHIRT_B = mat("ShirtB", "Standard", [0.85, 0.35, 0.45, 1])
BALLOON = mat("Balloon", "Standard", [1, 1, 1, 1])
SPARK = mat("Spark", "Particles/Additive", [1, 1, 1, 1], [{"name": "_TintColor", "value": [1, 0.8, 0.4, 1]}])


def empty(name, pos=None, rot=None, components=(), children=(), active=True):
    return obj(name, place(pos, rot), components, children, active)


def pieces(mat_path, size=0.5):
    """Eight cubes filling a crate of twice their size, centred on the parent."""
    out = []
    h = size / 2
    n = 0
    for y in (-h, h):
        for z in (-h, h):
            for x in (-h, h):
                out.append(mesh("P%d" % n, "Cube", mat_path, pos=[x, y, z], scale=[size * 0.96] * 3))
                n += 1
    return out


# ---- the two breakable crates --------------------------------------------------------------------

def burst_effect():
    return {"name": "Burst", "active": False, "components": [
        {"type": "ParticleSystem", "duration": 0.3, "loop": False, "playOnAwake": True,
         "startLifetime": [0.5, 0.9], "startSpeed": [2, 4], "startSize": [0.1, 0.2], "gravityModifier": 0.6,
         "simulationSpace": "World", "maxParticles": 60, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 40}], "shape": "Sphere", "shapeRadius": 0.3},
        {"type": "MeshRenderer", "sharedMaterials": [{"asset": SPARK}]}]}


# Pieces jump to the ground ten units below the crate; the whole crate fades out after they land.
res(E + "BurstCrate", {
    "name": "BurstCrate",
    "components": [{"type": "ObjectAutoFadeout", "Fade_Out_Delay": 3.2, "Fade_Out_Time": 0.8}],
    "children": [
        empty("Pieces", components=[{"type": "ExplosionRoot",
                                     "bindMesh": {"ref": "Pieces/P0", "component": "MeshRenderer"},
                                     "explosionEfk": {"ref": "Burst"}}],
              children=pieces(WOOD)),
        burst_effect(),
    ]})

# Pieces get colliders and bodies and fall under physics; each fades out on its own.
shatter_pieces = pieces(WOOD_DARK)
for i, p in enumerate(shatter_pieces):
    p["components"].append({"type": "ObjectAutoFadeout", "Fade_Out_Delay": 3.0, "Fade_Out_Time": 1.0})
    # a small tilt so the stack tumbles instead of landing square
    p["transform"]["localRotation"] = [(i * 7) % 20, (i * 13) % 30, (i * 5) % 15]
res(E + "ShatterCrate", {"name": "ShatterCrate", "components": [{"type": "ExplosionRoot"}],
                         "children": shatter_pieces})

# ---- animator controllers ------------------------------------------------------------------------

def curve(path, prop, keys):
    return {"path": path, "property": prop, "curve": {"keys": [{"time": t, "value": v} for t, v in keys]}}


res(E + "GreeterAnimator", {
    "type": "AnimatorController",
    "layers": [{"defaultState": "Idle", "states": [
        {"name": "Idle", "clip": {"length": 1, "loop": True}},
        {"name": "Wave", "clip": {"length": 0.8, "loop": True, "curves": [
            curve("Body/Arm", "localEulerAngles.z", [(0, 150), (0.4, 110), (0.8, 150)])]}},
    ]}]})

res(E + "NpcAnimator", {
    "type": "AnimatorController",
    "parameters": [{"name": "Blend", "type": "Float"}, {"name": "ActionTrigger", "type": "Trigger"},
                   {"name": "Action", "type": "Int"}],
    "layers": [{"defaultState": "Idle",
                "states": [
                    {"name": "Idle", "clip": {"length": 1.2, "loop": True, "curves": [
                        curve("Body", "localPosition.y", [(0, 0), (0.6, 0.08), (1.2, 0)])]}},
                    {"name": "Bow", "clip": {"length": 1, "loop": True, "curves": [
                        curve("Body", "localEulerAngles.x", [(0, 0), (0.5, 30), (1, 0)])]}},
                    {"name": "Spin", "clip": {"length": 1.5, "loop": True, "curves": [
                        curve("Body", "localEulerAngles.y", [(0, 0), (1.5, 360)])]}}],
                "transitions": [
                    {"fromAnyState": True, "to": "Bow", "conditions": [
                        {"mode": "If", "parameter": "ActionTrigger"}, {"mode": "Equals", "parameter": "Action", "threshold": 1}]},
                    {"fromAnyState": True, "to": "Spin", "conditions": [
                        {"mode": "If", "parameter": "ActionTrigger"}, {"mode": "Equals", "parameter": "Action", "threshold": 2}]}]}]})


def person(name, shirt, pos, components, arm=False):
    body = [mesh("Torso", "Capsule", shirt, pos=[0, 0.75, 0], scale=[0.6, 0.5, 0.4]),
            mesh("Head", "Sphere", SKIN, pos=[0, 1.55, 0], scale=[0.5, 0.5, 0.5])]
    if arm:
        body.append(empty("Arm", pos=[0.35, 1.05, 0], rot=[0, 0, 150], children=[
            mesh("Sleeve", "Capsule", shirt, pos=[0, 0.3, 0], scale=[0.16, 0.3, 0.16])]))
    return empty(name, pos=pos, rot=[0, 180, 0], components=components, children=[empty("Body", children=body)])


# ---- the scene --------------------------------------------------------------------------------

def board_button(name, text, x, color, target, method, component, more=()):
    return button(name, [230, 110], [x, 0], color, [call(target, method, component)] + list(more), text)


GROUND_Y = -10.25  # the pieces' centres land at -10 (ten below the crate), resting on the ground
WALL_X = [-3 + i for i in range(7)]

gradient = {"colorKeys": [{"color": [0.95, 0.3, 0.3, 1], "time": 0}, {"color": [1, 0.85, 0.25, 1], "time": 0.5},
                          {"color": [0.3, 0.55, 1, 1], "time": 1}],
            "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}

markers = []
for i, x in enumerate(WALL_X):
    markers.append(rect("M%d" % i, [150, 150], [x * 200, 0], components=[
        {"type": "Image", "color": "#FFFFFFFF", "raycastTarget": False}],
        children=[rect("Text", [150, 150], components=[label("x?", 64, "#202020FF")])]))

wall = empty("GradientWall", pos=[0, 0, 3], components=[{
    "type": "GradientBlockRoot",
    "blockList": [{"ref": "GradientWall/B%d" % i, "component": "MeshRenderer"} for i in range(7)],
    "attchedList": [{"ref": "GradientWall/Markers/M%d" % i} for i in range(7)],
    "m_gradient": gradient}],
    children=[mesh("B%d" % i, "Cube", STONE, pos=[x, GROUND_Y + 0.5, 0], scale=[0.95, 1, 0.6]) for i, x in enumerate(WALL_X)] + [
        {"name": "Markers", "rect": True,
         "transform": {"localPosition": [0, GROUND_Y + 1.55, -0.35], "localScale": [0.005, 0.005, 0.005],
                       "sizeDelta": [1500, 200]},
         "components": [{"type": "Canvas", "renderMode": 2}], "children": markers}])

balloons = [mesh("Balloon%d" % i, "Sphere", BALLOON, pos=[x, -5.2 + 0.3 * (i % 2), 1], scale=[0.7, 0.85, 0.7],
                 components=[{"type": "RendererColorful", "colorKey": "_Color"}],
                 children=[mesh("String", "Cylinder", ROPE, pos=[0, -1.3, 0], scale=[0.03, 0.9, 0.03])])
            for i, x in enumerate([-1.2, 0, 1.2])]

scene_objects = [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"localPosition": [0, -3.5, -16.5], "localRotation": [10, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": 2,
                     "backgroundColor": [0.62, 0.78, 0.92, 1], "cullingMask": 2147483647}]},
    {"name": "Sun", "transform": {"localRotation": [45, -30, 0]},
     "components": [{"type": "Light", "lightType": 0, "intensity": 1.0}]},
    mesh("Ground", "Cube", GROUND, pos=[0, GROUND_Y - 0.5, 3], scale=[30, 1, 22], components=[{"type": "BoxCollider"}]),
    # the bursting crate on its post
    mesh("Post", "Cylinder", STONE, pos=[-3.9, -5.4, 0], scale=[0.3, 4.6, 0.3]),
    empty("BurstSpot", pos=[-3.9, 0, 0], children=[mesh("Crate", "Cube", WOOD, scale=[1, 1, 1])]),
    # the shattering crate on its rope
    mesh("Rope", "Cylinder", ROPE, pos=[3.9, 1.5, 0], scale=[0.05, 1.5, 0.05]),
    empty("ShatterSpot", pos=[3.9, -0.5, 0], children=[mesh("Crate", "Cube", WOOD_DARK, scale=[1, 1, 1])]),
    # the flash: two lights flickering one after the other, with sparks
    empty("Flash", pos=[-3.9, 0.5, -1], components=[
        {"type": "CFXRoot", "lgtType": "Shack",
         "lightShackConfig": {"Enabled": True, "min": 0.3, "max": 3.5, "duration": 0.07, "repeat": 8}},
        {"type": "ParticleSystem", "duration": 0.4, "loop": False, "playOnAwake": False,
         "startLifetime": [0.3, 0.6], "startSpeed": [3, 6], "startSize": [0.05, 0.12], "gravityModifier": 0.3,
         "simulationSpace": "World", "maxParticles": 60, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 40}], "shape": "Sphere", "shapeRadius": 0.2},
        {"type": "MeshRenderer", "sharedMaterials": [{"asset": SPARK}]}],
        children=[empty("LampA", pos=[-0.5, 0, 0], components=[{"type": "Light", "lightType": 1, "color": [1, 0.75, 0.4, 1],
                                                                 "intensity": 0, "range": 8}]),
                  empty("LampB", pos=[0.5, 0, 0], components=[{"type": "Light", "lightType": 1, "color": [1, 0.9, 0.6, 1],
                                                                "intensity": 0, "range": 8}])]),
    wall,
    # the pulse scales the door's root to an absolute size, so the root stays at unit scale and
    # stands at the door's foot (it swells upwards); the panel carries the size
    empty("Door", pos=[0, GROUND_Y, 6], components=[{"type": "TransfromAnimation"}],
          children=[mesh("Panel", "Cube", DOOR, pos=[0, 1.3, 0], scale=[1.3, 2.6, 0.2])]),
    # the pulse's cue, seen after the 0.2 s swell is over: gold sparks thrown off the door's edge
    # that hang for most of a second, and a warm light at the door that flickers as long
    empty("DoorGlow", pos=[0, GROUND_Y + 1.3, 6.3], components=[
        {"type": "CFXRoot", "lgtType": "Shack",
         "lightShackConfig": {"Enabled": True, "min": 0.4, "max": 2.5, "duration": 0.1, "repeat": 4}},
        {"type": "ParticleSystem", "duration": 0.3, "loop": False, "playOnAwake": False,
         "startLifetime": [0.6, 1.0], "startSpeed": [1.2, 2.4], "startSize": [0.2, 0.35], "gravityModifier": 0.15,
         "simulationSpace": "World", "maxParticles": 60, "rateOverTime": 0,
         "bursts": [{"time": 0, "count": 48}], "shape": "Sphere", "shapeRadius": 1.0},
        {"type": "MeshRenderer", "sharedMaterials": [{"asset": SPARK}]}],
        children=[empty("Lamp", pos=[0, 0, 0.6], components=[{"type": "Light", "lightType": 1,
                                                               "color": [1, 0.8, 0.45, 1], "intensity": 0, "range": 6}])]),
    person("Greeter", SHIRT_A, [-2, GROUND_Y, -0.5],
           [{"type": "Animator", "runtimeAnimatorController": {"asset": E + "GreeterAnimator"}},
            {"type": "AnimatorTool", "startState": "Wave"}], arm=True),
    person("Dancer", SHIRT_B, [2, GROUND_Y, -0.5],
           [{"type": "Animator", "runtimeAnimatorController": {"asset": E + "NpcAnimator"}},
            {"type": "SimpleAnimatorNPC", "originAction": 2}]),
] + balloons

ui = [
    rect("Title", [1000, 90], [0, -60], anchor=(0.5, 1), components=[label("Effects", 64, "#1E2A3AFF")]),
    sound_button("UIRoot/Sound"),
    rect("Status", [1000, 70], [0, -140], anchor=(0.5, 1),
         components=[label("Bursts 0   Shatters 0   Colours 0", 40, "#1E2A3AFF")]),
    rect("Buttons", [1040, 110], [0, 110], anchor=(0.5, 0), children=[
        board_button("Explode", "Burst", -390, "#D35400FF", "UIRoot/Board", "OnExplode", "EffectsBoard"),
        board_button("Shatter", "Shatter", -130, "#8E44ADFF", "UIRoot/Board", "OnShatter", "EffectsBoard"),
        board_button("DoorPulse", "Door", 130, "#2980B9FF", "Door", "PlayDoorAnimation", "TransfromAnimation",
                     [call("DoorGlow", "PlayParticleSystem", "CFXRoot")]),
        board_button("Recolour", "Colours", 390, "#27AE60FF", "UIRoot/Board", "OnRecolour", "EffectsBoard"),
    ]),
    {"name": "Board", "components": [{
        "type": "EffectsBoard",
        "burstCrate": {"asset": E + "BurstCrate"}, "shatterCrate": {"asset": E + "ShatterCrate"},
        "burstSpot": {"ref": "BurstSpot"}, "shatterSpot": {"ref": "ShatterSpot"},
        "intactBurst": {"ref": "BurstSpot/Crate"}, "intactShatter": {"ref": "ShatterSpot/Crate"},
        "flash": {"ref": "Flash", "component": "CFXRoot"},
        "balloons": [{"ref": "Balloon%d" % i, "component": "RendererColorful"} for i in range(3)],
        "statusText": {"ref": "UIRoot/Status", "component": "TextLabel"}}]},
]

scene_objects.append({"name": "UIRoot", "rect": True, "layer": "UI",
                      "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
                      "children": ui})
write(os.path.join(ASSETS, "Scenes", "Effects.json"), {"objects": scene_objects})
