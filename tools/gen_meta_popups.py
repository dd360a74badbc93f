#!/usr/bin/env python3
"""Writes the skin shop and prize wheel templates and the skins' icons.

    tools/gen_meta_popups.py   rewrite assets/Popups/UIShopPopup.json, UISpinWheelPopup.json,
                               assets/UI/ShopItem.json, WheelPiece.json,
                               assets/Sprites/skin_<Skin>.json and skin_<Skin>_outline.json

Layouts are on the 1080 x 1920 reference canvas. The icons come from the catalogue
(assets/HoleSkinDataList.json): a hole seen from above in the skin's gradient, with what the
skin's model adds around it (studs, flames, ears). Re-run after editing; the output is committed.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
DARK = "#2B2F3A"


def r(v):
    return round(v, 4)


# ---------------------------------------------------------------------------- building blocks
def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    d = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        d["pivot"] = list(pivot)
    return d


def node(name, rc, components=(), children=(), active=True, rotation=None):
    n = {"name": name, "rect": rc}
    if not active:
        n["active"] = False
    if rotation is not None:
        n["rotation"] = rotation
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def image(sprite, color="#FFFFFF", raycast=False, sliced=None):
    c = {"$type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    if sliced:
        c["type"] = "Sliced"
        c["pixelsPerUnitMultiplier"] = sliced
    return c


def text(value, size, color="#FFFFFF", bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "bold": bold, "alignment": "MiddleCenter",
            "color": color, "raycastTarget": False, "wordWrap": False}


def button(name, rc, color, label, label_size=56, icon=None, extra=(), children=(), active=True):
    kids = []
    if icon:
        kids.append(node("Icon", rect((90, 0), (90, 70), (0, 0.5)), [image(icon)]))
    kids.append(node("Label", rect((40 if icon else 0, 0), (-100 if icon else 0, 0), (0, 0), (1, 1)), [text(label, label_size)]))
    return node(name, rc, [image("rounded", color, True, 0.5), {"type": "Button"}, {"type": "SoundButton"},
                           {"type": "AnimationButton"}] + list(extra), kids + list(children), active)


def close_button():
    return node("CloseButton", rect((-70, -70), (110, 110), (1, 1)),
                [image("circle", "#E8394A", True), {"type": "Button"}, {"type": "SoundButton"}, {"type": "AnimationButton"}],
                [node("Icon", rect((0, 0), (60, 60)), [image("close")])])


def popup_root(kind, fields, panel_size, panel_children, extra=()):
    comps = [{"type": "Canvas", "overrideSorting": True, "sortingOrder": 10}, {"type": "CanvasGroup"}]
    comps.append(dict({"type": kind, "bgScale": "Panel", "canvasGroup": ".", "popupType": "POPUP", "animShow": "OutBack",
                       "animHide": "InBack", "animDuration": 0.4, "setUpdateTween": True, "customScale": [0.25, 0.25, 0.25],
                       "maskCloseButton": "Panel/CloseButton", "closeButton": "Panel/CloseButton"}, **fields))
    comps += list(extra)
    panel = node("Panel", rect((0, 0), panel_size), [image("rounded", "#FFFFFF", True, 0.4)], panel_children)
    return {"rect": rect((0, 0), (0, 0), (0, 0), (1, 1)), "components": comps, "children": [panel]}


# ---------------------------------------------------------------------------- skin icons
def skin_icon(skin, outline):
    top = skin["gradientColor"]["topColor"]
    bottom = skin["gradientColor"]["bottomColor"]
    kind = skin["skinCategory"]
    if outline:
        top = bottom = "#1E2130"
    shapes = []
    c = [0.5, 0.5]
    deco = top if not outline else "#1E2130"
    if kind == "Noob" and skin["skinType"] != "None":
        for i in range(8):
            a = 2 * math.pi * i / 8
            shapes.append({"type": "circle", "center": [r(0.5 + 0.4 * math.cos(a)), r(0.5 + 0.4 * math.sin(a))],
                           "radius": 0.065, "color": deco})
    elif kind == "Pro":
        for i in range(10):
            a = 2 * math.pi * i / 10
            da = math.pi / 10
            shapes.append({"type": "polygon", "color": deco, "points": [
                [r(0.5 + 0.3 * math.cos(a - da)), r(0.5 + 0.3 * math.sin(a - da))],
                [r(0.5 + 0.49 * math.cos(a)), r(0.5 + 0.49 * math.sin(a))],
                [r(0.5 + 0.3 * math.cos(a + da)), r(0.5 + 0.3 * math.sin(a + da))]]})
    elif kind == "Master":
        for x in (0.24, 0.76):
            shapes.append({"type": "polygon", "color": deco, "points": [[x - 0.16, 0.66], [x, 0.98], [x + 0.16, 0.66]]})
        for x in (0.42, 0.58):
            shapes.append({"type": "polygon", "color": "#FFFFFF" if not outline else deco,
                           "points": [[x - 0.04, 0.24], [x, 0.12], [x + 0.04, 0.24]]})
    shapes.append({"type": "circle", "center": c, "radius": 0.37, "color": top})
    shapes.append({"type": "circle", "center": c, "radius": 0.3, "color": bottom})
    shapes.append({"type": "circle", "center": [0.5, 0.48], "radius": 0.22, "color": "#05060A" if not outline else "#1E2130"})
    return {"size": [128, 128], "shapes": shapes}


# ---------------------------------------------------------------------------- the shop
def shop_item():
    return {
        "rect": rect((0, 0), (240, 250)),
        "components": [{"type": "UIShopItem", "scaleGroup": "Scale", "skinImage": "Scale/Skin", "selectBorder": "Scale/Border",
                        "selectButton": "Scale:Button", "purchaseButton": "Scale/Price:Button", "priceText": "Scale/Price/Value",
                        "symbolGem": "Scale/Price/Gem", "symbolCoin": "Scale/Price/Coin"}],
        "children": [node("Scale", rect((0, 0), (240, 250)), [image("rounded", "#EEF1F8", True, 0.6), {"type": "Button"},
                                                                {"type": "SoundButton"}], [
            node("Border", rect((0, 0), (252, 262)), [image("rounded", "#3DBE5B", False, 0.6)], [
                node("Inner", rect((0, 0), (228, 238)), [image("rounded", "#EEF1F8", False, 0.6)])], active=False),
            node("Skin", rect((0, 28), (150, 150)), [image("skin_None")]),
            node("Price", rect((0, 14), (190, 60), (0.5, 0), pivot=(0.5, 0)),
                 [image("rounded", "#FF9F1C", True, 0.8), {"type": "Button"}], [
                     node("Coin", rect((-62, 0), (44, 44)), [image("coin")]),
                     node("Gem", rect((-62, 0), (44, 44)), [image("gem")], active=False),
                     node("Value", rect((18, 0), (120, 56)), [text("0", 36)])]),
        ])],
    }


def tab(name, x, label):
    return node(name, rect((x, -560), (280, 100), (0.5, 1)),
                [image("rounded", "#D9DEEA", True, 0.6), {"type": "Button"}, {"type": "SoundButton"},
                 {"type": "UICategoryButton", "background": f"Panel/Tabs/{name}/Selected", "text": f"Panel/Tabs/{name}/Label",
                  "button": f"Panel/Tabs/{name}:Button"}],
                [node("Selected", rect((0, 0), (280, 100)), [image("rounded", "#8E5CF7", False, 0.6)], active=False),
                 node("Label", rect((0, 0), (0, 0), (0, 0), (1, 1)), [text(label, 44, "#5A6078")])])


def shop_popup():
    fields = {"uiInventoryShop": "Panel/Items:UIInventoryShop", "closeButton": "Panel/CloseButton"}
    items = node("Items", rect((0, -640), (960, 800), (0.5, 1), pivot=(0.5, 1)), [
        {"type": "UIInventoryShop", "itemTemplate": "UI/ShopItem", "container": "Panel/Items/Grid", "columns": 3,
         "cellSize": [290, 265], "rewardAdButton": "Panel/GemVideo:Button", "equipButton": "Panel/Equip:Button",
         "equipedButton": "Panel/Equipped:Button", "buyButton": "Panel/Buy:Button", "rewardBonusAmount": "Panel/GemVideo/Amount",
         "noobButton": "Panel/Tabs/Noob:UICategoryButton", "proButton": "Panel/Tabs/Pro:UICategoryButton",
         "hackerButton": "Panel/Tabs/Master:UICategoryButton"}],
        [node("Grid", rect((0, 0), (900, 0), (0.5, 1), pivot=(0.5, 1)))])
    tabs = node("Tabs", rect((0, 0), (0, 0), (0, 0), (1, 1)), [], [tab("Noob", -300, "NOOB"), tab("Pro", 0, "PRO"),
                                                                     tab("Master", 300, "MASTER")])
    children = [
        node("Title", rect((0, -40), (-200, 100), (0, 1), (1, 1), (0.5, 1)), [text("SKINS", 76, DARK)]),
        # The hole wearing the selected skin, live from the scene's preview camera.
        node("Preview", rect((0, -150), (920, 330), (0.5, 1), pivot=(0.5, 1)), [image("rounded", "#2B2F45", True, 0.5)], [
            node("View", rect((0, 0), (-16, -16), (0, 0), (1, 1)), [{"type": "CameraView", "raycastTarget": False}])]),
        tabs,
        items,
        button("Buy", rect((0, 70), (520, 150), (0.5, 0), pivot=(0.5, 0)), "#FF9F1C", "BUY"),
        button("Equip", rect((0, 70), (520, 150), (0.5, 0), pivot=(0.5, 0)), "#3DBE5B", "EQUIP", active=False),
        node("Equipped", rect((0, 70), (520, 150), (0.5, 0), pivot=(0.5, 0)),
             [image("rounded", "#B8BFD0", True, 0.5), {"type": "Button", "interactable": False}],
             [node("Label", rect((0, 0), (0, 0), (0, 0), (1, 1)), [text("EQUIPPED", 56)])], active=False),
        node("GemVideo", rect((-80, 90), (130, 110), (1, 0), pivot=(0.5, 0)),
             [image("rounded", "#2EC4B6", True, 0.5), {"type": "Button"}, {"type": "SoundButton"}],
             [node("Icon", rect((0, 10), (60, 46)), [image("ad")]),
              node("Amount", rect((0, -36), (120, 40)), [text("+2", 30)])]),
        close_button(),
    ]
    return popup_root("UIShopPopup", fields, (1000, 1720), children)


# ---------------------------------------------------------------------------- the wheel
WHEEL_COLORS = ["#FF5A5F", "#FFC53D", "#2EC4B6", "#8E5CF7"]
PIECE_RADIUS = 250  # reference units from the disc's centre to a piece's content


def wheel_disc_sprite(count=8):
    # Piece i sits at 360/count * i + 157.5 and shows its content below its own centre, so in the
    # disc's frame its wedge is centred on 270 + 157.5 + 360/count * i.
    step = 360 // count
    shapes = [{"type": "circle", "center": [0.5, 0.5], "radius": 0.5, "color": "#3A2A66"}]
    for i in range(count):
        mid = (270 + 157.5 + step * i) % 360
        shapes.append({"type": "circle", "center": [0.5, 0.5], "radius": 0.46, "from": r(mid - step / 2),
                       "to": r(mid + step / 2), "color": WHEEL_COLORS[i % len(WHEEL_COLORS)]})
    for i in range(count):
        a = math.radians((270 + 157.5 + step * i + step / 2) % 360)
        shapes.append({"type": "circle", "center": [r(0.5 + 0.48 * math.cos(a)), r(0.5 + 0.48 * math.sin(a))],
                       "radius": 0.018, "color": "#FFF2C2"})
    return {"size": [256, 256], "shapes": shapes}


def wheel_piece():
    # Content below the piece's centre, turned upright for when the piece stops at the top.
    def icons(prefix, sprite):
        return [node(f"{prefix}{k}", rect((0, 20), (50 + 22 * k, 50 + 22 * k)), [image(sprite)], active=(k == 1)) for k in (1, 2, 3)]

    content = node("Content", rect((0, -PIECE_RADIUS), (200, 200)), [], [
        node("Gold", rect((0, 0), (200, 200)), [], icons("Coin", "coin")),
        node("Gem", rect((0, 0), (200, 200)), [], icons("Gem", "gem"), active=False),
        node("Skin", rect((0, 0), (200, 200)), [], [
            node("Fx", rect((0, 10), (170, 170)), [image("star", "#FFF2A8AA")]),
            node("Icon", rect((0, 10), (120, 120)), [image("skin_None")]),
            node("LowIcon", rect((0, 10), (120, 120)), [image("skin_None_outline")], active=False)], active=False),
        node("Amount", rect((0, -60), (200, 60)), [text("0", 44)]),
    ], rotation=[0, 0, 180])
    return {
        "rect": rect((0, 0), (720, 720)),
        "components": [{"type": "UILotteryPiece", "skinRewardImage": "Content/Skin/Icon", "lowOrderSkinRewardImage": "Content/Skin/LowIcon",
                        "skinRewardFx": "Content/Skin/Fx", "rewardAmountText": "Content/Amount", "skinGroup": "Content/Skin",
                        "goldGroup": "Content/Gold", "gemGroup": "Content/Gem",
                        "gemleveIcons": ["Content/Gem/Gem1", "Content/Gem/Gem2", "Content/Gem/Gem3"],
                        "goldLevelIcons": ["Content/Gold/Coin1", "Content/Gold/Coin2", "Content/Gold/Coin3"]}],
        "children": [content],
    }


def wheel_popup():
    fields = {"spinButton": "Panel/SpinButton:Button", "spinAdButton": "Panel/SpinAdButton:Button",
              "nextFreeSpinText": "Panel/TimeGroup/Value", "lotteryWheel": "Panel/Wheel:LotteryWheel",
              "timeGroup": "Panel/TimeGroup", "closeButton": "Panel/CloseButton:Button", "maskCloseButton": "Panel/CloseButton:Button",
              "completeSpin": []}
    wheel = node("Wheel", rect((0, 130), (800, 800)), [
        {"type": "LotteryWheel", "pickerWheelTransform": "Panel/Wheel", "wheelCircle": "Panel/Wheel/Disc",
         "piecePrefab": "UI/WheelPiece", "wheelPiecesParent": "Panel/Wheel/Disc", "audioSource": "Panel/Wheel:AudioSource",
         "tickAudioClip": "@Sounds/tick", "spinNumber": 8, "spinDuration": 2},
        {"type": "AudioSource", "playOnAwake": False}], [
        node("Shadow", rect((0, -14), (820, 820)), [image("circle", "#00000033")]),
        node("Disc", rect((0, 0), (780, 780)), [image("wheeldisc")], rotation=[0, 0, 22.5]),
        node("Hub", rect((0, 0), (120, 120)), [image("circle", "#FFFFFF")], [
            node("Dot", rect((0, 0), (60, 60)), [image("circle", "#3A2A66")])]),
        node("Pointer", rect((0, 380), (90, 110)), [image("arrow", "#FFFFFF")], rotation=[0, 0, 180]),
    ])
    children = [
        node("Title", rect((0, -50), (-200, 110), (0, 1), (1, 1), (0.5, 1)), [text("LUCKY SPIN", 80, DARK)]),
        wheel,
        button("SpinButton", rect((0, 90), (560, 160), (0.5, 0), pivot=(0.5, 0)), "#3DBE5B", "FREE SPIN",
               extra=[{"type": "BounceAnimaton"}]),
        button("SpinAdButton", rect((0, 90), (560, 160), (0.5, 0), pivot=(0.5, 0)), "#FF9F1C", "SPIN", icon="ad",
               active=False),
        node("TimeGroup", rect((0, 270), (600, 70), (0.5, 0), pivot=(0.5, 0)), [], [
            node("Label", rect((-90, 0), (360, 70)), [text("Free spin in", 40, "#5A6078", False)]),
            node("Value", rect((170, 0), (200, 70)), [text("0:30:0", 44, DARK)])], active=False),
        close_button(),
    ]
    return popup_root("UISpinWheelPopup", fields, (960, 1500), children)


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    with open(os.path.join(ROOT, "HoleSkinDataList.json")) as f:
        skins = json.load(f)["skinList"]
    for skin in skins:
        write(f"Sprites/skin_{skin['skinType']}.json", skin_icon(skin, False))
        write(f"Sprites/skin_{skin['skinType']}_outline.json", skin_icon(skin, True))
    write("Sprites/wheeldisc.json", wheel_disc_sprite())
    write("UI/ShopItem.json", shop_item())
    write("UI/WheelPiece.json", wheel_piece())
    write("Popups/UIShopPopup.json", shop_popup())
    write("Popups/UISpinWheelPopup.json", wheel_popup())


if __name__ == "__main__":
    main()
