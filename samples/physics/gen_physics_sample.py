#!/usr/bin/env python3
"""Writes the physics sample scene, assets/Scenes/Physics.json, and its materials and ball template
below assets/Resources/Samples/Physics: a pile of boxes tumbles onto the floor; the red ball (tagged
Player) falls through the ring (a trigger volume) that makes the pillar blink, then lands on a pad
that blinks, raises the green flag and takes the white sign away. Then it is the player's: a click
drops a ball over the point clicked, Space throws one at the pile, and three balls through the ring
(which lights up for each) finish the round, with a button to play it again (samples/physics/
PhysicsBoard). Standard library only; run from anywhere:
    python3 samples/physics/gen_physics_sample.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from content_json import (ASSETS, button, call, image, label, material, mesh, obj, place, rect, res,  # noqa: E402
                          sound_button, stretch, write)


MAT = "Samples/Physics/"
for name, color in [("Floor", [0.55, 0.6, 0.65, 1]), ("Box", [0.9, 0.7, 0.3, 1]), ("Ball", [0.85, 0.15, 0.15, 1]),
                    ("Pillar", [0.3, 0.45, 0.85, 1]), ("Flag", [0.2, 0.75, 0.3, 1]), ("Sign", [0.95, 0.95, 0.95, 1])]:
    material(MAT + name, color)
# The blinking overlay of the material animations: clear until an animation colours it.
material(MAT + "Flash", [1, 1, 1, 0], "Transparent")
FLASH = {"asset": MAT + "Flash"}
material(MAT + "Ring", [0.35, 0.6, 1, 0.35], "Transparent")
material(MAT + "RingLit", [1, 0.86, 0.25, 0.85], "Transparent")
material(MAT + "Dropped", [0.95, 0.45, 0.15, 1])
# the player's ball: dropped from above a clicked point or thrown from the camera
res(MAT + "Templates/DroppedBall", mesh("DroppedBall", "Sphere", MAT + "Dropped", scale=[0.6, 0.6, 0.6],
                                        components=[{"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 1}]))


def shape(name, shape_mesh, mat, pos, scale=None, rot=None, extra=(), active=True, tag=None):
    return mesh(name, shape_mesh, MAT + mat, pos, rot, scale, extra, active=active, tag=tag)


LOOK = {"outlineColor": "#10141CE0", "outlineWidth": 0.08}  # readable over the floor and the sky

boxes = []
for i in range(9):
    x, z, level = (i % 3) - 1, (i // 3) % 3 - 1, i // 3
    boxes.append(shape("Box%d" % (i + 1), "Cube", "Box", [x * 1.05 + 0.1 * level, 0.5 + level * 1.3, z * 1.05 + 2],
                       rot=[0, 15 * level, 0], extra=[{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 1}]))

scene = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera",
     "transform": {"localPosition": [0, 9, -15], "localRotation": [28, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 50}]},
    {"name": "Sun", "transform": {"localRotation": [50, 30, 0]},
     "components": [{"type": "Light", "lightType": 0, "color": [1, 0.97, 0.92, 1], "intensity": 1}]},
    shape("Floor", "Cube", "Floor", [0, -0.25, 0], scale=[14, 0.5, 12], extra=[{"type": "BoxCollider"}]),
    # where the ball lands: it blinks on its first contact with the Player, and every contact
    # raises the flag and takes the sign away
    shape("Pad", "Cube", "Pillar", [-2, 0.1, -1], scale=[2.4, 0.2, 2.4], extra=[
        {"type": "BoxCollider"},
        {"type": "CollisionTrigger", "filterTags": ["Player"],
         "activeObj": [{"ref": "Flag"}], "disactiveObj": [{"ref": "Sign"}]},
        {"type": "MaterialAnimation", "matPrefeb": FLASH, "collisionTrigger": True}]),
    shape("Ball", "Sphere", "Ball", [-2, 7, -1], tag="Player",
          extra=[{"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 2}]),
    # the ring: a trigger volume drawn as a flat disc, lit for a moment by each ball through it
    {"name": "Gate", "transform": {"localPosition": [-2, 3.5, -1]},
     "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2, 0.5, 2]},
                    {"type": "CollisionTrigger", "OnFirstTriggerEnter": [
                        {"target": {"ref": "Pillar", "component": "MaterialAnimation"}, "method": "CollisionTrigger"}]},
                    {"type": "ScoreRing", "board": {"ref": "Board", "component": "PhysicsBoard"},
                     "lit": {"ref": "Gate/Lit"}}],
     "children": [mesh("Idle", "Cylinder", MAT + "Ring", scale=[2.2, 0.03, 2.2]),
                  mesh("Lit", "Cylinder", MAT + "RingLit", scale=[2.3, 0.05, 2.3], active=False)]},
    {"name": "Balls"},
    {"name": "Board", "components": [{
        "type": "PhysicsBoard", "sceneCamera": {"ref": "Main Camera", "component": "Camera"},
        "ballTemplate": {"asset": MAT + "Templates/DroppedBall"}, "ballRoot": {"ref": "Balls", "component": "Transform"},
        "statusText": {"ref": "UIRoot/Status", "component": "TextLabel"}, "doneScreen": {"ref": "UIRoot/Done"},
        "goal": 3}]},
    {"name": "UIRoot", "rect": True, "layer": "UI",
     "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
     "children": [
         rect("Title", [1000, 90], [0, -60], anchor=(0.5, 1), components=[label("Physics", 64, "#FFE27AFF", **LOOK)]),
         rect("Hint", [1040, 60], [0, -140], anchor=(0.5, 1),
              components=[label("Click to drop a ball; Space throws one at the pile", 36, **LOOK)]),
         rect("Goal", [1040, 60], [0, -200], anchor=(0.5, 1),
              components=[label("Drop 3 balls through the ring over the blue pad", 36, "#BFE3FFFF", **LOOK)]),
         rect("Status", [1040, 60], [0, 90], anchor=(0.5, 0),
              components=[label("Through the ring: 0 / 3   Balls: 0", 40, **LOOK)]),
         sound_button("UIRoot/Sound"),
         stretch("Done", active=False, components=[image("#000000A0", raycast=True)], children=[
             rect("Title", [900, 140], [0, 160], components=[label("Well done!", 110, "#7CFC9AFF", **LOOK)]),
             rect("Text", [1000, 70], [0, 40], components=[label("Three balls through the ring", 44, **LOOK)]),
             button("Again", [420, 140], [0, -140], "#2E9E5BFF", [call("Board", "Again", "PhysicsBoard")], "Again", 60),
         ]),
     ]},
    shape("Pillar", "Cylinder", "Pillar", [2.3, 1.5, -1], scale=[1, 1.5, 1], extra=[
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2},
        {"type": "MaterialAnimation", "matPrefeb": FLASH}]),
    shape("Flag", "Cube", "Flag", [-2.8, 1.5, 3], scale=[0.3, 3, 0.3], active=False),
    shape("Sign", "Cube", "Sign", [0.5, 1, -3.5], scale=[1.5, 1.5, 0.2]),
] + boxes}
write(os.path.join(ASSETS, "Scenes", "Physics.json"), scene)
