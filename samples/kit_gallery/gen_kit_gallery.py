#!/usr/bin/env python3
"""Writes the kit gallery sample scene and the kit content it shows: the gameplay screen template
(and its row in the screen sheet), the emoji sheet, the model-snapshot and sign-marker
configurations with their templates, the progress-bar marker template and a block model.
Standard library only; the same output on every run. Run from anywhere:
    python3 samples/kit_gallery/gen_kit_gallery.py
The emoji pictures themselves come from tools/emoji_pictures.cpp (Debian's colour emoji font).
Edit the layout here rather than in the written files, which this tool overwrites.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from content_json import ASSETS, RES, button, call, image, label, material, mesh, rect, res, sound_button, stretch, write  # noqa: E402


EMOJI_KEYS = ["Cute", "Bad", "Sad", "Angry", "Happy", "Sick", "Silent", "Good", "Unhappy", "Fear"]


def board_button(name, text, pos, size, color, target, method, component):
    return button(name, size, pos, color, [call(target, method, component)], text)


# ---- the gameplay screen ----------------------------------------------------------------------

def game_panel():
    """Full-screen input layer: its transparent image takes the presses nothing else takes."""
    return {
        "name": "GamePanel", "rect": True, "layer": "UI",
        "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [
            {"type": "CanvasGroup"},
            image("#00000000", raycast=True),
            {"type": "GamePanel", "guideUI": [{"ref": "Guide"}], "guideType": 3},
        ],
        "children": [
            rect("Guide", [900, 110], [-80, -250], anchor=(0.5, 1), children=[
                rect("Hand", [110, 110], [-380, 0], components=[image("#FFFFFFFF", sprite="Textures/Salon/TapHint")]),
                rect("Text", [760, 110], [70, 0], components=[label("Tap or hold anywhere", 52, "#FFE27AFF")]),
            ]),
            board_button("Victory", "Win", [-130, 90], [220, 100], "#2E9E5BFF", "", "OnBtnVictoryClicked", "GamePanel"),
            board_button("Failure", "Lose", [130, 90], [220, 100], "#C0392BFF", "", "OnBtnFailureClicked", "GamePanel"),
        ],
    }


def fix_bottom(o):
    o["transform"]["anchorMin"] = [0.5, 0]
    o["transform"]["anchorMax"] = [0.5, 0]
    return o


# ---- kit configurations and their templates -------------------------------------------------

def kit_content():
    panel = game_panel()
    for child in panel["children"][1:]:
        fix_bottom(child)
    res("Templates/UI/GamePanel", panel)

    res("Data/EmojiSheet", {"type": "EmojiSheetData", "Table": [
        {"key": k, "sprite": {"asset": "Textures/Emoji/" + k, "type": "Sprite"}} for k in EMOJI_KEYS]})

    # model snapshots: the rig looks along +z at its anchor, drawing only layer 31 on a clear background
    res("Data/ModelRenderTexture", {"type": "RenderTexture", "width": 256, "height": 256, "depth": 24})
    res("Templates/UI/ModelImage", rect("ModelImage", [300, 300], components=[
        {"type": "RawImage", "raycastTarget": False}]))
    res("Templates/UI/ModelCamera", {
        "name": "ModelCamera",
        "components": [{"type": "Camera", "fieldOfView": 40, "cullingMask": -2147483648, "clearFlags": 2,
                        "backgroundColor": [0.93, 0.9, 0.84, 1], "nearClipPlane": 0.1, "farClipPlane": 20}],
        "children": [
            {"name": "Anchor", "transform": {"localPosition": [0, -1.15, 4.2], "localRotation": [0, 25, 0]}},
            # its own lamp, beside the camera: the rig is far from every light of the field
            {"name": "Lamp", "transform": {"localPosition": [0.8, 0.8, 0.6]},
             "components": [{"type": "Light", "lightType": 1, "range": 9, "intensity": 0.5}]},
        ],
    })
    res("Data/UIModelFactoryConfig", {
        "type": "UIModelFactoryConfig",
        "rawImage": {"asset": "Templates/UI/ModelImage"},
        "modelCamera": {"asset": "Templates/UI/ModelCamera"},
        "renderTexture": {"asset": "Data/ModelRenderTexture"},
    })

    # sign markers sit on their control's upper-right corner
    corner = (1, 1)
    res("Templates/UI/Signs/RedPoint", rect("RedPoint", [44, 44], [-6, -6], anchor=corner, components=[
        image("#E53935FF")]))
    res("Templates/UI/Signs/NewSign", rect("NewSign", [96, 48], [-20, -4], anchor=corner, components=[
        image("#FF9800FF")], children=[stretch("Text", [label("NEW", 30)])]))
    res("Templates/UI/Signs/NewStaticGreen", rect("NewStaticGreen", [96, 48], [-20, -4], anchor=corner, components=[
        image("#43A047FF")], children=[stretch("Text", [label("NEW", 30)])]))
    res("Data/UISignSystemConfig", {
        "type": "UISignSystemConfig",
        "newSign": {"asset": "Templates/UI/Signs/NewSign"},
        "newSignStaticGreen": {"asset": "Templates/UI/Signs/NewStaticGreen"},
        "redPointSign": {"asset": "Templates/UI/Signs/RedPoint"},
    })

    # a progress-bar marker: grey when unlit, gold when lit, a white ring after an exact landing
    res("Templates/UI/ProcessMarker", marker("ProcessMarker", [0, 0]))

    # a puzzle block to photograph: a tipping block with its shadow step marked
    body = material("Templates/Gallery/Materials/Block", [0.95, 0.55, 0.15, 1])
    edge = material("Templates/Gallery/Materials/BlockEdge", [0.35, 0.2, 0.1, 1])
    res("Templates/Gallery/Block", {
        "name": "Block", "tag": "RollerBlock",
        "children": [
            mesh("Body", "Cube", body, pos=[0, 0.95, 0], scale=[0.9, 1.8, 0.9]),
            mesh("Base", "Cube", edge, pos=[0, 0.03, 0], scale=[1.1, 0.06, 1.1]),
        ],
    })

    sheet_path = os.path.join(RES, "Data", "PanelData.json")
    with open(sheet_path) as f:
        sheet = json.load(f)
    rows = [r for r in sheet["Table"] if r.get("name") != 4]
    rows.append({"name": 4, "isPopup": False, "prefeb": {"asset": "Templates/UI/GamePanel"}})
    sheet["Table"] = rows
    write(sheet_path, sheet)


def marker(name, pos, lit=False, target=None, path=""):
    """`path`: where the marker stands in its file ("" in its own template), as references start there."""
    c = {"type": "PointTrigger", "isActive": lit,
         "activeImg": [{"ref": path + "On"}], "disactiveImg": [{"ref": path + "Off"}],
         "specialImg": [{"ref": path + "Special"}]}
    if target:
        c["OnPointChanged"] = [call(target, "OnMarkerChanged", "GalleryBoard")]
    return rect(name, [56, 56], pos, anchor=(0, 0.5), components=[c], children=[
        rect("Special", [84, 84], components=[image("#FFFFFFFF")], active=False),
        rect("Off", [56, 56], components=[image("#6B6B6BFF")]),
        rect("On", [56, 56], components=[image("#FFC928FF")], active=False),
    ])


# ---- the gallery scene ------------------------------------------------------------------------

BAR_WIDTH = 700  # and 80 right of the middle: its caption fits to the left


def bar(name, y, caption, component, marker_objs):
    """A filled image along the bar with its markers on top; the bar component sits on the root."""
    return rect(name, [BAR_WIDTH, 40], [80, y], anchor=(0.5, 0), components=[component], children=[
        rect("Caption", [230, 60], [-BAR_WIDTH / 2 - 135, 0], components=[label(caption, 34)]),
        rect("Back", [BAR_WIDTH, 40], components=[image("#2B2B36FF")]),
        rect("Fill", [BAR_WIDTH, 40], components=[image("#4FC3F7FF", imageType=3, fillMethod=0, fillOrigin=0,
                                                        fillAmount=0)]),
        rect("Points", [BAR_WIDTH, 40], pivot=(0, 0.5), pos=[-BAR_WIDTH / 2, 0], children=marker_objs),
    ])


def emoji_slot(name, x, caption, kind, first):
    return rect(name, [220, 260], [x, 1010], anchor=(0.5, 0), components=[
        {"type": "EmojiDisplay", "playOnStart": True, "doneFadeout": kind != 0,
         "emojiSlot": {"ref": "UIRoot/" + name + "/Slot", "component": "Image"},
         "animationType": kind}], children=[
        rect("Slot", [180, 180], [0, 30], components=[image("#FFFFFFFF", sprite="Textures/Emoji/" + first)]),
        rect("Caption", [220, 60], [0, -110], components=[label(caption, 36)]),
    ])


def gallery():
    # the gallery runs without a game manager, so its screen keeps only the guide hint
    panel = game_panel()
    panel["children"] = panel["children"][:1]
    res("Templates/Gallery/GamePanel", panel)
    panel = {"template": "Templates/Gallery/GamePanel", "name": "GamePanel"}

    section_markers = [marker(n, [0, 0], target="UIRoot/Board", path="UIRoot/SectionBar/Points/%s/" % n)
                       for n in ("P0", "P1")]
    trigger_markers = [marker("T%d" % i, [0, 0], target="UIRoot/Board", path="UIRoot/TriggerBar/Points/T%d/" % i)
                       for i in range(3)]

    ui_children = [
        {"name": "Board", "components": [{
            "type": "GalleryBoard",
            "gamePanel": {"ref": "UIRoot/GamePanel", "component": "GamePanel"},
            "statusText": {"ref": "UIRoot/Status", "component": "TextLabel"},
            "lineText": {"ref": "UIRoot/DrawArea/Caption", "component": "TextLabel"},
            "drawLine": {"ref": "UIRoot/DrawArea/Line", "component": "LineRenderer"},
            "emojiScale": {"ref": "UIRoot/EmojiScale", "component": "EmojiDisplay"},
            "emojiFade": {"ref": "UIRoot/EmojiFade", "component": "EmojiDisplay"},
            "emojiMixed": {"ref": "UIRoot/EmojiMixed", "component": "EmojiDisplay"},
            "guestModel": {"asset": "Templates/Salon/Seat", "ref": "Customer/Guest"},
            "blockModel": {"asset": "Templates/Gallery/Block"},
            "guestSlot": {"ref": "UIRoot/Snapshots/Guest"},
            "blockSlot": {"ref": "UIRoot/Snapshots/Block"},
            "redPointOn": {"ref": "UIRoot/Buttons/PlayEmojis"},
            "newSignOn": {"ref": "UIRoot/Buttons/SpeedHint"},
            "staticNewOn": {"ref": "UIRoot/Buttons/BarsUp"},
            "sectionBar": {"ref": "UIRoot/SectionBar", "component": "SectionProcessBar"},
            "triggerBar": {"ref": "UIRoot/TriggerBar", "component": "TriggerProcessBar"},
            "barText": {"ref": "UIRoot/BarText", "component": "TextLabel"},
            "markerText": {"ref": "UIRoot/MarkerText", "component": "TextLabel"},
        }]},
    ]

    ui = [
        panel,
        rect("Title", [1000, 90], [0, -60], anchor=(0.5, 1), components=[label("Kit gallery", 64, "#FFE27AFF")]),
        sound_button("UIRoot/Sound"),
        rect("Status", [1000, 70], [0, -150], anchor=(0.5, 1), components=[label("Press 0   Release 0   Long hold 0", 42)]),
        rect("SpeedGuide", [110, 110], [-140, -245], anchor=(1, 1), active=False, components=[
            image("#FFFFFFFF", sprite="Textures/Salon/TapHint")], children=[
            rect("Text", [200, 40], [0, -62], components=[label("Speed up!", 28, "#FFE27AFF")])]),
        rect("DrawArea", [1000, 420], [0, 1390], anchor=(0.5, 0), components=[
            image("#FFFFFF22", raycast=True), {"type": "DrawArea"}], children=[
            rect("Caption", [1000, 50], [0, 185], components=[label("Drag to draw: 0 points", 34, "#FFFFFFCC")]),
            # the drawing area's line, in world space on the board behind the canvas
            {"name": "Line", "components": [{"type": "LineRenderer", "startWidth": 0.12, "endWidth": 0.12,
                                             "startColor": [1, 0.85, 0.3, 1], "endColor": [1, 0.4, 0.6, 1]}]}]),
        emoji_slot("EmojiScale", -330, "Scale", 0, "Happy"),
        emoji_slot("EmojiFade", 0, "Fade", 1, "Cute"),
        emoji_slot("EmojiMixed", 330, "Mixed", 2, "Good"),
        rect("Snapshots", [1000, 340], [0, 680], anchor=(0.5, 0), children=[
            rect("Guest", [300, 300], [-250, 10], children=[rect("Caption", [300, 50], [0, -175], components=[label("Guest", 34)])]),
            rect("Block", [300, 300], [250, 10], children=[rect("Caption", [300, 50], [0, -175], components=[label("Block", 34)])]),
        ]),
        rect("Buttons", [1040, 110], [0, 430], anchor=(0.5, 0), children=[
            board_button("PlayEmojis", "Emojis", [-390, 0], [240, 100], "#8E44ADFF", "UIRoot/Board", "OnPlayEmojis", "GalleryBoard"),
            board_button("SpeedHint", "Hint", [-130, 0], [240, 100], "#2980B9FF", "UIRoot/Board", "OnShowGuide", "GalleryBoard"),
            board_button("BarsUp", "Bars +", [130, 0], [240, 100], "#27AE60FF", "UIRoot/Board", "OnBarsUp", "GalleryBoard"),
            board_button("BarsDown", "Bars -", [390, 0], [240, 100], "#D35400FF", "UIRoot/Board", "OnBarsDown", "GalleryBoard"),
        ]),
        bar("SectionBar", 320, "Sections", {
            "type": "SectionProcessBar",
            "points": [{"ref": "UIRoot/SectionBar/Points/P0", "component": "PointTrigger"},
                       {"ref": "UIRoot/SectionBar/Points/P1", "component": "PointTrigger"}],
            "pointRoot": {"ref": "UIRoot/SectionBar/Points"},
            "pointPrefab": {"asset": "Templates/UI/ProcessMarker"},
            "fillImg": {"ref": "UIRoot/SectionBar/Fill", "component": "Image"},
            "pointCount": 5, "fillAmount": 0}, section_markers),
        bar("TriggerBar", 200, "Triggers", {
            "type": "TriggerProcessBar",
            "points": [{"ref": "UIRoot/TriggerBar/Points/T%d" % i, "component": "PointTrigger"} for i in range(3)],
            "pointsDivide": [0.2, 0.5, 0.8],
            "pointRoot": {"ref": "UIRoot/TriggerBar/Points"},
            "pointPrefab": {"asset": "Templates/UI/ProcessMarker"},
            "fillImg": {"ref": "UIRoot/TriggerBar/Fill", "component": "Image"},
            "fillAmount": 0, "mode": 0}, trigger_markers),
        rect("BarText", [1000, 60], [0, 120], anchor=(0.5, 0), components=[label("Sections 0.00   Triggers 0.00", 36)]),
        rect("MarkerText", [1000, 60], [0, 60], anchor=(0.5, 0), components=[label("Marker report 0", 36, "#FFE27AFF")]),
    ]

    scene = {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"localPosition": [0, 0, -10]},
         "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": 2, "backgroundColor": [0.12, 0.13, 0.18, 1],
                         "cullingMask": 2147483647}]},
        {"name": "Light", "transform": {"localRotation": [50, -30, 0]},
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.0}]},
        # what the drawing area's rays land on: a board filling the view, just behind the line
        {"name": "DrawBoard", "transform": {"localPosition": [0, 0, 0.5], "localScale": [30, 30, 0.2]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "GuideManager", "components": [{"type": "GuideManager", "obj_UpSpeedGuide": {"ref": "UIRoot/SpeedGuide"}}]},
        {"name": "UIRoot", "rect": True, "layer": "UI",
         "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
         "children": ui + ui_children},
    ]}
    write(os.path.join(ASSETS, "Scenes", "KitGallery.json"), scene)


kit_content()
gallery()
