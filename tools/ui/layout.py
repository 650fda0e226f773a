"""Building blocks of the interface templates, shared by the scripts that
write them (make_tower_panels.py, make_upgrade_screen.py): the JSON of a
rectangle, an image, a label and an object, with colours, fonts and sprites
from theme.py.
"""

import theme


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"class": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max if anchor_max is not None else anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def image(color, sprite=None, raycast=True):
    """An image of a colour (RGBA), on a sprite of theme.SPRITES when named."""
    comp = {"class": "Image", "color": list(color)}
    if sprite is not None:
        path, border = theme.SPRITES[sprite]
        comp["sprite"] = path
        if border is not None:
            comp["type"] = "Sliced"
            comp["border"] = list(border)
    if not raycast:
        comp["raycastTarget"] = False
    return comp


def text(value, size, color="text", align="MiddleCenter", wrap=True):
    """A label at a size of theme.FONT in a colour of theme.PALETTE; `wrap`
    False lets one line run past its rectangle rather than break."""
    comp = {"class": "Text", "text": value, "fontSize": theme.FONT[size], "alignment": align,
            "color": list(theme.PALETTE[color]), "raycastTarget": False}
    if not wrap:
        comp["horizontalOverflow"] = "Overflow"
    return comp


def obj(name, components, children=None, active=True):
    node = {"name": name, "components": components, "children": children or []}
    if not active:
        node["active"] = False
    return node
