#!/usr/bin/env python3
"""Writes the salon's content: the salon floor of the main scene (four seats, the roster, the camera
and its framings, the haptics), the level template (the origin scene, light and floor), the seat, strand and scissor-animation templates, their materials and the player-data
assets. Standard library only. Run from anywhere:
    python3 tools/gen_salon_content.py
The files land below assets/Resources next to this tool; textures come from gen_salon_textures.py.
Edit the layout here rather than in the written files, which this tool overwrites.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources")


def dump(obj, depth=0, lead=0):
    """JSON with short lists and objects kept on one line; `lead` is the text before it on its line."""
    flat = json.dumps(obj, ensure_ascii=False)
    if len(flat) + lead + 2 * depth <= 110 or not isinstance(obj, (dict, list)) or not obj:
        return flat
    pad, end = "  " * (depth + 1), "  " * depth
    if isinstance(obj, dict):
        items = []
        for k, v in obj.items():
            key = json.dumps(k) + ": "
            items.append(pad + key + dump(v, depth + 1, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    return "[\n" + ",\n".join(pad + dump(v, depth + 1) for v in obj) + "\n" + end + "]"


def write(rel, obj):
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as f:
        f.write(dump(obj) + "\n")

M = "Templates/Salon/Materials/"
def mat(name, shader, color, tex=None, extra_colors=()):
    o = {"type": "Material", "shader": shader, "colors": [{"name": "_Color", "value": color}] + list(extra_colors)}
    if tex: o["textures"] = [{"name": "_MainTex", "value": {"asset": tex}}]
    write(M + name + ".json", o)
mat("Hair", "Standard", [1, 1, 1, 1])
mat("Skin", "Standard", [0.98, 0.84, 0.71, 1])
mat("Face", "Unlit/Transparent", [1, 1, 1, 1], "Textures/Salon/FaceStage1A")
mat("FaceBase", "Transparent", [1, 1, 1, 0])
mat("Body", "Standard", [0.3, 0.5, 0.8, 1])
mat("Cape", "Standard", [0.9, 0.9, 0.95, 1])
mat("Chair", "Standard", [0.55, 0.2, 0.25, 1])
mat("Glasses", "Standard", [0.1, 0.1, 0.1, 1])
mat("Scissor", "Transparent", [0.8, 0.82, 0.85, 0])
mat("HairHeap", "Transparent", [0.35, 0.22, 0.12, 0])
mat("CutEffect", "Particles/Additive", [1, 1, 1, 1], extra_colors=[{"name": "_TintColor", "value": [1, 1, 1, 1]}])
mat("Floor", "Standard", [1, 1, 1, 1], "Textures/Salon/Floor")

def mesh(m, material, pos=None, scale=None, rot=None, name=None, active=True, extra=None):
    o = {"name": name} if name else {}
    if not active: o["active"] = False
    t = {}
    if pos: t["localPosition"] = pos
    if rot: t["localRotation"] = rot
    if scale: t["localScale"] = scale
    if t: o["transform"] = t
    mats = material if isinstance(material, list) else [material]
    o["components"] = [{"type": "MeshFilter", "mesh": {"asset": m}},
                       {"type": "MeshRenderer", "sharedMaterials": [{"asset": M + x} for x in mats]}] + (extra or [])
    return o

# One strand: Hair + CutHairEffect on the root; Model is the scaled length, Strand the visible part.
hair = {
    "name": "Hair", "active": False,
    "components": [
        {"type": "Hair", "_isMessyHair": False, "_hairModel": {"ref": "Model"}, "_initHairLength": 0.15,
         "_hairLength": 0.6, "_CutEffectList": [{"ref": "CutEffect", "component": "ParticleSystem"}],
         "colorMat": {"asset": M + "Hair"}, "hairColor": [0.36, 0.22, 0.12, 1],
         "HairModelChildeList": [{"ref": "Model/Strand"}]},
        {"type": "CutHairEffect", "m_hair": {"ref": ""}}
    ],
    "children": [
        {"name": "Model", "transform": {"localScale": [1, 0.15, 1]},
         "children": [mesh("Cylinder", "Hair", pos=[0, 0.5, 0], scale=[0.06, 0.5, 0.06], name="Strand")]},
        {"name": "CutEffect", "active": False,
         "components": [
             {"type": "ParticleSystem", "duration": 0.2, "loop": False, "playOnAwake": False,
              "startLifetime": [0.4, 0.7], "startSpeed": [1, 2], "startSize": [0.03, 0.06], "gravityModifier": 0.5,
              "simulationSpace": "World", "maxParticles": 40, "rateOverTime": 0,
              "bursts": [{"time": 0, "count": 20}], "shape": "Sphere", "shapeRadius": 0.1},
             {"type": "MeshRenderer", "sharedMaterials": [{"asset": M + "CutEffect"}]}
         ]}
    ]
}
write("Templates/Salon/Hair.json", hair)

write("Templates/Salon/ScissorAnimator.json", {
    "type": "AnimatorController",
    "layers": [{
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "clip": {"length": 1, "loop": True}},
            {"name": "CutHair", "clip": {
                "length": 0.5,
                "curves": [
                    {"path": "BladeA", "property": "localEulerAngles.z",
                     "curve": {"keys": [{"time": 0, "value": 25}, {"time": 0.25, "value": 0}, {"time": 0.5, "value": 25}]}},
                    {"path": "BladeB", "property": "localEulerAngles.z",
                     "curve": {"keys": [{"time": 0, "value": 335}, {"time": 0.25, "value": 360}, {"time": 0.5, "value": 335}]}}
                ],
                "events": [{"time": 0.1, "functionName": "ChangeFaceInCutting"}, {"time": 0.25, "functionName": "CutHair"}]}}
        ],
        "transitions": [{"from": "CutHair", "to": "Idle", "hasExitTime": True, "exitTime": 1}]
    }]
})

# Strands: ten around the top of the head in purchase order, then the messy strand.
hairs = []
colors = [[0.36, 0.22, 0.12, 1], [0.42, 0.26, 0.14, 1]]
for i in range(10):
    a = math.radians(-90 + i * 20)
    x, z = round(0.32 * math.sin(a), 3), round(-0.1 + 0.12 * math.cos(a * 2), 3)
    tilt = round(-30 * math.sin(a), 1)
    hairs.append({"template": "Templates/Salon/Hair", "name": "Hair%d" % (i + 1),
                  "transform": {"localPosition": [x, 0.3, z], "localRotation": [0, 0, tilt]},
                  "overrides": [
                      {"path": "", "component": "Hair", "field": "_hairLength", "value": round(0.55 + 0.05 * (i % 4), 2)},
                      {"path": "", "component": "Hair", "field": "hairColor", "value": colors[i % 2]}]})
hairs.append({"template": "Templates/Salon/Hair", "name": "MessyHair",
              "transform": {"localPosition": [0, 0.38, 0]},
              "overrides": [
                  {"path": "", "component": "Hair", "field": "_isMessyHair", "value": True},
                  {"path": "", "component": "Hair", "field": "_initHairLength", "value": 0.3},
                  {"path": "", "component": "Hair", "field": "_hairLength", "value": 1.0},
                  {"path": "", "component": "Hair", "field": "hairColor", "value": [0.3, 0.18, 0.1, 1]},
                  {"path": "Model/Strand", "component": "MeshFilter", "field": "mesh", "value": {"asset": "Sphere"}},
                  {"path": "Model/Strand", "component": "Transform", "field": "localScale", "value": [1.0, 0.5, 0.9]},
                  {"path": "Model/Strand", "component": "Transform", "field": "localPosition", "value": [0, 0.1, 0]}]})

T = "Textures/Salon/"
seat = {
    "name": "Seat",
    "children": [
        mesh("Cube", "Chair", pos=[0, 0.4, 0.2], scale=[1.0, 0.8, 1.0], name="Chair"),
        {"name": "Customer", "active": False,
         "components": [{
             "type": "Customer", "_customerID": 1,
             "hairHeap": {"ref": "Customer/HairHeap"}, "_scissor": {"ref": "Customer/Scissor"},
             "_goldHUD": {"ref": "Customer/GoldHUDRoot/GoldHUD"},
             "_glasses": {"ref": "Customer/Guest/Head/Glasses"}, "face": {"ref": "Customer/Guest/Head/Face"},
             "growFaceStageOneTextures": [{"asset": T + "FaceStage1A"}, {"asset": T + "FaceStage1B"}],
             "growFaceStageTwoTextures": [{"asset": T + "FaceStage2A"}, {"asset": T + "FaceStage2B"}],
             "growFaceStageThreeTextures": [{"asset": T + "FaceStage3A"}, {"asset": T + "FaceStage3B"}],
             "growFaceStageFourTextures": [{"asset": T + "FaceStage4"}],
             "haircutFaceTextures": [{"asset": T + "FaceHaircut"}],
             "_messyHair": {"ref": "Customer/Guest/Head/Hairs/MessyHair"},
             "inactiveHairs": [{"ref": "Customer/Guest/Head/Hairs/Hair%d" % (i + 1)} for i in range(10)]}],
         "children": [
             {"name": "Guest", "transform": {"localPosition": [0, 0.8, 0]},
              "children": [
                  mesh("Capsule", ["Body"], pos=[0, 0.5, 0], scale=[0.7, 0.6, 0.5], name="Body"),
                  mesh("Cylinder", ["Cape"], pos=[0, 0.45, 0], scale=[0.9, 0.35, 0.7], name="Cape"),
                  {"name": "Head", "transform": {"localPosition": [0, 1.45, 0]},
                   "children": [
                       mesh("Sphere", "Skin", scale=[0.7, 0.75, 0.7], name="Skull"),
                       # The face picture sits on a quad just in front of the skull: the first
                       # material is a clear base, the second one carries the picture.
                       mesh("Quad", ["FaceBase", "Face"], pos=[0, 0, -0.36], scale=[0.56, 0.56, 1], name="Face"),
                       mesh("Cube", "Glasses", pos=[0, 0.05, -0.36], scale=[0.5, 0.1, 0.02], name="Glasses", active=False),
                       {"name": "Hairs", "children": hairs}]}]},
             {"name": "Scissor", "transform": {"localPosition": [0.7, 2.4, -0.3]},
              "components": [
                  {"type": "Animator", "runtimeAnimatorController": {"asset": "Templates/Salon/ScissorAnimator"}},
                  {"type": "Scissor", "_anim": {"ref": "Customer/Scissor"}, "_customer": {"ref": "Customer"},
                   "_scissorModels": [{"ref": "Customer/Scissor/BladeA"}, {"ref": "Customer/Scissor/BladeB"}],
                   "_cutHairAnimName": "CutHair"}],
              "children": [
                  mesh("Cube", "Scissor", rot=[0, 0, 25], scale=[0.5, 0.05, 0.02], name="BladeA"),
                  mesh("Cube", "Scissor", rot=[0, 0, 335], scale=[0.5, 0.05, 0.02], name="BladeB")]},
             # The heap's parts grow by half a unit of their own scale at every full cut; the small
             # scale of the heap object keeps that a modest step on the floor.
             {"name": "HairHeap", "transform": {"localPosition": [0.8, 0.02, -0.6], "localScale": [0.08, 0.08, 0.08]},
              "components": [{"type": "HairHeap", "hairHeapList": [{"ref": "Customer/HairHeap/HeapA"}, {"ref": "Customer/HairHeap/HeapB"}]}],
              "children": [
                  mesh("Sphere", "HairHeap", scale=[2.5, 1.2, 2.5], name="HeapA"),
                  mesh("Sphere", "HairHeap", pos=[2.5, 0, 1.2], scale=[1.8, 1.0, 1.8], name="HeapB")]},
             {"name": "GoldHUDRoot", "transform": {"localPosition": [0, 3.0, 0]},
              "children": [
                  {"name": "GoldHUD", "rect": True,
                   "transform": {"localPosition": [0, -1.8, 0], "localScale": [0.004, 0.004, 0.004], "sizeDelta": [300, 100]},
                   "components": [
                       {"type": "Canvas", "renderMode": 2},
                       {"type": "GoldHUD", "goldText": {"ref": "Customer/GoldHUDRoot/GoldHUD/Amount"},
                        "goldImage": {"ref": "Customer/GoldHUDRoot/GoldHUD/Icon"}}],
                   "children": [
                       {"name": "Icon", "rect": True, "transform": {"anchoredPosition": [-100, 0], "sizeDelta": [64, 64]},
                        "components": [{"type": "Image", "sprite": {"asset": T + "GoldIcon", "type": "Sprite"}, "raycastTarget": False}]},
                       {"name": "Amount", "rect": True, "transform": {"anchoredPosition": [40, 0], "sizeDelta": [220, 80]},
                        "components": [{"type": "TextLabel", "text": "+ 0", "fontSize": 56, "alignment": 3,
                                        "color": [1, 0.85, 0.2, 1], "raycastTarget": False}]}]}]}
         ]}
    ]
}
write("Templates/Salon/Seat.json", seat)

seat_x = [-3, -1, 1, 3]
seats = []
for i in range(4):
    seats.append({"template": "Templates/Salon/Seat", "name": "Seat%d" % (i + 1),
                  "transform": {"localPosition": [seat_x[i], 0, 0]},
                  "overrides": [{"path": "Customer", "component": "Customer", "field": "_customerID", "value": i + 1}]})
framings = [([-3, 3.0, -4.5], [10, 0, 0]), ([-2, 3.6, -7.5], [12, 0, 0]), ([-1, 4.6, -10.8], [14, 0, 0]), ([0, 5.8, -14.5], [15, 0, 0])]
# The salon floor lives in the main scene, beside the game manager, for the whole run: the seats
# with their guests, the roster, the camera with its framings and the haptics. A level change
# replaces only the level template, so the guests, the roster's current guest, the camera and the
# haptics manager's instance survive it. The main scene lists the game manager before the floor,
# so the camera's first activation comes after the start-up has restored the guest count.
floor = {
    "name": "SalonFloor",
    "children": [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"localPosition": framings[0][0], "localRotation": framings[0][1]},
         "components": [{"type": "Camera", "fieldOfView": 50}]},
        {"name": "CameraPoints", "children": [
            {"name": "Guests%d" % (i + 1), "transform": {"localPosition": p, "localRotation": r}} for i, (p, r) in enumerate(framings)]},
        {"name": "Seats", "children": seats},
        {"name": "Managers", "components": [
            {"type": "CustomerManager", "isCanUpGrowSpeed": False,
             "allCustomers": [{"ref": "Seats/Seat%d/Customer" % (i + 1)} for i in range(4)]},
            {"type": "CameraManager",
             "_cameraPos1": {"ref": "CameraPoints/Guests1"}, "_cameraPos2": {"ref": "CameraPoints/Guests2"},
             "_cameraPos3": {"ref": "CameraPoints/Guests3"}, "_cameraPos4": {"ref": "CameraPoints/Guests4"}},
            {"type": "VibratorManager", "cd": 0.5},
            {"type": "ScenePointManager", "_customerPoints": [{"ref": "Seats/Seat%d" % (i + 1)} for i in range(4)]},
            {"type": "PlayerDataManager", "initialData": {"asset": "Data/SalonInitialPlayerData"},
             "currentData": {"asset": "Data/SalonCurrentPlayerData"}}]}
    ]
}
write("Templates/Salon/SalonFloor.json", floor)

# A level of the salon: the origin scene that takes the level's signals, and the room's light and
# floor, which a level may dress differently.
level = {
    "name": "Salon",
    "components": [{"type": "OriginScene"}],
    "children": [
        # Soft daylight from above and behind the camera, so the heads and chairs read as round.
        {"name": "Sun", "transform": {"localRotation": [40, 20, 0]},
         "components": [{"type": "Light", "lightType": 0, "color": [1, 0.97, 0.92, 1], "intensity": 0.9}]},
        mesh("Quad", "Floor", rot=[90, 0, 0], scale=[12, 8, 1], name="Floor"),
    ]
}
write("Templates/Levels/Salon.json", level)
write("Data/SalonInitialPlayerData.json", {"type": "PlayerGameData", "GuestCount": 1, "HairCount": 1, "HairLevel": 1,
                                            "GrowSpeedLevel": 1, "IncomeLevel": 1, "GoldCount": 0})
write("Data/SalonCurrentPlayerData.json", {"type": "PlayerGameData", "GuestCount": 1, "HairCount": 1, "HairLevel": 1,
                                            "GrowSpeedLevel": 1, "IncomeLevel": 1, "GoldCount": 0})
