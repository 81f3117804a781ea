#!/usr/bin/env python3
"""Writes the salon's two screens over the seats: the start menu, Templates/UI/MainMenu.json (the
title and the start button, with its animation Templates/UI/Anim/MainMenu.json), and the upgrade screen, Templates/UI/UpgradePanel.json (the gold
counter, the tap hint, the three upgrade buttons, the new-guest button and the tap ripples), with
the references the screens' components hold. Standard library only; the same output on every run:
    python3 tools/gen_salon_ui.py
Edit the layout here rather than in the written files, which this tool overwrites.

Units are canvas units of the 1080 x 1920 portrait reference (the main canvas matches the
window's height). Where a price sits: each button has a money row (a coin, then the price's
rectangle, whose fitted text keeps `PRICE_MARGIN` free at each side); the purchase pulse scales the
price alone, about its own centre, up to `PULSE`, and the row is laid out so that even then the
widest fitted amount stays clear of the coin and of the button's edge. The salon's camera framings
(tools/gen_salon_content.py) keep the seats between the top of the highest button (the new guest's,
`NEW_GUEST_Y + NEW_GUEST_SIZE[1] / 2` from the bottom) and the counter's bottom edge
(`-GOLD_Y + GOLD_SIZE[1] / 2` below the top); the menu's title and start button keep to the same
bands, the title at the top and the button among the upgrade buttons' rows.
"""
from content_json import call, image, label, obj, rect_transform as rect, ref, res, sound_button

PRICE_MARGIN = 12  # FitText margin of every amount
PULSE = 1.15  # the price's scale at the peak of a purchase pulse

# Text over the salon's pale wall or the buttons' colours: a dark outline (and, for the title, a
# soft drop shadow) keeps it readable, fading with the label.
OUTLINE = {"outlineColor": "#3B1F0CE0", "outlineWidth": 0.09}
TITLE_LOOK = dict(OUTLINE, outlineWidth=0.1, shadowColor="#00000060", shadowOffset=[0, -7])

FLYING_COINS = 12  # pooled pictures: three a reward, four rewards in the air at once
HINT_POS = (0, -250)  # from the screen's centre: the floor between the guests' feet and the buttons
SOUND_POS = (-80, -110)  # the sound button, from the upper right corner, level with the counter

GOLD_SIZE, GOLD_Y = (520, 120), -110  # the counter, from the top edge
TRACK_SIZE, TRACK_Y, TRACK_X = (310, 330), 230, 340  # the three upgrade buttons, from the bottom edge
NEW_GUEST_SIZE, NEW_GUEST_Y = (520, 170), 520


def node(name, transform, components=(), children=(), active=True):
    return obj(name, transform, components, children, active, rect=True)


def picture(asset, color="#FFFFFFFF"):
    return image(color, sprite=asset)


def follow_alpha(source):
    return {"type": "AlphaFollower", "source": ref(source, "Image")}


def fitted():
    return {"type": "FitText", "margin": PRICE_MARGIN}


def money_row(width, pos, coin_size, coin_x, price_left, price_inset=0):
    """A row `width` wide centred at `pos` from the button's bottom centre: a coin centred at
    `coin_x` from the row's left edge, and the price's rectangle from `price_left` to
    `price_inset` short of the row's right edge."""
    shift = (price_left - price_inset) / 2
    shift = int(shift) if shift == int(shift) else shift
    return node("Money", rect((0.5, 0), (0.5, 0), (width, 80), pos), children=[
        node("Coin", rect((0, 0.5), (0, 0.5), (coin_size, coin_size), (coin_x, 0)),
             [picture("Textures/Salon/GoldIcon")]),
        node("Price", rect((0, 0), (1, 1), (-(price_left + price_inset), 0), (shift, 0)),
             [label("0", 48, None, **OUTLINE), fitted()]),
    ])


def button(name, method, color, size, pos, children, active=True, skin="SkinTrack"):
    return node(name, rect((0.5, 0), (0.5, 0), size, pos), [
        image(color, raycast=True, sprite="Textures/UI/" + skin),
        {"type": "Button", "onClick": [{"target": {"ref": "", "component": "UpgradePanel"}, "method": method}]},
        {"type": "InputMask"},
        {"type": "PressFeedback", "pulse": {"ref": name + "/Money/Price"}, "pulseScale": PULSE},
    ], children, active)


