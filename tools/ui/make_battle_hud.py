#!/usr/bin/env python3
"""Writes assets/ui/BattleHUD.json, the battle screen's template.

Every colour, size and sprite comes from theme.py. The layout holds at the
landscape reference (1280x720) and on a tall phone (720x1280): the scaler
matches width and height half and half, so both keep about one pixel per unit,
and everything is anchored to the edge it belongs to.

Run: python3 tools/ui/make_battle_hud.py
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import theme  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "ui", "BattleHUD.json")
P = theme.PALETTE
S = theme.SIZES
F = theme.FONT
M = S["margin"]
GAP = S["gap"]
ROUND = max(S["round_button"], theme.TOUCH_MIN)
BAR_H = ROUND + 2 * GAP  # the top bar holds the round buttons


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"class": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def image(colour="text", sprite=None, raycast=True, **extra):
    c = {"class": "Image", "color": list(P[colour]), "raycastTarget": raycast}
    if sprite:
        path, border = theme.SPRITES[sprite]
        c["sprite"] = path
        if border:
            c["type"] = "Sliced"
            c["border"] = list(border)
    c.update(extra)
    return c


def icon_image(name):
    return {"class": "Image", "color": list(P["text"]), "raycastTarget": False,
            "sprite": theme.ICON_PATH % name}


def text(value, size="body", colour="text", align="MiddleLeft"):
    return {"class": "Text", "text": value, "fontSize": F[size], "color": list(P[colour]),
            "alignment": align, "horizontalOverflow": "Overflow", "raycastTarget": False}


def outline():
    """Keeps a label readable over the battlefield, whatever lies behind it."""
    return {"class": "Outline", "effectColor": list(P["text_outline"]),
            "effectDistance": [theme.OUTLINE, -theme.OUTLINE]}


def node(name, components, children=None, active=True):
    # Every label gets an outline: most sit over the battlefield.
    if any(c.get("class") == "Text" for c in components):
        components = components + [outline()]
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def label_child(value, size="body", colour="text", align="MiddleLeft", left=0):
    return node("Text", [rect((0, 0), (1, 1), (0.5, 0.5), (left / 2, 0), (-left, 0)),
                         text(value, size, colour, align)])


def hud_item(name, icon, value, pos):
    """An icon and a value on a panel chip: children "Image" and "Text"."""
    w, h = S["hud_item"]
    ic = S["icon"]
    return node(name, [rect((0, 1), (0, 1), (0, 1), pos, (w, h)), image("panel", "panel", False)], [
        node("Image", [rect((0, 0.5), (0, 0.5), (0, 0.5), (GAP, 0), (ic, ic)), icon_image(icon)]),
        label_child(value, "body", "text", "MiddleLeft", left=ic + 2 * GAP),
    ])


def round_button(name, icon, pos, colour="button"):
    """A round button anchored to the top-right corner, its icon in "Image"."""
    return node(name, [rect((1, 1), (1, 1), (1, 1), pos, (ROUND, ROUND)),
                       image(colour, "round"), {"class": "Button"}], [
        node("Image", [rect(size=(ROUND * 0.6, ROUND * 0.6)), icon_image(icon)]),
    ])


def slider(name, colour, size, pos=(0, 0), anchor=(0.5, 0.5), path=""):
    return node(name, [rect(anchor, anchor, (0.5, 0.5), pos, size),
                       image("bar_back", "bar_back", False),
                       {"class": "Slider", "interactable": False, "value": 1,
                        "fillRect": {"ref": path + name + "/Fill"}}], [
        node("Fill", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                      image(colour, "bar_fill", False)]),
    ])


def text_button(name, value, pos, colour="button", anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    w, h = S["button"]
    return node(name, [rect(anchor, anchor, pivot, pos, (w, max(h, theme.TOUCH_MIN))),
                       image(colour, "button"), {"class": "Button"}], [
        label_child(value, "body", "text", "MiddleCenter"),
    ])


def hud():
    w, h = S["hud_item"]
    row1 = -GAP - (BAR_H - 2 * GAP - h) / 2
    row2 = -BAR_H - GAP
    x = M
    life = hud_item("Life", "life", "20", (x, row1))
    x += w + GAP
    wave = hud_item("Wave", "wave", "Wave: 0", (x, row1))
    # "Wave: 12/40" needs more room than a number.
    wave["components"][0]["sizeDelta"][0] = w + S["icon"] + GAP
    row3 = row2 - h - GAP
    level = node("LevelName", [rect((0, 1), (0, 1), (0, 1), (M, row3), (w, 32)),
                               text("", "body", "text", "MiddleLeft")])
    resources = node("Resources", [
        rect((0, 1), (0, 1), (0, 1), (M, row2), (3 * w + 2 * GAP, h)),
        {"class": "HorizontalLayoutGroup", "spacing": GAP, "childAlignment": "UpperLeft",
         "childForceExpandWidth": False, "childForceExpandHeight": False}], [
        hud_item("Rsc", "credits", "0", (0, 0)),
    ])
    bw, bh = S["button"]
    spawn = node("ButSpawn", [rect((1, 1), (1, 1), (1, 1), (-M, row2), (bw, max(bh, theme.TOUCH_MIN))),
                              image("accept", "button"), {"class": "Button"}], [
        label_child("Start", "body", "text", "MiddleCenter"),
    ])
    timer = node("Timer", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, row3), (320, 32)),
                           text("", "body", "text", "MiddleCenter")])
    bx = -M
    menu = round_button("ButMenu", "pause", (bx, -GAP))
    bx -= ROUND + GAP
    perk = round_button("ButPerk", "perk", (bx, -GAP))
    bx -= ROUND + GAP
    ff = round_button("ButFF", "speed", (bx, -GAP))
    # The HUD hides this button's own image while fast-forward is on, and a
    # hidden image catches no taps: a clear face over the whole button keeps
    # it tappable, so the same button turns fast-forward off again.
    ff["children"].insert(0, node("Hit", [stretch(), image("button", None, True,
                                                           color=[0, 0, 0, 0])]))
    bar = node("TopBar", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, BAR_H)),
                          image("panel", "panel", True)])
    return node("HUD", [stretch(),
                        {"class": "UIHUD", "txtLife": {"ref": "HUD/Life/Text"},
                         "txtWave": {"ref": "HUD/Wave/Text"},
                         "txtLvname": {"ref": "HUD/LevelName"},
                         "txtTimer": {"ref": "HUD/Timer"},
                         "rscItemList": [{"rootObj": {"ref": "HUD/Resources/Rsc"}}],
                         "butSpawn": {"rootObj": {"ref": "HUD/ButSpawn"}},
                         "butFF": {"rootObj": {"ref": "HUD/ButFF"}},
                         "butPerkMenuObj": {"ref": "HUD/ButPerk"},
                         "butMenuObj": {"ref": "HUD/ButMenu"}}],
                [bar, life, wave, level, resources, spawn, timer, ff, perk, menu])


def messages():
    return node("Messages", [
        rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -BAR_H - 140), (600, 240)),
        {"class": "VerticalLayoutGroup", "spacing": 4, "childAlignment": "UpperCenter",
         "childForceExpandWidth": True, "childForceExpandHeight": False},
        {"class": "UIMessage", "messageObj": {"ref": "Messages/TextMessage"}}], [
        node("TextMessage", [rect(size=(600, 36)), text("", "title", "text", "MiddleCenter"),
                             {"class": "CanvasGroup", "blocksRaycasts": False}]),
    ])


def overlays():
    bw, bh = S["bar"]
    text_overlay = node("TextOverlay", [stretch(), {"class": "UITextOverlay",
                        "textOverlayList": [{"ref": "TextOverlay/Text"}],
                        "defaultColor": list(P["text"])}], [
        node("Text", [rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (160, 30)),
                      text("", "body", "text", "MiddleCenter")]),
    ])
    unit_bars = node("UnitOverlays", [stretch(), {"class": "UIUnitOverlayManager",
                     "unitOverlayList": [{"ref": "UnitOverlays/Bar"}]}], [
        node("Bar", [rect((0, 0), (0, 0), (0.5, 0), (0, 0), (bw, 2 * bh + 2)),
                     {"class": "UIUnitOverlay", "sliderHP": {"ref": "UnitOverlays/Bar/HP"},
                      "sliderShield": {"ref": "UnitOverlays/Bar/Shield"}}], [
            slider("HP", "hp", (bw, bh), (0, bh / 2 + 1), path="UnitOverlays/Bar/"),
            slider("Shield", "shield", (bw, bh), (0, -bh / 2 - 1), path="UnitOverlays/Bar/"),
        ]),
    ])
    build_bars = node("BuildingOverlay", [stretch(), {"class": "UIBuildingOverlay",
                      "buildingBarList": [{"ref": "BuildingOverlay/Bar"}]}], [
        slider("Bar", "build", (bw, bh), anchor=(0, 0), path="BuildingOverlay/"),
    ])
    return [text_overlay, unit_bars, build_bars]


def fps():
    return node("FPS", [stretch(), {"class": "CanvasGroup"},
                        {"class": "UIFPS", "buttonGroupObj": {"ref": "FPS/ButtonGroup"},
                         "buttonFireObj": {"ref": "FPS/ButtonGroup/Fire"},
                         "buttonExit": {"rootObj": {"ref": "FPS/Exit"}},
                         "lbReloading": {"ref": "FPS/Reloading"},
                         "fpsItem": {"rootObj": {"ref": "FPS/Weapon"}},
                         "recticleObj": {"ref": "FPS/Reticle"},
                         "recticleSpreadRectT": {"ref": "FPS/Reticle/Spread"},
                         "imgReloadProgress": {"ref": "FPS/ReloadProgress/Fill"}}], [
        node("Reticle", [rect(size=(48, 48)), image("text", "reticle", False)], [
            node("Spread", [rect(size=(64, 64))]),
        ]),
        node("Reloading", [rect(pos=(0, -60), size=(240, 30)),
                           text("", "body", "text", "MiddleCenter")]),
        node("ReloadProgress", [rect(pos=(0, -90), size=(120, 10)),
                                image("bar_back", "bar_back", False)], [
            node("Fill", [stretch(), image("build", None, False, type="Filled", fillAmount=0)]),
        ]),
        node("Weapon", [rect((1, 0), (1, 0), (1, 0), (-M, M), S["hud_item"]),
                        image("panel", "panel", False)], [
            node("Image", [rect((0, 0.5), (0, 0.5), (0, 0.5), (GAP, 0), (S["icon"], S["icon"])),
                           icon_image("target")]),
            label_child("0/0", "body", "text", "MiddleLeft", left=S["icon"] + 2 * GAP),
        ]),
        round_button("Exit", "close", (-M, -BAR_H - GAP)),
        node("ButtonGroup", [stretch()], [
            node("Fire", [rect((1, 0), (1, 0), (1, 0), (-M, M + S["hud_item"][1] + GAP),
                               (2 * ROUND, 2 * ROUND)),
                          image("danger", "round"), {"class": "Button"}], [
                node("Image", [rect(size=(ROUND, ROUND)), icon_image("target")]),
            ]),
        ]),
    ], active=True)


def panel(name, title, buttons, component):
    pw = S["panel_width"]
    bh = max(S["button"][1], theme.TOUCH_MIN)
    height = 90 + len(buttons) * (bh + GAP)
    kids = [node("Title", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -GAP), (pw - 2 * GAP, 48)),
                           text(title, "big", "text", "MiddleCenter")])]
    y = -70
    for child, value, colour in buttons:
        kids.append(text_button(child, value, (0, y), colour, (0.5, 1), (0.5, 1)))
        y -= bh + GAP
    return node(name, [rect(size=(pw, height)), image("panel", "panel", True),
                       {"class": "CanvasGroup"}, component], kids)


def build():
    pause = panel("PauseMenu", "Paused",
                  [("Resume", "Resume", "accept"), ("Restart", "Restart", "button"),
                   ("Options", "Options", "button"), ("Menu", "Menu", "danger")],
                  {"class": "UIPauseMenu", "butResume": {"ref": "PauseMenu/Resume"},
                   "butRestart": {"ref": "PauseMenu/Restart"},
                   "butOption": {"ref": "PauseMenu/Options"},
                   "butMenu": {"ref": "PauseMenu/Menu"}})
    over = panel("GameOver", "", [("Next", "Next", "accept"), ("Restart", "Restart", "button"),
                                  ("Menu", "Menu", "danger")],
                 {"class": "UIGameOver", "lbTitle": {"ref": "GameOver/Title"},
                  "buttonNext": {"ref": "GameOver/Next"},
                  "butRestart": {"ref": "GameOver/Restart"},
                  "butMenu": {"ref": "GameOver/Menu"}})
    return {
        "name": "BattleHUD",
        "layer": 5,
        "components": [
            stretch(),
            {"class": "Canvas", "sortingOrder": theme.SORTING["hud"]},
            {"class": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
             "referenceResolution": list(theme.REFERENCE), "matchWidthOrHeight": 0.5},
            {"class": "UIMainControl", "scalerList": [{"ref": ""}]},
        ],
        "children": overlays() + [hud(), messages(), fps(), pause, over,
                                  node("EventSystem", [{"class": "EventSystem"}])],
    }


def main():
    text_out = json.dumps(build(), indent=1)
    # Number lists on one line, so that a rectangle reads as one.
    text_out = re.sub(r"\[\s*([-0-9.e,\s]+?)\s*\]",
                      lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]",
                      text_out)
    header = ("// The battle screen, written by tools/ui/make_battle_hud.py from theme.py: "
              "edit those, not this file.\n")
    with open(OUT, "w") as f:
        f.write(header + text_out + "\n")


if __name__ == "__main__":
    main()
