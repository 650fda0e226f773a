#!/usr/bin/env python3
"""Writes assets/ui/TowerPanels.json: the build-button row and the tower panel.

The template is one canvas (scaled with the screen from 1280x720) with two
parts: "BuildButtons" (UIBuildButton: the button row, the cancel button of
drag-and-drop building and the tooltip) and "TowerView" (UITowerView: the
panel of a built tower). Both stretch over the whole canvas so that the code
can park them out of sight by moving them and bring them back to (0, 0).
Every colour, size and sprite comes from theme.py.

Run: python3 tools/ui/make_tower_panels.py  (writes the file and prints its path)
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import theme  # noqa: E402
from layout import image, obj, rect, stretch, text  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "ui", "TowerPanels.json")

P = theme.PALETTE
S = theme.SIZES
F = theme.FONT
MARGIN = S["margin"]
GAP = S["gap"]
BUILD = S["build_button"]
PANEL_W = S["panel_width"]
BUTTON_W, BUTTON_H = S["button"]
ICON = S["icon"]
TOUCH_KNOB = theme.TOUCH_MIN  # the slider knob and the round first-person button


def icon_image(name):
    return {"class": "Image", "color": list(P["text"]), "sprite": theme.ICON_PATH % name,
            "raycastTarget": False}


def outline():
    """Keeps a label readable over the battlefield, whatever lies behind it."""
    return {"class": "Outline", "effectColor": list(P["text_outline"]),
            "effectDistance": [theme.OUTLINE, -theme.OUTLINE]}


def text_obj(name, rect_component, text_component):
    return obj(name, [rect_component, text_component, outline()])


def highlights():
    """The three state overlays a UIButton looks for; the code switches them on."""
    return [
        obj("Highlight", [stretch(-4), image(P["gold"], "highlight", raycast=False)],
            active=False),
        obj("HoverHighlight", [stretch(), image(P["button_hover"], "highlight", raycast=False)],
            active=False),
        obj("DisableHighlight", [stretch(), image(P["button_disabled"], "button_disabled",
                                                  raycast=False)], active=False),
    ]


def cost_item(name, width):
    """A resource icon and its amount: "Image" and "Text", as UIObject expects."""
    return obj(name, [rect(size=(width, ICON))], [
        obj("Image", [rect((0, 0.5), pivot=(0, 0.5), size=(ICON, ICON)),
                      image(P["gold"], raycast=False)]),
        text_obj("Text", rect((0, 0), (1, 1), (0, 0.5), (ICON + 4, 0), (-(ICON + 4), 0)),
                 text("0", "body", "gold", "MiddleLeft")),
    ])


def build_button():
    """The first build button; the code clones it once per tower kind."""
    return obj("BuildButton", [
        rect(size=(BUILD, BUILD)),
        image(P["button"], "button"),
        {"class": "Button", "targetGraphic": {"ref": "BuildButtons/ButtonRow/BuildButton"}},
    ], [
        obj("Image", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -6), size=(BUILD - 24, BUILD - 24)),
                      image(P["text"], raycast=False)]),
        text_obj("Text", rect((0, 0), (1, 0), (0.5, 0), (0, 2), (0, 22)), text("", "small")),
    ] + highlights())


def cancel_button():
    return obj("ButtonCancel", [
        rect(size=(BUILD, BUILD)),
        image(P["danger"], "button"),
        {"class": "Button", "targetGraphic": {"ref": "BuildButtons/ButtonRow/ButtonCancel"}},
    ], [
        obj("Image", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -6), size=(BUILD - 30, BUILD - 30)),
                      icon_image("close")]),
        text_obj("Text", rect((0, 0), (1, 0), (0.5, 0), (0, 2), (0, 22)), text("Cancel", "small")),
    ])


TOOLTIP_H = 150


def tooltip():
    inner = PANEL_W - 2 * MARGIN
    return obj("Tooltip", [
        rect((0.5, 0), pivot=(0.5, 0), pos=(0, MARGIN + BUILD + GAP), size=(PANEL_W, TOOLTIP_H)),
        image(P["panel"], "tooltip", raycast=False),
        {"class": "CanvasGroup", "alpha": 0, "blocksRaycasts": False},
    ], [
        obj("Name", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -8), size=(inner, 36)),
                     text("", "title", "text", "MiddleLeft")]),
        obj("Desp", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -42), size=(inner, 60)),
                     text("", "small", "text_dim", "UpperLeft")]),
        obj("Costs", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(inner, ICON)),
                      {"class": "HorizontalLayoutGroup", "spacing": GAP,
                       "childAlignment": "MiddleLeft", "childForceExpandWidth": False,
                       "childForceExpandHeight": False}],
            [cost_item("Rsc", 90)]),
    ])


def build_buttons():
    row_w = 7 * BUILD + 7 * GAP  # seven kinds and the cancel button
    return obj("BuildButtons", [
        stretch(),
        {"class": "CanvasGroup"},
        {"class": "UIBuildButton",
         "buttonList": [{"rootObj": {"ref": "BuildButtons/ButtonRow/BuildButton"}}],
         "layoutGroup": {"ref": "BuildButtons/ButtonRow"},
         "butCancelObj": {"ref": "BuildButtons/ButtonRow/ButtonCancel"},
         "tooltipObj": {"ref": "BuildButtons/Tooltip"},
         "lbTooltipName": {"ref": "BuildButtons/Tooltip/Name"},
         "lbTooltipDesp": {"ref": "BuildButtons/Tooltip/Desp"},
         "tooltipRscItemList": [{"rootObj": {"ref": "BuildButtons/Tooltip/Costs/Rsc"}}]},
    ], [
        obj("ButtonRow", [
            rect((0.5, 0), pivot=(0.5, 0), pos=(0, MARGIN), size=(row_w, BUILD)),
            {"class": "HorizontalLayoutGroup", "spacing": GAP, "childAlignment": "MiddleCenter",
             "childForceExpandWidth": False, "childForceExpandHeight": False},
        ], [build_button(), cancel_button()]),
        tooltip(),
    ])


def panel_button(name, color, icon, amount, caption, size):
    """A panel button: icon, the amount ("Text", filled by the code) under its
    caption ("TextAlt"), and the three highlights."""
    w, h = size
    path = "TowerView/TowerPanel/Buttons/" + name
    beside_icon = ICON + 12
    children = [
        obj("Image", [rect((0, 0.5), pivot=(0, 0.5), pos=(8, 0), size=(ICON, ICON)),
                      icon_image(icon)]),
        text_obj("Text", rect((0, 0), (1, 0.5), (0, 0), (beside_icon, 2), (-(ICON + 16), 0)),
                 text(amount, "small", "gold", "MiddleLeft")),
        text_obj("TextAlt", rect((0, 0.5), (1, 1), (0, 1), (beside_icon, -2), (-(ICON + 16), 0)),
                 text(caption, "small", "text", "MiddleLeft")),
    ]
    return obj(name, [
        rect(size=(w, h)), image(color, "button"),
        {"class": "CanvasGroup"},
        {"class": "Button", "targetGraphic": {"ref": path}},
    ], children + highlights())


PANEL_H = 432
# The stats run to six lines (damage, damage per second and cooldown, a gap,
# then the critical and stun chances the permanent upgrades give), so the
# description labels set their lines a little closer than the font's own.
DESP_LINE_SPACING = 0.9
# The panel keeps clear of the head-up display's two rows of items and level
# name at the top, and of the build-button row at the bottom.
TOP_CLEAR = MARGIN + 2 * (S["hud_item"][1] + GAP) + F["title"] + 2 * GAP
BOTTOM_CLEAR = MARGIN + BUILD + GAP


def direction_control():
    path = "TowerView/TowerPanel/DirectionControl/Slider"
    inner = PANEL_W - 2 * MARGIN
    return obj("DirectionControl", [
        rect((0.5, 1), pivot=(0.5, 1), pos=(0, -200), size=(inner, 48)),
    ], [
        obj("Label", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 20)),
                      text("Direction", "small", "text_dim", "MiddleLeft")]),
        obj("Slider", [
            rect((0, 0), (1, 0), (0.5, 0), (0, 0), (-12, 26)),
            image(P["bar_back"], "bar_back"),
            {"class": "Slider", "minValue": 0, "maxValue": 359, "wholeNumbers": True,
             "fillRect": {"ref": path + "/Fill"}, "handleRect": {"ref": path + "/Handle"},
             "targetGraphic": {"ref": path + "/Handle"}},
        ], [
            obj("Fill", [rect(size=(0, 0)), image(P["button"], "bar_fill", raycast=False)]),
            obj("Handle", [rect(size=(TOUCH_KNOB, TOUCH_KNOB)),
                           image(P["text"], "slider_knob", raycast=False)]),
        ]),
    ])


def tower_panel():
    inner = PANEL_W - 2 * MARGIN
    # The panel sits this far right of the centre; the code mirrors it to the
    # left when the tower stands on the right half of the screen.
    pos_x = theme.REFERENCE[0] / 2 - MARGIN - PANEL_W / 2
    half_w = (inner - GAP) / 2
    return obj("TowerPanel", [
        rect(pos=(pos_x, (BOTTOM_CLEAR - TOP_CLEAR) / 2), size=(PANEL_W, PANEL_H)),
        image(P["panel"], "panel"),
    ], [
        obj("Name", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -14), size=(inner, 32)),
                     text("", "title", "text", "MiddleLeft")]),
        obj("Level", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -14), size=(inner, 32)),
                      text("", "body", "gold", "MiddleRight")]),
        obj("Desp1", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -52), size=(inner, 104)),
                      dict(text("", "small", "text", "UpperLeft"),
                           lineSpacing=DESP_LINE_SPACING)]),
        obj("Desp2", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -158), size=(inner, 40)),
                      dict(text("", "small", "text_dim", "UpperLeft"),
                           lineSpacing=DESP_LINE_SPACING)]),
        direction_control(),
        obj("Buttons", [
            rect((0.5, 0), pivot=(0.5, 0), pos=(0, 56), size=(inner, 2 * BUTTON_H + GAP)),
            {"class": "GridLayoutGroup", "cellSize": [half_w, BUTTON_H], "spacing": [GAP, GAP],
             "childAlignment": "UpperLeft"},
        ], [
            panel_button("ButtonUpgrade1", P["accept"], "upgrade", "0", "Upgrade",
                         (half_w, BUTTON_H)),
            panel_button("ButtonUpgrade2", P["accept"], "upgrade", "0", "Upgrade",
                         (half_w, BUTTON_H)),
            panel_button("ButtonSell", P["danger"], "sell", "0", "Sell",
                         (half_w, BUTTON_H)),
            panel_button("ButtonTargetPriority", P["button"], "target", "Random", "Target",
                         (half_w, BUTTON_H)),
        ]),
        obj("ButtonFPS", [
            rect((1, 1), pivot=(1, 1), pos=(-MARGIN, -MARGIN - 40), size=(TOUCH_KNOB, TOUCH_KNOB)),
            image(P["button"], "round"),
            {"class": "Button", "targetGraphic": {"ref": "TowerView/TowerPanel/ButtonFPS"}},
        ], [obj("Image", [stretch(8), icon_image("fps")])], active=False),
        obj("CostPanel", [
            rect((0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(inner, ICON)),
            {"class": "HorizontalLayoutGroup", "spacing": GAP, "childAlignment": "MiddleLeft",
             "childForceExpandWidth": False, "childForceExpandHeight": False},
        ], [cost_item("Rsc", 90)]),
    ])


def tower_view():
    panel = "TowerView/TowerPanel/"
    buttons = panel + "Buttons/"
    return obj("TowerView", [
        stretch(),
        {"class": "CanvasGroup", "alpha": 0},
        {"class": "UITowerView",
         "towerPanelRectT": {"ref": "TowerView/TowerPanel"},
         "lbTowerName": {"ref": panel + "Name"},
         "lbTowerLevel": {"ref": panel + "Level"},
         "lbTowerDesp1": {"ref": panel + "Desp1"},
         "lbTowerDesp2": {"ref": panel + "Desp2"},
         "butUpgradeObj1": {"ref": buttons + "ButtonUpgrade1"},
         "butUpgradeObj2": {"ref": buttons + "ButtonUpgrade2"},
         "butSellObj": {"ref": buttons + "ButtonSell"},
         "butTargetPriorityObj": {"ref": buttons + "ButtonTargetPriority"},
         "butFPSObj": {"ref": panel + "ButtonFPS"},
         "directionControlObj": {"ref": panel + "DirectionControl"},
         "sliderDrection": {"ref": panel + "DirectionControl/Slider"},
         "rscPanelObj": {"ref": panel + "CostPanel"},
         "rscItemList": [{"rootObj": {"ref": panel + "CostPanel/Rsc"}}]},
    ], [tower_panel()])


def template():
    return {
        "name": "TowerPanels",
        "layer": 5,
        "components": [
            {"class": "RectTransform"},
            {"class": "Canvas", "sortingOrder": theme.SORTING["panels"]},
            {"class": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
             "referenceResolution": list(theme.REFERENCE), "matchWidthOrHeight": 0.5},
        ],
        "children": [build_buttons(), tower_view()],
    }


def main():
    header = ("// Written by tools/ui/make_tower_panels.py from tools/ui/theme.py; "
              "edit those, not this file.\n")
    text = header + json.dumps(template(), indent=1) + "\n"
    with open(OUT, "w", encoding="utf-8") as out:
        out.write(text)
    print(os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
