"""The battle interface's look in one place: palette, sizes and sprite names.

The art script (make_ui_art.py) draws its sprites in these colours, and the
layout scripts that write the interface templates under assets/ui/ take every
colour, size and sprite from here, so a change of look is a change of this
file and a rerun of the scripts. Sizes are pixels at the reference
resolution (REFERENCE); touch targets are at least TOUCH_MIN across.
"""

REFERENCE = (1280, 720)        # landscape reference resolution of the scalers
REFERENCE_TALL = (720, 1280)   # a tall phone screen
TOUCH_MIN = 44                 # smallest side of anything the player taps

# Colours as RGBA in 0..1.
PALETTE = {
    "panel": (0.10, 0.13, 0.19, 0.92),      # panel body
    "panel_edge": (0.55, 0.66, 0.82, 1.0),  # panel border
    "button": (0.20, 0.46, 0.78, 1.0),      # primary button
    "button_hover": (0.28, 0.56, 0.90, 1.0),
    "button_pressed": (0.14, 0.34, 0.60, 1.0),
    "button_disabled": (0.32, 0.35, 0.40, 1.0),
    "accept": (0.25, 0.68, 0.35, 1.0),      # build, upgrade, next wave
    "danger": (0.82, 0.30, 0.24, 1.0),      # sell, lose life
    "gold": (0.98, 0.80, 0.25, 1.0),        # money
    "text": (1.0, 1.0, 1.0, 1.0),
    "text_dim": (0.78, 0.82, 0.90, 1.0),
    "text_outline": (0.02, 0.03, 0.06, 0.9),
    "hp": (0.30, 0.85, 0.35, 1.0),
    "shield": (0.35, 0.70, 1.0, 1.0),
    "bar_back": (0.05, 0.05, 0.08, 0.75),
    "build": (0.98, 0.80, 0.25, 1.0),       # construction progress
    "screen": (0.06, 0.08, 0.12, 1.0),      # behind a full screen of the shell
    "locked": (0.03, 0.04, 0.07, 0.62),     # over an item that cannot be had yet
}

FONT = {"small": 16, "body": 20, "title": 26, "big": 34}
OUTLINE = 1.5     # text outline distance in pixels

SIZES = {
    "margin": 16,        # from the screen edge
    "gap": 10,           # between neighbouring items
    "hud_item": (150, 48),
    "icon": 36,
    "button": (160, 56),
    "round_button": 64,  # next wave, speed, pause
    "build_button": 84,  # a tower kind in the build menu
    "panel_width": 320,
    "bar": (56, 8),      # health bar over a unit
    "top_bar": 64,       # a shell screen's title bar
    "tab": 72,           # a row of tabs
    "info_panel": 136,   # the details of the chosen item, under the upgrade cells
    "back_button": (150, 52),
    "buy_button": (170, 64),
    "coins_chip": (190, 48),
}
# Share of a row's width its label takes on the upgrade screen; the cells
# share the rest, so they narrow on a tall screen rather than overflow.
ROW_LABEL_SHARE = 0.18

# Sprite paths under the asset folder (assets/ui/sprites/...), with the slice
# border (left, bottom, right, top, in sprite pixels) of 9-sliced ones.
SPRITES = {
    "panel": ("ui/sprites/panel.png", (24, 24, 24, 24)),
    "button": ("ui/sprites/button.png", (20, 20, 20, 20)),
    "button_hover": ("ui/sprites/button_hover.png", (20, 20, 20, 20)),
    "button_pressed": ("ui/sprites/button_pressed.png", (20, 20, 20, 20)),
    "button_disabled": ("ui/sprites/button_disabled.png", (20, 20, 20, 20)),
    "round": ("ui/sprites/round.png", None),
    "highlight": ("ui/sprites/highlight.png", (20, 20, 20, 20)),
    "tooltip": ("ui/sprites/tooltip.png", (16, 16, 16, 16)),
    "bar_back": ("ui/sprites/bar_back.png", (4, 4, 4, 4)),
    "bar_fill": ("ui/sprites/bar_fill.png", (4, 4, 4, 4)),
    "slider_knob": ("ui/sprites/slider_knob.png", None),
    "reticle": ("ui/sprites/reticle.png", None),
}

# Icons (square, 128 px, transparent background) under assets/ui/icons/.
ICONS = ["life", "wave", "timer", "credits", "cores", "energy", "speed", "speed_on", "pause",
         "play", "menu", "perk", "sell", "upgrade", "fps", "close", "rotate", "target",
         "gear", "lock", "check", "back", "atom"]
ICON_PATH = "ui/icons/%s.png"
# Tower and creep icons rendered from the models by the game itself.
TOWER_ICON_PATH = "ui/icons/towers/%s.png"   # % "GunJet1"
CREEP_ICON_PATH = "ui/icons/creeps/%s.png"   # % "Runner"

# Canvas drawing order: the tower panel and build menu above the HUD, whose
# first children are the health bars and floating texts, so those never
# cover a panel.
SORTING = {"hud": 10, "panels": 11, "screen": 0}
