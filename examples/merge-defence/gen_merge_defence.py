#!/usr/bin/env python3
"""Writes the merge-defence game's content into examples/merge-defence/assets: the project
settings (its own product name, tags, layers and the pairs that never meet), the scene (camera,
light, the game, the bullet pool, the board's cells, the lane, the wall, the HUD, the wall's HP bar
and the result screens), the six soldier models with their LevelUpdater values, the level-up sheet
"Data/LevelUpSheet" that merges them, the enemy and bullet templates, materials and the hit flash.
Standard library only; the same output on every run. Run from anywhere:
    python3 examples/merge-defence/gen_merge_defence.py
Edit the layout here rather than in the written files, which this tool overwrites.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "assets")
RES = os.path.join(ASSETS, "Resources")

LAYERS = {"Default": 0, "TransparentFX": 1, "Ignore Raycast": 2, "Water": 4, "UI": 5,
          "Enemy": 9, "EnemyBullet": 10, "TowerRange": 12}
IGNORED = [["EnemyBullet", "EnemyBullet"], ["EnemyBullet", "TowerRange"], ["TowerRange", "TowerRange"]]

# The board: two columns of cells on each side of the lane (x = 0), three rows; the wall at the
# lane's near end, enemies walking from the far end.
COLUMNS = [-3.1, -1.6, 1.6, 3.1]
ROWS = [-2.6, -0.6, 1.4]
LANE_FAR, WALL_Z = 9.0, -5.2


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False)


def write(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(obj) + "\n")


def res(rel, obj):
    write(os.path.join(RES, rel + ".json"), obj)


def material(name, rgba):
    path = "Defence/Materials/" + name
    res(path, {"type": "Material", "shader": "Standard", "colors": [{"name": "_Color", "value": rgba}]})
    return path


def mesh(name, shape, mat, pos=(0, 0, 0), scale=(1, 1, 1), components=(), children=()):
    o = {"name": name, "transform": {"localPosition": list(pos), "localScale": list(scale)},
         "components": [{"type": "MeshFilter", "mesh": {"asset": shape}},
                        {"type": "MeshRenderer", "sharedMaterials": [{"asset": mat}]}] + list(components)}
    if children:
        o["children"] = list(children)
    return o


def node(name, pos=(0, 0, 0), components=(), children=(), layer=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    o["transform"] = {"localPosition": list(pos)}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


# ---- soldiers ----------------------------------------------------------------------------------
# (kind, level): hit points and damage per hit (LevelUpdater.attribute: the game gives the damage
# to the soldier's tower), the tower's interval and range, the model's colour.
SOLDIERS = {
    "Melee": {"type": "MeleeSoldier", "shape": "Cube", "range": 3.6,
              "levels": [(10, 2, 0.5, [0.55, 0.62, 0.7, 1]), (20, 5, 0.45, [0.35, 0.55, 0.95, 1]),
                         (40, 12, 0.4, [0.95, 0.75, 0.2, 1])]},
    "Ranged": {"type": "RangedSoldier", "shape": "Cylinder", "range": 5.5,
               "levels": [(6, 1, 0.8, [0.5, 0.75, 0.45, 1]), (12, 3, 0.7, [0.3, 0.85, 0.7, 1]),
                          (24, 7, 0.6, [0.85, 0.4, 0.85, 1])]},
}


def soldier(kind, level):
    model = SOLDIERS[kind]
    hp, damage, interval, rgba = model["levels"][level - 1]
    name = "%s%d" % (kind, level)
    body = material(name, rgba)
    pip = material("Pip", [1, 0.95, 0.6, 1])
    size = 0.7 + 0.15 * level
    height = 0.5 + 0.25 * level
    pips = [mesh("Pip%d" % i, "Sphere", pip, (-0.25 * (level - 1) + 0.5 * i, height * 2 + 0.25, 0), (0.22, 0.22, 0.22))
            for i in range(level)]
    gun = node("Gun", (0, height * 2 + 0.1, 0), children=[node("Muzzle", (0, 0, 0.45))])
    res("Defence/Soldiers/" + name, {
        "name": name, "layer": "TowerRange",
        "components": [
            {"type": "LevelUpdater", "level": level, "characterType": model["type"], "extra": "",
             "attribute": {"hp": hp, "damagePerHit": damage}},
            {"type": "SphereCollider", "isTrigger": True, "radius": model["range"], "center": [0, 0.5, 0]},
            {"type": "ShotTower", "interval": interval, "targetTag": "Enemy", "bulletDamage": damage,
             "offset": [0, 0.5, 0], "createPos": {"ref": "Gun/Muzzle"}, "shotRoot": {"ref": "Gun"}},
        ],
        "children": [mesh("Body", model["shape"], body, (0, height, 0), (size, height, size))] + pips + [gun],
    })
    return "Defence/Soldiers/" + name


def level_up_sheet():
    rows = []
    for kind in ("Melee", "Ranged"):
        for lv in (1, 2):
            rows.append({"baseObj": {"asset": "Defence/Soldiers/%s%d" % (kind, lv)},
                         "upperObj": {"asset": "Defence/Soldiers/%s%d" % (kind, lv + 1)}})
    res("Data/LevelUpSheet", {"type": "LevelUpSheetData", "Table": rows})


# ---- enemies and bullets -----------------------------------------------------------------------

def enemy():
    flash = material("Flash", [1, 1, 1, 0])
    body = material("Enemy", [0.85, 0.25, 0.22, 1])
    res("Defence/Enemy", {
        "name": "Enemy", "tag": "Enemy", "layer": "Enemy",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "size": [0.8, 1.0, 0.8], "center": [0, 0.5, 0]},
            {"type": "HealthObject", "hp": 4, "maxHp": 4, "rdrList": [{"ref": "Body", "component": "MeshRenderer"}]},
            {"type": "LaneWalker", "speed": 1.3, "wallZ": WALL_Z + 0.6, "hitInterval": 1.0, "damage": 1},
        ],
        "children": [mesh("Body", "Capsule", body, (0, 0.5, 0), (0.7, 0.5, 0.7),
                          components=[{"type": "MaterialAnimation", "matPrefeb": {"asset": flash}}])],
    })
    res("Data/DefenceConfig", {"type": "GameConfig", "dataList": [
        {"name": "Hit", "colors": [[1, 1, 1, 0.85], [1, 1, 1, 0]], "frames": [0.05, 0.12], "loop": 1},
    ]})


def bullet():
    mat = material("Bullet", [1, 0.92, 0.3, 1])
    res("Defence/Bullet", {
        "name": "Bullet", "layer": "EnemyBullet", "transform": {"localScale": [0.28, 0.28, 0.28]},
        "components": [
            {"type": "MeshFilter", "mesh": {"asset": "Sphere"}},
            {"type": "MeshRenderer", "sharedMaterials": [{"asset": mat}]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
            {"type": "Trap", "mode": 1, "damageMode": 0, "damage": 2},
            {"type": "RegularMovingBody", "isAutoStart": False, "movingType": 3, "bulletSpeed": 14, "maxDistance": 9},
        ],
    })
    return "Defence/Bullet"


# ---- UI ----------------------------------------------------------------------------------------

def rect(name, size, pos=(0, 0), anchor=(0.5, 0.5), components=(), children=(), active=True):
    o = {"name": name, "rect": True}
    if not active:
        o["active"] = False
    o["transform"] = {"anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size),
                      "anchoredPosition": list(pos)}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def stretch(name, components=(), children=(), active=True):
    o = {"name": name, "rect": True}
    if not active:
        o["active"] = False
    o["transform"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def image(color, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    c.update(extra)
    return c


def label(text, size=40, color="#FFFFFFFF"):
    return {"type": "TextLabel", "text": text, "fontSize": size, "color": color, "raycastTarget": False}


def button(name, size, pos, anchor, text, method, color="#2E6FB8FF", text_size=46):
    return rect(name, size, pos, anchor, components=[
        image(color, raycast=True),
        {"type": "Button", "onClick": [{"target": {"ref": "DefenceGame", "component": "DefenceGame"}, "method": method}]},
    ], children=[stretch("Label", [label(text, text_size)])])


def hp_bar():
    segs = 10
    blocks = [rect("Slot%d" % i, [52, 40], [-180 + i * 58, 0], components=[image("#3A2A2AFF")], children=[
        stretch("Block", [image("#E5483BFF", imageType=3, fillMethod=0)])]) for i in range(segs)]
    return rect("WallBar", [760, 72], [0, 330], anchor=(0.5, 0), components=[
        {"type": "CanvasGroup", "alpha": 0},
        image("#1B1E26CC"),
        {"type": "BlockHPBar", "blockList": [{"ref": "UIRoot/WallBar/Slot%d/Block" % i, "component": "Image"}
                                              for i in range(segs)],
         "text": {"ref": "UIRoot/WallBar/Text", "component": "TextLabel"}},
    ], children=[rect("Caption", [120, 60], [-320, 0], components=[label("Wall", 38, "#FFE27AFF")]),
                 rect("Text", [90, 60], [-240, 0], components=[label("20", 40)])] + blocks)


def screen(name, panel_type, title, color, button_name, button_text, method):
    return stretch(name, active=False, components=[
        {"type": "CanvasGroup"}, image("#000000AA", raycast=True),
        {"type": panel_type, "title": {"ref": "UIRoot/%s/Title" % name, "component": "TextLabel"},
         "detail": {"ref": "UIRoot/%s/Detail" % name, "component": "TextLabel"}},
    ], children=[
        rect("Title", [960, 140], [0, 260], components=[label(title, 100, color)]),
        rect("Detail", [960, 200], [0, 60], components=[label("", 50)]),
        rect(button_name, [440, 140], [0, -160], components=[
            image("#2E9E5BFF", raycast=True),
            {"type": "Button", "onClick": [{"target": {"ref": "DefenceGame", "component": "DefenceGame"}, "method": method}]},
        ], children=[stretch("Label", [label(button_text, 58)])]),
    ])


# ---- the scene ---------------------------------------------------------------------------------

def scene(bullet_path):
    cell_mat = material("Cell", [0.3, 0.36, 0.3, 1])
    lane_mat = material("Lane", [0.45, 0.38, 0.3, 1])
    ground_mat = material("Ground", [0.2, 0.27, 0.2, 1])
    wall_mat = material("Wall", [0.55, 0.55, 0.6, 1])
    cells = []
    for r, z in enumerate(ROWS):
        for c, x in enumerate(COLUMNS):
            cells.append(mesh("Cell%d" % (r * len(COLUMNS) + c), "Cube", cell_mat, (x, 0.02, z), (1.3, 0.04, 1.7)))
    board = node("Board", children=cells)
    lane = mesh("Lane", "Cube", lane_mat, (0, 0.01, (LANE_FAR + WALL_Z) / 2), (1.4, 0.02, LANE_FAR - WALL_Z))
    ground = mesh("Ground", "Cube", ground_mat, (0, -0.1, 1.5), (10, 0.2, 18))
    wall = node("Wall", (0, 0, WALL_Z), components=[{"type": "HealthObject", "hp": 20, "maxHp": 20,
                                                    "rdrList": [{"ref": "Wall/Stones", "component": "MeshRenderer"}]}],
                children=[mesh("Stones", "Cube", wall_mat, (0, 0.6, 0), (3.2, 1.2, 0.6),
                               components=[{"type": "MaterialAnimation", "matPrefeb": {"asset": material("Flash", [1, 1, 1, 0])}}])])
    soldiers = {k: [{"asset": "Defence/Soldiers/%s%d" % (k, lv)} for lv in (1, 2, 3)] for k in SOLDIERS}
    write(os.path.join(ASSETS, "Scenes", "MergeDefence.json"), {"objects": [
        {"name": "DefenceGame", "components": [{
            "type": "DefenceGame",
            "meleeSoldier": soldiers["Melee"][0], "rangedSoldier": soldiers["Ranged"][0],
            "enemyPrefab": {"asset": "Defence/Enemy"},
            "board": {"ref": "Board"}, "wall": {"ref": "Wall", "component": "HealthObject"},
            "laneStart": [0, 0, LANE_FAR], "soldierRoot": {"ref": "Soldiers"}, "enemyRoot": {"ref": "Enemies"},
            "wallBar": {"ref": "UIRoot/WallBar", "component": "BlockHPBar"},
            "goldText": {"ref": "UIRoot/Hud/Gold", "component": "TextLabel"},
            "waveText": {"ref": "UIRoot/Hud/Wave", "component": "TextLabel"},
            "clearedPanel": {"ref": "UIRoot/WaveClearedPanel"}, "defeatPanel": {"ref": "UIRoot/DefeatPanel"},
            "gameConfig": {"asset": "Data/DefenceConfig"},
            "startGold": 60, "meleePrice": 20, "rangedPrice": 25,
        }]},
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"localPosition": [0, 17.0, -8.6], "localRotation": [62, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": 2,
                         "backgroundColor": [0.1, 0.12, 0.1, 1], "cullingMask": 2147483647}]},
        {"name": "Light", "transform": {"localRotation": [55, -30, 0]},
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.0}]},
        {"name": "BulletPool", "components": [{
            "type": "BulletPool", "poolLen": 16,
            "bulletPrefab": [{"asset": bullet_path}] * 3,
            "bulletRoot": {"ref": "BulletPool/Bullets"},
            "playerLayer": 1 << LAYERS["EnemyBullet"], "enemyLayer": 1 << LAYERS["EnemyBullet"],
        }], "children": [{"name": "Bullets"}]},
        ground, lane, board, wall, {"name": "Soldiers"}, {"name": "Enemies"},
        {"name": "UIRoot", "rect": True, "layer": "UI",
         "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
         "children": [
             rect("Title", [1000, 90], [0, -70], anchor=(0.5, 1), components=[label("Merge defence", 64, "#FFE27AFF")]),
             rect("Hud", [1040, 70], [0, -150], anchor=(0.5, 1), children=[
                 rect("Gold", [500, 70], [-250, 0], components=[label("Gold 0", 46, "#FFD75AFF")]),
                 rect("Wave", [500, 70], [250, 0], components=[label("Wave 1", 46)]),
             ]),
             rect("Hint", [1040, 60], [0, -220], anchor=(0.5, 1),
                  components=[label("Buy soldiers, drag one onto its twin to merge.", 34)]),
             hp_bar(),
             button("BuyMelee", [320, 150], [-360, 130], (0.5, 0), "Melee 20", "BuyMelee"),
             button("BuyRanged", [320, 150], [0, 130], (0.5, 0), "Ranged 25", "BuyRanged"),
             button("StartWave", [320, 150], [360, 130], (0.5, 0), "Wave!", "StartWave", "#B8402EFF"),
             screen("WaveClearedPanel", "WaveClearedPanel", "Wave cleared", "#7CFC9AFF", "NextButton", "Go on", "CloseCleared"),
             screen("DefeatPanel", "DefeatPanel", "The wall fell", "#FF7A6BFF", "RetryButton", "Retry", "Retry"),
         ]},
    ]})


def project_settings():
    write(os.path.join(ASSETS, "ProjectSettings.json"), {
        "productName": "MergeDefence",
        "tags": ["Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController", "Enemy"],
        "layers": LAYERS,
        "alphaShader": "Hybrid Toon",
        "physics": {"fixedTimestep": 0.02, "maxCatchUpSteps": 8, "gravity": [0, -9.81, 0],
                    "ignoreLayerCollisions": IGNORED},
    })


def main():
    project_settings()
    for kind in SOLDIERS:
        for lv in (1, 2, 3):
            soldier(kind, lv)
    level_up_sheet()
    enemy()
    scene(bullet())


if __name__ == "__main__":
    main()