def track(name, method, title, icon, x):
    # The row spans the button but 10 at each side; the coin ends at 91, the price's rectangle
    # starts at 112 and ends at the row's edge, so a full-width amount pulsed to PULSE ends about
    # 10 units inside the button.
    return button(name, method, "#3A7BD5FF", TRACK_SIZE, (x, TRACK_Y), [
        node("Icon", rect((0.5, 1), (0.5, 1), (120, 120), (0, -80)), [picture("Textures/UI/" + icon)]),
        node("Title", rect((0.5, 0.5), (0.5, 0.5), (290, 60), (0, -10)), [label(title, 40, None)]),
        money_row(290, (0, 60), 54, 64, 112),
        node("Max", rect((0.5, 0), (0.5, 0), (290, 80), (0, 60)), [label("MAX", 56, None)], active=False),
    ])


# The new guest's picture stands at the left (20 to 130 of the 520-unit button); the title and the
# money row share the column right of it (150 to 500), so the coin never covers the picture. In
# button units the coin spans 160 to 216 and the price's rectangle 231 to 495: a full-width amount
# pulsed to PULSE still ends 8 clear of the coin and 18 inside the button.
new_guest = button("NewGuest", "AddNewGuest", "#E0457BFF", NEW_GUEST_SIZE, (0, NEW_GUEST_Y), skin="SkinWide", children=[
    node("Icon", rect((0, 0.5), (0, 0.5), (110, 110), (75, 0)), [picture("Textures/UI/IconGuest")]),
    node("Title", rect((0.5, 1), (0.5, 1), (350, 60), (65, -40)), [label("New guest", 44, None)]),
    money_row(350, (65, 50), 56, 38, 81, 5),
], active=False)


def upgrade_refs():
    r = {"type": "UpgradePanel", "interactableMaterial": {"asset": "Templates/UI/Materials/Grey"},
         "goldText": ref("Gold/Amount", "GoldPanel"), "upSpeedGuideImg": ref("SpeedUpHint", "Image")}
    # the screen's field names, as its component spells them
    for btn, text, path in (("addhair", "addHair", "Hair"), ("growSpeed", "growSpeed", "GrowSpeed"),
                            ("income", "income", "Income")):
        r[btn + "_btn"] = ref(path, "Button")
        r[text + "MoneyText"] = ref(path + "/Money/Price", "TextLabel")
        r[text + "MoneyImage"] = ref(path + "/Money/Coin", "Image")
        r[text + "ButtonIconImage"] = ref(path + "/Icon", "Image")
        r[btn + "Money_obj"] = ref(path + "/Money")
        r[btn + "MaxText"] = ref(path + "/Max", "TextLabel")
    r["newGuest_btn"] = ref("NewGuest", "Button")
    r["newGuestMoneyText"] = ref("NewGuest/Money/Price", "TextLabel")
    r["newGuestMoneyImage"] = ref("NewGuest/Money/Coin", "Image")
    return r


def ripple(i):
    return node("Ripple%d" % i, rect(size=(160, 160)), [
        {"type": "Image", "color": "#FFFFFF00", "sprite": {"asset": "Textures/Salon/Ripple", "type": "Sprite"},
         "raycastTarget": False}])


