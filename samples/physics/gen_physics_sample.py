#!/usr/bin/env python3
"""Writes the physics sample scene, assets/Scenes/Physics.json, and its materials below
assets/Resources/Samples/Physics: a pile of boxes tumbles onto the floor; the red ball (tagged
Player) falls through a trigger volume that makes the pillar blink, then lands on a pad that blinks,
raises the green flag and takes the white sign away. Standard library only; run from anywhere:
    python3 samples/physics/gen_physics_sample.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")


def write(rel, obj):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    obj = {"generator": "samples/physics/gen_physics_sample.py (edit the generator, not this file)", **obj}
    with open(p, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


MAT = "Samples/Physics/"
for name, color in [("Floor", [0.55, 0.6, 0.65, 1]), ("Box", [0.9, 0.7, 0.3, 1]), ("Ball", [0.85, 0.15, 0.15, 1]),
                    ("Pillar", [0.3, 0.45, 0.85, 1]), ("Flag", [0.2, 0.75, 0.3, 1]), ("Sign", [0.95, 0.95, 0.95, 1])]:
    write("Resources/" + MAT + name + ".json", {"type": "Material", "shader": "Standard",
                                                "colors": [{"name": "_Color", "value": color}]})
# The blinking overlay of the material animations: clear until an animation colours it.
write("Resources/" + MAT + "Flash.json", {"type": "Material", "shader": "Transparent",
                                          "colors": [{"name": "_Color", "value": [1, 1, 1, 0]}]})
FLASH = {"asset": MAT + "Flash"}


def shape(name, mesh, material, pos, scale=None, rot=None, extra=(), active=True, tag=None):
    t = {"localPosition": pos}
    if scale: t["localScale"] = scale
    if rot: t["localRotation"] = rot
    o = {"name": name, "transform": t,
         "components": [{"type": "MeshFilter", "mesh": {"asset": mesh}},
                        {"type": "MeshRenderer", "sharedMaterials": [{"asset": MAT + material}]}] + list(extra)}
    if not active: o["active"] = False
    if tag: o["tag"] = tag
    return o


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
    {"name": "Gate", "transform": {"localPosition": [-2, 3.5, -1]},
     "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2, 0.5, 2]},
                    {"type": "CollisionTrigger", "OnFirstTriggerEnter": [
                        {"target": {"ref": "Pillar", "component": "MaterialAnimation"}, "method": "CollisionTrigger"}]}]},
    shape("Pillar", "Cylinder", "Pillar", [2.3, 1.5, -1], scale=[1, 1.5, 1], extra=[
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2},
        {"type": "MaterialAnimation", "matPrefeb": FLASH}]),
    shape("Flag", "Cube", "Flag", [-2.8, 1.5, 3], scale=[0.3, 3, 0.3], active=False),
    shape("Sign", "Cube", "Sign", [0.5, 1, -3.5], scale=[1.5, 1.5, 0.2]),
] + boxes}
write("Scenes/Physics.json", scene)
