#!/usr/bin/env python3
"""Writes assets/ui/UpgradeScreen.json: the upgrade screen's template.

One canvas (scaled with the screen from 1280x720, width and height matched
half and half, so a tall 720x1280 phone keeps about one pixel per unit) with:
a title bar (Back, the title, the Gear balance), a row of eight tabs (the
seven tower kinds and the special ability), the pages of upgrade cells
between them and the details panel at the bottom (the chosen item, its
effect per tier, its state, the outcome of the last purchase, Buy).

The template holds one page with one row ("Line") and one cell ("Cell"); the
screen (UIUpgradeScreen) copies them for every tab, upgrade line and
catalogue item, and stacks the rows in equal slots of the page. Everything
stretches with the screen: the rows share the page's height, the cells the
row's width. Every colour, size and sprite comes from theme.py.

Run: python3 tools/ui/make_upgrade_screen.py  (writes the file and prints its path)
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import theme  # noqa: E402
from layout import image, obj, rect, stretch, text  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "ui", "UpgradeScreen.json")

P = theme.PALETTE
S = theme.SIZES
F = theme.FONT
M = S["margin"]
GAP = S["gap"]
TOP = max(S["top_bar"], theme.TOUCH_MIN)
TAB = max(S["tab"], theme.TOUCH_MIN)
INFO = S["info_panel"]
ICON = S["icon"]
LABEL_SHARE = theme.ROW_LABEL_SHARE
PRICE_ICON = F["small"]  # the Gear icon beside a price, as tall as its digits

# The tabs in the screen's order: the tower kinds as the tower database
# lists them, then the special ability.
KINDS = ["GunJet", "Slow", "Cannon", "Laser", "Bomb", "Sunray", "Beam"]
ATOM = "Atom"


def band(top, bottom, left=0, right=0):
    """Stretches over the parent, kept `top`, `bottom`, `left` and `right` units from its edges."""
    return rect((0, 0), (1, 1), (0.5, 0.5), ((left - right) / 2, (bottom - top) / 2),
                (-(left + right), -(top + bottom)))


def icon(path):
    return {"class": "Image", "color": list(P["text"]), "sprite": path, "raycastTarget": False}


def button(path, color, sprite="button"):
    return [image(color, sprite), {"class": "Button", "targetGraphic": {"ref": path}}]


def hover_and_select():
    """The selection frame and the hover light a UIButton finds by name."""
    return [
        obj("Highlight", [stretch(-3), image(P["gold"], "highlight", raycast=False)], active=False),
        obj("HoverHighlight", [stretch(), image(P["button_hover"], "highlight", raycast=False)],
            active=False),
    ]


# ---------------------------------------------------------------- title bar


def title_bar():
    bw, bh = S["back_button"]
    cw, ch = S["coins_chip"]
    back = "TopBar/ButtonBack"
    return obj("TopBar", [
        rect((0, 1), (1, 1), (0.5, 1), (0, -M), (-2 * M, TOP)),
        image(P["panel"], "panel", raycast=False),
    ], [
        obj("ButtonBack", [rect((0, 0.5), pivot=(0, 0.5), pos=(GAP, 0), size=(bw, bh))] +
            button(back, P["button"]), [
            obj("Image", [rect((0, 0.5), pivot=(0, 0.5), pos=(GAP, 0), size=(ICON, ICON)),
                          icon(theme.ICON_PATH % "back")]),
            obj("Text", [band(0, 0, left=ICON + 2 * GAP, right=GAP),
                         text("Back", "body", "text", "MiddleLeft")]),
            obj("HoverHighlight", [stretch(), image(P["button_hover"], "highlight", raycast=False)],
                active=False),
        ]),
        obj("Title", [band(0, 0, left=bw + 2 * GAP, right=cw + 2 * GAP),
                      text("Tower upgrades", "title", "text", "MiddleCenter")]),
        obj("Coins", [rect((1, 0.5), pivot=(1, 0.5), pos=(-GAP, 0), size=(cw, ch)),
                      image(P["bar_back"], "tooltip", raycast=False)], [
            obj("Image", [rect((0, 0.5), pivot=(0, 0.5), pos=(GAP, 0), size=(ICON, ICON)),
                          icon(theme.ICON_PATH % "gear")]),
            obj("Text", [band(0, 0, left=ICON + 2 * GAP, right=GAP),
                         text("0", "body", "gold", "MiddleLeft", wrap=False)]),
            obj("TextAlt", [band(0, 0, left=ICON + 2 * GAP, right=GAP),
                            text("Gear", "small", "text_dim", "MiddleRight")]),
        ]),
    ])


# --------------------------------------------------------------------- tabs


def tab(name, icon_path):
    path = "Tabs/Tab" + name
    # The frames go under the icon and label, which they would otherwise cut.
    return obj("Tab" + name, [rect(size=(100, TAB))] + button(path, P["button"]), hover_and_select() + [
        obj("Image", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -2), size=(TAB - 24, TAB - 24)),
                      icon(icon_path)]),
        obj("Text", [rect((0, 0), (1, 0), (0.5, 0), (0, 1), (0, 24)),
                     text(name, "small", "text", "MiddleCenter", wrap=False)]),
    ])


def tabs():
    items = [tab(kind, theme.TOWER_ICON_PATH % (kind + "1")) for kind in KINDS]
    items.append(tab(ATOM, theme.ICON_PATH % "atom"))
    return obj("Tabs", [
        rect((0, 1), (1, 1), (0.5, 1), (0, -(M + TOP + GAP)), (-2 * M, TAB)),
        {"class": "HorizontalLayoutGroup", "spacing": GAP, "childControlWidth": True,
         "childControlHeight": True, "childForceExpandWidth": True,
         "childForceExpandHeight": True},
    ], items)


# -------------------------------------------------------------------- pages


def cell():
    """One catalogue item: its level ("TextAlt"), effect ("Text") and price
    ("TextAlt2"); "OwnedBack" shows once bought, "DisableHighlight" (with its
    lock) while an earlier level is still to be bought."""
    path = "Pages/Page/Line/Cells/Cell"
    return obj("Cell", [rect(size=(100, 60))] + button(path, P["button"]), [
        obj("OwnedBack", [stretch(), image(P["accept"], "button", raycast=False)], active=False),
    ] + hover_and_select() + [
        obj("TextAlt", [rect((0, 0.68), (1, 1), (0.5, 0.5), (0, -2), (-8, 0)),
                        text("Level 1", "small", "text_dim", "MiddleCenter")]),
        obj("Text", [rect((0, 0.3), (1, 0.72), (0.5, 0.5), (0, 0), (-8, 0)),
                     text("", "body", "text", "MiddleCenter", wrap=False)]),
        obj("TextAlt2", [rect((0, 0), (1, 0.32), (0.5, 0.5), (0, 2), (-8, 0)),
                         text("", "small", "gold", "MiddleCenter", wrap=False)]),
        # Left of a centred price of up to four digits.
        obj("Image", [rect((0.5, 0.16), pivot=(1, 0.5), pos=(-27, 2), size=(PRICE_ICON, PRICE_ICON)),
                      icon(theme.ICON_PATH % "gear")]),
        obj("DisableHighlight", [stretch(), image(P["locked"], "button_disabled", raycast=False)], [
            obj("Lock", [rect((1, 1), pivot=(1, 1), pos=(-4, -4), size=(22, 22)),
                         icon(theme.ICON_PATH % "lock")]),
        ], active=False),
    ])


def line():
    """One row of a page: the line's name and progress, then its cells."""
    return obj("Line", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, -GAP))], [
        obj("Label", [rect((0, 0.4), (LABEL_SHARE, 1), (0.5, 0.5), (-GAP / 2, 0), (-GAP, 0)),
                      text("", "body", "text", "LowerLeft")]),
        obj("LabelAlt", [rect((0, 0), (LABEL_SHARE, 0.4), (0.5, 0.5), (-GAP / 2, 0), (-GAP, 0)),
                         text("", "small", "text_dim", "UpperLeft")]),
        obj("Cells", [rect((LABEL_SHARE, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                      {"class": "HorizontalLayoutGroup", "spacing": GAP,
                       "childControlWidth": True, "childControlHeight": True,
                       "childForceExpandWidth": True, "childForceExpandHeight": True}],
            [cell()]),
    ])


def pages():
    top = M + TOP + GAP + TAB + GAP
    bottom = M + INFO + GAP
    return obj("Pages", [band(top, bottom, M, M)], [obj("Page", [stretch()], [line()])])


# ------------------------------------------------------------------ details


def info_panel():
    bw, bh = S["buy_button"]
    buy = "Info/ButtonBuy"
    left = M
    right = bw + 2 * GAP + M
    return obj("Info", [
        rect((0, 0), (1, 0), (0.5, 0), (0, M), (-2 * M, INFO)),
        image(P["panel"], "panel", raycast=False),
    ], [
        obj("Name", [rect((0, 1), (1, 1), (0, 1), (left, -6), (-(left + right), 34)),
                     text("", "title", "text", "MiddleLeft")]),
        obj("Effect", [rect((0, 1), (1, 1), (0, 1), (left, -40), (-(left + right), 40)),
                       text("", "small", "text_dim", "UpperLeft")]),
        obj("State", [rect((0, 0), (1, 0), (0, 0), (left, 28), (-(left + right), 24)),
                      text("", "body", "gold", "MiddleLeft")]),
        obj("Message", [rect((0, 0), (1, 0), (0, 0), (left, 6), (-(left + right), 22)),
                        text("", "small", "accept", "MiddleLeft")], active=False),
        obj("Refusal", [rect((0, 0), (1, 0), (0, 0), (left, 6), (-(left + right), 22)),
                        text("", "small", "danger", "MiddleLeft")], active=False),
        obj("ButtonBuy", [rect((1, 0.5), pivot=(1, 0.5), pos=(-(GAP + M), 0), size=(bw, bh))] +
            button(buy, P["accept"]), [
            obj("Image", [rect((0, 0.5), pivot=(0, 0.5), pos=(GAP, 0), size=(ICON, ICON)),
                          icon(theme.ICON_PATH % "gear")]),
            obj("TextAlt", [band(4, bh / 2, left=ICON + 2 * GAP, right=GAP),
                            text("Buy", "body", "text", "MiddleLeft")]),
            obj("Text", [band(bh / 2, 4, left=ICON + 2 * GAP, right=GAP),
                         text("", "body", "gold", "MiddleLeft", wrap=False)]),
            obj("DisableHighlight", [stretch(), image(P["locked"], "button_disabled",
                                                      raycast=False)], active=False),
            obj("HoverHighlight", [stretch(), image(P["button_hover"], "highlight", raycast=False)],
                active=False),
        ]),
    ])


# ----------------------------------------------------------------- template


def template():
    tab_refs = [{"rootObj": {"ref": "Tabs/Tab" + name}} for name in KINDS + [ATOM]]
    return {
        "name": "UpgradeScreen",
        "layer": 5,
        "components": [
            {"class": "RectTransform"},
            {"class": "Canvas", "sortingOrder": theme.SORTING["screen"]},
            {"class": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
             "referenceResolution": list(theme.REFERENCE), "matchWidthOrHeight": 0.5},
            image(P["screen"], raycast=False),
            {"class": "UIUpgradeScreen",
             "tabList": tab_refs,
             "pageObj": {"ref": "Pages/Page"},
             "lbCoins": {"ref": "TopBar/Coins/Text"},
             "lbInfoName": {"ref": "Info/Name"},
             "lbInfoEffect": {"ref": "Info/Effect"},
             "lbInfoState": {"ref": "Info/State"},
             "lbMessage": {"ref": "Info/Message"},
             "lbRefusal": {"ref": "Info/Refusal"},
             "butBuy": {"rootObj": {"ref": "Info/ButtonBuy"}},
             "butBackObj": {"ref": "TopBar/ButtonBack"}},
            # The kinds the campaign opens late show their tabs as it does.
            {"class": "CheckBtnTutorial",
             "btnLaser": {"ref": "Tabs/TabLaser"},
             "btnBomb": {"ref": "Tabs/TabBomb"},
             "btnSunray": {"ref": "Tabs/TabSunray"},
             "btnBeam": {"ref": "Tabs/TabBeam"}},
            # Reaching this screen counts as the tutorial's end.
            {"class": "UnlockShopBtn", "NumUnlock": 1},
        ],
        "children": [title_bar(), tabs(), pages(), info_panel(),
                     obj("EventSystem", [{"class": "EventSystem"}])],
    }


def main():
    header = ("// Written by tools/ui/make_upgrade_screen.py from tools/ui/theme.py; "
              "edit those, not this file.\n")
    out_text = header + json.dumps(template(), indent=1) + "\n"
    with open(OUT, "w", encoding="utf-8") as out:
        out.write(out_text)
    print(os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