panel = {
    "name": "UpgradePanel", "rect": True, "layer": "UI",
    "transform": rect((0, 0), (1, 1), (0, 0)),
    "components": [
        {"type": "CanvasGroup"},
        upgrade_refs(),
        {"type": "TapRipple", "ripples": [ref("Ripple%d" % i, "Image") for i in (1, 2, 3)]},
        {"type": "CoinFlight", "coins": [ref("FlyingCoin%d" % i, "Image") for i in range(1, FLYING_COINS + 1)],
         "target": ref("Gold/Coin", "RectTransform"), "punch": ref("Gold", "Transform"), "perReward": 3},
    ],
    "children": [
        node("Gold", rect((0.5, 1), (0.5, 1), GOLD_SIZE, (0, GOLD_Y)), [
            image("#FFFFFFFF", sprite="Textures/UI/SkinPlate")], [
            node("Coin", rect((0, 0.5), (0, 0.5), (90, 90), (70, 0)), [picture("Textures/Salon/GoldIcon")]),
            node("Amount", rect((0, 0), (1, 1), (-140, 0), (60, 0)), [
                label("0", 72, None, **OUTLINE), {"type": "GoldPanel", "bindTMP": ref("Gold/Amount", "TextLabel")}, fitted()]),
        ]),
        # The speed-up hint: a hand pointing up at the guests from the bare floor below them
        # (clear of every face at every guest count), its rings and its words fading with it.
        node("SpeedUpHint", rect((0.5, 0.5), (0.5, 0.5), (150, 150), HINT_POS),
             [picture("Textures/UI/PointingHand", "#FFFFFF00")], [
                 node("Ring", rect((0.5, 0.5), (0.5, 0.5), (120, 120), (8, 62)),
                      [picture("Textures/Salon/Ripple", "#FFFFFF00"), follow_alpha("SpeedUpHint")]),
                 node("Words", rect((0.5, 0.5), (0.5, 0.5), (900, 90), (0, -120)),
                      [label("Tap to speed up!", 64, "#FFFFFF00", **TITLE_LOOK), follow_alpha("SpeedUpHint")]),
             ]),
        sound_button("Sound", pos=SOUND_POS, components=[{"type": "InputMask"}]),
        track("Hair", "AddHair", "Hair", "IconHair", -TRACK_X),
        track("GrowSpeed", "AddGrowSpeed", "Speed", "IconSpeed", 0),
        track("Income", "AddIncome", "Income", "IconIncome", TRACK_X),
        new_guest,
        ripple(1), ripple(2), ripple(3),
    ] + [node("FlyingCoin%d" % i, rect(size=(72, 72)), [picture("Textures/Salon/GoldIcon", "#FFFFFF00")])
         for i in range(1, FLYING_COINS + 1)],
}

# The start menu: its title and button each grow in about their own centres and shrink away when
# the menu hides (Templates/UI/Anim/MainMenu), so the button stands still where a quick first tap
# lands; a menu scaled as a whole would slide the low button in from the middle under the pointer.
MENU_PARTS = ("Content/Title", "Content/TapToStart", "Content/Sound")


def grow(start, end, length=0.3):
    return {"length": length, "curves": [
        {"path": path, "property": "localScale." + axis,
         "curve": {"keys": [{"time": 0, "value": start}, {"time": length, "value": end}]}}
        for path in MENU_PARTS for axis in "xy"]}


menu_anim = {
    "type": "AnimatorController",
    "parameters": [{"name": "isShow", "type": "Bool", "defaultBool": True}],
    "layers": [{
        "defaultState": "Show",
        "states": [{"name": "Show", "clip": grow(0, 1)}, {"name": "Hide", "clip": grow(1, 0)}],
        "transitions": [
            {"from": "Show", "to": "Hide", "conditions": [{"mode": "IfNot", "parameter": "isShow"}]},
            {"from": "Hide", "to": "Show", "conditions": [{"mode": "If", "parameter": "isShow"}]},
        ],
    }],
}

menu = {
    "name": "MainMenu", "rect": True, "layer": "UI",
    "transform": rect((0, 0), (1, 1), (0, 0)),
    "components": [
        {"type": "CanvasGroup"},
        {"type": "MainMenuPanel"},
        {"type": "Animator", "runtimeAnimatorController": {"asset": "Templates/UI/Anim/MainMenu"}},
    ],
    "children": [node("Content", rect((0, 0), (1, 1), (0, 0)), children=[
        node("Title", rect((0.5, 1), (0.5, 1), (900, 160), (0, -100)), [label("Hair Salon", 120, None, **TITLE_LOOK)]),
        node("TapToStart", rect((0.5, 0), (0.5, 0), (620, 180), (0, 400)), [
            image("#FFB23FFF", raycast=True, sprite="Textures/UI/SkinStart"),
            {"type": "Button", "onClick": [call("", "OnTapToStartPressed", "MainMenuPanel"),
                                           call("Content/TapToStart", "Play", "SoundCue")]},
            {"type": "InputMask"},
            {"type": "SoundCue", "clip": "Start"},
        ], [node("Label", rect((0, 0), (1, 1), (0, 0)), [label("Tap to start", 64, None, **OUTLINE),
                                                          {"type": "Breathe", "scale": 0.07, "period": 1.3}])]),
        sound_button("Content/Sound", pos=SOUND_POS, components=[{"type": "InputMask"}]),
    ])],
}

if __name__ == "__main__":
    res("Templates/UI/MainMenu", menu)
    res("Templates/UI/Anim/MainMenu", menu_anim)
    res("Templates/UI/UpgradePanel", panel)
