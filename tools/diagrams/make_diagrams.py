#!/usr/bin/env python3
"""Draws the architecture page's two pictures as SVG: the layers, and one
frame of the engine. The text here is the source; the SVGs under
docs/architecture/ are generated from it and committed.

    python3 tools/diagrams/make_diagrams.py
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "docs", "architecture")

FONT = 'font-family="DejaVu Sans, sans-serif"'


def box(x, y, w, h, title, lines=(), fill="#eef3fb"):
    parts = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="{fill}" '
             f'stroke="#35507a" stroke-width="1.5"/>',
             f'<text x="{x + w / 2}" y="{y + 20}" text-anchor="middle" font-size="14" '
             f'font-weight="bold" {FONT}>{escape(title)}</text>']
    for i, line in enumerate(lines):
        parts.append(f'<text x="{x + w / 2}" y="{y + 38 + 15 * i}" text-anchor="middle" '
                     f'font-size="11" {FONT}>{escape(line)}</text>')
    return "\n".join(parts)


def arrow(x1, y1, x2, y2):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="#35507a" '
            f'stroke-width="1.5" marker-end="url(#head)"/>')


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n'
            '<defs><marker id="head" markerWidth="10" markerHeight="8" refX="9" refY="4" '
            'orient="auto"><path d="M0,0 L10,4 L0,8 z" fill="#35507a"/></marker></defs>\n'
            f'<rect width="{width}" height="{height}" fill="white"/>\n{body}\n</svg>\n')


# The layers, top to bottom; an arrow reads "includes". Keep in step with the
# layer table in the README, which scripts/check-layers.py checks.
LAYERS = [
    ("app", ["main(): command line, window, headless runner, scenario report"]),
    ("ui · shell · account", ["battle screen, game shell and meta-game, player account",
                              "(to come)"]),
    ("gameplay: battle + combat", ["battle control and hub, paths, creeps, waves, placement,",
                                   "towers, databases; units, attacks, shots (one layer)"]),
    ("framework · toolkit", ["app framework (events, log); publisher toolkit (sdk)"]),
    ("platform (engine)", ["math < core < host, input, runtime < scene < physics, data",
                           "< mesh, store, audio < ui < render < anim < window < loop"]),
]


def layers():
    width, x, w, h, gap = 620, 60, 500, 62, 26
    body = []
    for i, (title, lines) in enumerate(LAYERS):
        y = 20 + i * (h + gap)
        body.append(box(x, y, w, h, title, lines))
        if i + 1 < len(LAYERS):
            body.append(arrow(x + w / 2, y + h, x + w / 2, y + h + gap - 2))
    height = 20 + len(LAYERS) * (h + gap)
    return svg(width, height, "\n".join(body))


# One Engine::Step, in order.
FRAME = [
    ("1 clock", "real time (capped 1/3 s) x timeScale"),
    ("2 input", "touches get their phases"),
    ("3 Start", "behaviours not started yet"),
    ("4 fixed steps", "while a fixed step fits: FixedUpdate, trigger contacts, step routines"),
    ("5 Start, Update", "behaviours made since 3; then Update"),
    ("6 routines", "next frame, elapsed time"),
    ("7 LateUpdate", ""),
    ("8 loads, destroys", "scene loads finish; queued destroys"),
    ("9 render", "when there is a window; then end-of-frame routines"),
]


def frame():
    width, x, w, h, gap = 560, 40, 480, 44, 14
    body = []
    for i, (title, line) in enumerate(FRAME):
        y = 20 + i * (h + gap)
        fill = "#fdf3e4" if title.startswith("4") else "#eef3fb"
        body.append(box(x, y, w, h, title, [line] if line else [], fill))
        if i + 1 < len(FRAME):
            body.append(arrow(x + w / 2, y + h, x + w / 2, y + h + gap - 2))
    height = 20 + len(FRAME) * (h + gap)
    return svg(width, height, "\n".join(body))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in (("layers.svg", layers()), ("frame.svg", frame())):
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
            out.write(text)
        print("wrote", os.path.join("docs", "architecture", name))


if __name__ == "__main__":
    main()
