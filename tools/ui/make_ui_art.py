#!/usr/bin/env python3
"""Draws the battle interface's sprites and icons as PNG under assets/.

    python3 tools/ui/make_ui_art.py [--sheet docs/ui/art.png]

Every sprite of theme.SPRITES and every icon of theme.ICONS is drawn here
from shapes, in theme.PALETTE's colours, with the standard library only, so a
rerun writes the same bytes. Shapes are signed distance functions (negative
inside, in pixels): union, outline, bevel and drop shadow are then a matter
of comparing distances, and edges are smoothed by drawing at SS times the
size and averaging down. Also writes a contact sheet (docs/ui/art.png) that
shows each sprite raw and 9-sliced at the sizes the layouts use, over a
stand-in for the battlefield.
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
import theme  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SS = 3  # samples per pixel along each axis
FAR = 1e4  # distance given to samples a shape's bounding box rules out

# ---------------------------------------------------------------- PNG output


def write_png(path, width, height, rgba):
    """rgba: bytes-like, width * height * 4, top row first."""
    rows = bytearray()
    stride = width * 4
    for y in range(height):
        rows.append(0)
        rows.extend(rgba[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


# ------------------------------------------------------- colours and helpers


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def lighten(c, t):
    return mix(c[:3], (1.0, 1.0, 1.0), t) + tuple(c[3:])


def darken(c, t):
    return mix(c[:3], (0.0, 0.0, 0.0), t) + tuple(c[3:])


def rgb(c):
    return tuple(c[:3])


def grey(c):
    y = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return (y, y, y) + tuple(c[3:])


P = theme.PALETTE
OUTLINE = rgb(P["text_outline"])

# ------------------------------------------------------------------ shapes
#
# A shape is (bounds, fn): bounds (x0, y0, x1, y1) in pixels, y down, and
# fn(x, y) the signed distance in pixels. Bounds only speed things up: a
# sample well outside them is FAR.


def rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def fn(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(qx, qy), 0.0) - r

    return (x0, y0, x1, y1), fn


def circle(cx, cy, r):
    def fn(x, y):
        return math.sqrt((x - cx) ** 2 + (y - cy) ** 2) - r

    return (cx - r, cy - r, cx + r, cy + r), fn


def ring(cx, cy, r, width):
    def fn(x, y):
        return abs(math.sqrt((x - cx) ** 2 + (y - cy) ** 2) - r) - width / 2

    e = r + width / 2
    return (cx - e, cy - e, cx + e, cy + e), fn


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def fn(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        px, py = x - ax - dx * t, y - ay - dy * t
        return math.sqrt(px * px + py * py) - r

    return (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), fn


def polygon(points, r=0.0):
    """A polygon, its corners rounded by r (the points are the shape before rounding)."""
    n = len(points)
    edges = []
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        edges.append((ax, ay, bx - ax, by - ay, (bx - ax) ** 2 + (by - ay) ** 2))

    def fn(x, y):
        best = FAR * FAR
        inside = False
        for ax, ay, ex, ey, ll in edges:
            wx, wy = x - ax, y - ay
            t = clamp((wx * ex + wy * ey) / ll) if ll > 0 else 0.0
            px, py = wx - ex * t, wy - ey * t
            d = px * px + py * py
            if d < best:
                best = d
            # Even-odd crossing test along +x.
            if (ay > y) != (ay + ey > y):
                if x < ax + ex * (y - ay) / ey:
                    inside = not inside
        d = math.sqrt(best)
        return (-d if inside else d) - r

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r), fn


def arc(cx, cy, radius, width, a0, a1):
    """A stroke along a circle from angle a0 to a1 (degrees, y down, clockwise), round ends."""
    r0, r1 = math.radians(a0), math.radians(a1)
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (r0, r1)]
    span = (r1 - r0) % (2 * math.pi)

    def fn(x, y):
        a = (math.atan2(y - cy, x - cx) - r0) % (2 * math.pi)
        if a <= span:
            return abs(math.sqrt((x - cx) ** 2 + (y - cy) ** 2) - radius) - width / 2
        return min(math.sqrt((x - ex) ** 2 + (y - ey) ** 2) for ex, ey in ends) - width / 2

    e = radius + width / 2
    return (cx - e, cy - e, cx + e, cy + e), fn


def star(cx, cy, outer, inner, points=5, r=0.0, turn=-90.0):
    pts = []
    for i in range(points * 2):
        rad = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return polygon(pts, r)


def union(*shapes):
    bounds = (min(s[0][0] for s in shapes), min(s[0][1] for s in shapes),
              max(s[0][2] for s in shapes), max(s[0][3] for s in shapes))
    fns = [s[1] for s in shapes]
    return bounds, lambda x, y: min(f(x, y) for f in fns)


def subtract(shape, cut):
    f, g = shape[1], cut[1]
    return shape[0], lambda x, y: max(f(x, y), -g(x, y))


def intersect(shape, other):
    f, g = shape[1], other[1]
    return shape[0], lambda x, y: max(f(x, y), g(x, y))


# ------------------------------------------------------------------ canvas


class Canvas:
    """Premultiplied RGBA samples at SS per pixel; layers composite over."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.sw, self.sh = width * SS, height * SS
        n = self.sw * self.sh
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n

    def field(self, shape, margin=24):
        """The shape's distance at every sample (pixels), FAR outside its padded bounds."""
        (x0, y0, x1, y1), fn = shape
        out = [FAR] * (self.sw * self.sh)
        sx0 = max(0, int((x0 - margin) * SS))
        sy0 = max(0, int((y0 - margin) * SS))
        sx1 = min(self.sw, int(math.ceil((x1 + margin) * SS)))
        sy1 = min(self.sh, int(math.ceil((y1 + margin) * SS)))
        inv = 1.0 / SS
        for sy in range(sy0, sy1):
            y = (sy + 0.5) * inv
            row = sy * self.sw
            for sx in range(sx0, sx1):
                out[row + sx] = fn((sx + 0.5) * inv, y)
        return out

    def paint(self, coverage, colour):
        """coverage: per-sample 0..1 list (or None entries skipped); colour: RGBA
        tuple or a function of (x, y) in pixels returning one."""
        inv = 1.0 / SS
        const = not callable(colour)
        if const:
            cr, cg, cb, ca = colour
        r, g, b, a = self.r, self.g, self.b, self.a
        sw = self.sw
        for i, c in enumerate(coverage):
            if c <= 0.0:
                continue
            if not const:
                cr, cg, cb, ca = colour(((i % sw) + 0.5) * inv, ((i // sw) + 0.5) * inv)
            k = c * ca
            keep = 1.0 - k
            r[i] = cr * k + r[i] * keep
            g[i] = cg * k + g[i] * keep
            b[i] = cb * k + b[i] * keep
            a[i] = k + a[i] * keep

    def pixels(self):
        """Averages the samples down to straight-alpha 8-bit RGBA bytes."""
        out = bytearray(self.w * self.h * 4)
        n = SS * SS
        for y in range(self.h):
            for x in range(self.w):
                sr = sg = sb = sa = 0.0
                for j in range(SS):
                    base = (y * SS + j) * self.sw + x * SS
                    for i in range(base, base + SS):
                        sr += self.r[i]
                        sg += self.g[i]
                        sb += self.b[i]
                        sa += self.a[i]
                o = (y * self.w + x) * 4
                if sa > 0:
                    out[o] = int(round(clamp(sr / sa) * 255))
                    out[o + 1] = int(round(clamp(sg / sa) * 255))
                    out[o + 2] = int(round(clamp(sb / sa) * 255))
                out[o + 3] = int(round(clamp(sa / n) * 255))
        return out


def fill(d, grow=0.0):
    """Coverage of the region d < grow, smoothed over one sample."""
    s = SS
    return [clamp(0.5 - (v - grow) * s) for v in d]


def soft(d, grow, blur):
    """Coverage fading over `blur` pixels around d = grow: shadows and glows."""
    return [1.0 - smoothstep(-blur, blur, v - grow) if v - grow < blur else 0.0 for v in d]


def shifted(canvas, d, dx, dy):
    """The field moved by (dx, dy) pixels, whole samples."""
    ox, oy = int(round(dx * SS)), int(round(dy * SS))
    sw, sh = canvas.sw, canvas.sh
    out = [FAR] * (sw * sh)
    for sy in range(sh):
        ty = sy - oy
        if ty < 0 or ty >= sh:
            continue
        src = ty * sw
        dst = sy * sw
        for sx in range(sw):
            tx = sx - ox
            if 0 <= tx < sw:
                out[dst + sx] = d[src + tx]
    return out


def combine(*fields):
    return [min(vs) for vs in zip(*fields)]


def vgradient(top, bottom, y0, y1):
    """A colour function blending top to bottom between y0 and y1 (pixels)."""
    span = max(1e-6, y1 - y0)

    def colour(x, y):
        t = clamp((y - y0) / span)
        return mix(top, bottom, t)

    return colour


def with_alpha(c, a):
    return tuple(c[:3]) + (a,)


# ------------------------------------------------------------------- icons
#
# An icon is a list of parts (shape, colour) drawn in order over one dark
# outline and drop shadow around them all, then a gloss on the top half, and
# optional details (shape, colour) drawn last without an outline.

ICON = 128
STROKE = 5.0  # outline width of an icon, pixels at 128


def heart():
    cl, cr, r, tip = (44.0, 48.0), (84.0, 48.0), 26.0, (64.0, 112.0)
    pts = []
    for (cx, cy), side in ((cl, -1), (cr, 1)):
        dx, dy = tip[0] - cx, tip[1] - cy
        dist = math.hypot(dx, dy)
        base = math.atan2(dy, dx)
        a = base - side * math.acos(r / dist)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    body = polygon([pts[0], (64.0, 50.0), pts[1], tip], 0.0)
    return union(circle(*cl, r), circle(*cr, r), body)


def flag_cloth():
    top, bottom = [], []
    for i in range(17):
        t = i / 16
        x = 38 + t * 72
        wave = 7 * math.sin(t * math.pi * 2)
        top.append((x, 24 + wave + t * 4))
        bottom.append((x, 72 + wave + t * 4))
    return polygon(top + bottom[::-1], 2.0)


def chevrons(x):
    return [polygon([(x, 30), (x + 20, 30), (x + 44, 64), (x + 20, 98), (x, 98), (x + 24, 64)], 3.0),
            polygon([(x + 32, 30), (x + 52, 30), (x + 76, 64), (x + 52, 98), (x + 32, 98),
                     (x + 56, 64)], 3.0)]


def arrow_head(cx, cy, radius, angle, direction, size):
    """A triangle at angle (degrees) on a circle, pointing along it (direction +1 clockwise)."""
    a = math.radians(angle)
    px, py = cx + radius * math.cos(a), cy + radius * math.sin(a)
    tx, ty = -math.sin(a) * direction, math.cos(a) * direction  # tangent
    nx, ny = math.cos(a), math.sin(a)
    return polygon([(px + tx * size * 1.1, py + ty * size * 1.1),
                    (px + nx * size - tx * size * 0.2, py + ny * size - ty * size * 0.2),
                    (px - nx * size - tx * size * 0.2, py - ny * size - ty * size * 0.2)], 2.0)


def coin_parts(cx, cy, r):
    gold = P["gold"]
    rim = circle(cx, cy, r)
    face = circle(cx, cy, r * 0.74)
    s = r * 0.34
    mark = polygon([(cx, cy - s * 1.25), (cx + s, cy), (cx, cy + s * 1.25), (cx - s, cy)], 1.5)
    parts = [(rim, (darken(gold, 0.05), darken(gold, 0.38)))]
    details = [(face, (darken(gold, 0.25), lighten(gold, 0.25))),
               (mark, (lighten(gold, 0.55), darken(gold, 0.10)))]
    return parts, details


def icon_specs():
    """name -> dict(parts=[(shape, (top, bottom))], details=[...], glow=colour or None)."""
    white = (0.97, 0.98, 1.0)
    red = (0.93, 0.24, 0.30)
    green = rgb(P["accept"])
    gold = rgb(P["gold"])
    blue = (0.40, 0.72, 1.0)
    specs = {}

    def grad(c, up=0.30, down=0.30):
        return (lighten(c, up), darken(c, down))

    specs["life"] = dict(parts=[(heart(), grad(red, 0.25, 0.30))])
    specs["wave"] = dict(parts=[(rrect(24, 12, 36, 118, 5), grad((0.80, 0.82, 0.88))),
                                (flag_cloth(), grad((0.96, 0.42, 0.22)))],
                         details=[(circle(30, 14, 8), grad(gold, 0.4, 0.2))])
    glass = polygon([(40, 28), (88, 28), (88, 36), (68, 62), (68, 66), (88, 92), (88, 100),
                     (40, 100), (40, 92), (60, 66), (60, 62), (40, 36)], 4.0)
    wood = (0.80, 0.52, 0.28)
    specs["timer"] = dict(
        parts=[(glass, grad((0.78, 0.90, 1.0), 0.3, 0.15)),
               (rrect(28, 12, 100, 28, 6), grad(wood)), (rrect(28, 100, 100, 116, 6), grad(wood))],
        details=[(polygon([(48, 38), (80, 38), (64, 58)], 2.0), grad(gold, 0.2, 0.2)),
                 (polygon([(64, 76), (84, 96), (44, 96)], 2.0), grad(gold, 0.2, 0.2)),
                 (rrect(62, 60, 66, 80, 2), grad(gold))])
    coin, coin_details = coin_parts(64, 64, 48)
    specs["credits"] = dict(parts=coin, details=coin_details)
    violet = (0.72, 0.42, 1.0)
    gem = polygon([(22, 46), (42, 20), (86, 20), (106, 46), (64, 112)], 2.0)
    facets = [
        (polygon([(42, 20), (86, 20), (76, 46), (52, 46)]), (lighten(violet, 0.6), lighten(violet, 0.3))),
        (polygon([(22, 46), (42, 20), (52, 46)]), (lighten(violet, 0.25), violet)),
        (polygon([(86, 20), (106, 46), (76, 46)]), (violet, darken(violet, 0.2))),
        (polygon([(22, 46), (52, 46), (64, 112)]), (violet, darken(violet, 0.3))),
        (polygon([(52, 46), (76, 46), (64, 112)]), (lighten(violet, 0.35), darken(violet, 0.1))),
        (polygon([(76, 46), (106, 46), (64, 112)]), (darken(violet, 0.25), darken(violet, 0.5))),
    ]
    specs["cores"] = dict(parts=[(gem, grad(violet))], details=facets, gloss=False)
    bolt = polygon([(76, 8), (28, 72), (58, 72), (46, 120), (100, 50), (70, 50), (88, 8)], 2.5)
    specs["energy"] = dict(parts=[(bolt, ((1.0, 0.97, 0.55), (1.0, 0.70, 0.10)))])
    specs["speed"] = dict(parts=[(c, grad((0.80, 0.84, 0.92), 0.3, 0.25)) for c in chevrons(22)])
    specs["speed_on"] = dict(parts=[(c, ((1.0, 0.95, 0.55), (1.0, 0.62, 0.12))) for c in chevrons(22)],
                             glow=(1.0, 0.80, 0.25, 0.75))
    specs["pause"] = dict(parts=[(rrect(30, 22, 56, 106, 7), grad(white, 0, 0.22)),
                                 (rrect(72, 22, 98, 106, 7), grad(white, 0, 0.22))])
    specs["play"] = dict(parts=[(polygon([(38, 26), (38, 102), (102, 64)], 7.0), grad(green))])
    specs["menu"] = dict(parts=[(rrect(22, y - 8, 106, y + 8, 8), grad(white, 0, 0.22))
                                for y in (34, 64, 94)])
    specs["perk"] = dict(parts=[(star(64, 68, 54, 24, r=4.0), grad(gold, 0.35, 0.30))])
    sell, sell_details = coin_parts(54, 54, 40)
    badge = circle(92, 92, 26)
    down = polygon([(84, 74), (100, 74), (100, 90), (110, 90), (92, 110), (74, 90), (84, 90)], 1.5)
    specs["sell"] = dict(parts=sell + [(badge, grad(rgb(P["danger"]), 0.3, 0.25))],
                         details=sell_details + [(down, grad(white, 0, 0.15))])
    up = polygon([(64, 12), (110, 60), (84, 60), (84, 114), (44, 114), (44, 60), (18, 60)], 4.0)
    specs["upgrade"] = dict(parts=[(up, grad(green, 0.35, 0.25))])
    ticks = [capsule(64, 10, 64, 36, 6), capsule(64, 92, 64, 118, 6),
             capsule(10, 64, 36, 64, 6), capsule(92, 64, 118, 64, 6)]
    specs["fps"] = dict(parts=[(ring(64, 64, 38, 10), grad(white, 0, 0.2))] +
                        [(t, grad(white, 0, 0.2)) for t in ticks] +
                        [(circle(64, 64, 8), grad(red))], gloss=False)
    specs["target"] = dict(parts=[(circle(64, 64, 52), grad(red, 0.2, 0.3))],
                           details=[(ring(64, 64, 35, 12), grad(white, 0, 0.15)),
                                    (circle(64, 64, 13), grad(white, 0, 0.15))])
    specs["close"] = dict(parts=[(capsule(32, 32, 96, 96, 12), grad(red)),
                                 (capsule(96, 32, 32, 96, 12), grad(red))])
    specs["rotate"] = dict(parts=[(arc(64, 64, 38, 14, 200, 330), grad(blue)),
                                  (arrow_head(64, 64, 38, 330, 1, 17), grad(blue)),
                                  (arc(64, 64, 38, 14, 20, 150), grad(blue)),
                                  (arrow_head(64, 64, 38, 150, 1, 17), grad(blue))])
    specs["gear"] = dict(parts=[(cog(64, 64, 30, 52, 15, 8), grad(gold, 0.35, 0.35))])
    steel = (0.74, 0.78, 0.86)
    shackle = union(arc(64, 54, 24, 12, 180, 360), capsule(40, 54, 40, 66, 6),
                    capsule(88, 54, 88, 66, 6))
    specs["lock"] = dict(parts=[(shackle, grad(steel, 0.3, 0.25)),
                                (rrect(28, 60, 100, 116, 12), grad(gold, 0.3, 0.35))],
                         details=[(union(circle(64, 82, 8), rrect(60, 84, 68, 102, 3)),
                                   (darken(gold, 0.65), darken(gold, 0.5)))])
    specs["check"] = dict(parts=[(union(capsule(26, 66, 52, 94, 12), capsule(52, 94, 104, 36, 12)),
                                  grad(green, 0.35, 0.25))])
    back = polygon([(14, 64), (60, 18), (60, 44), (112, 44), (112, 84), (60, 84), (60, 110)], 4.0)
    specs["back"] = dict(parts=[(back, grad(white, 0, 0.22))])
    amber = (1.0, 0.80, 0.20)
    blades = [sector(64, 64, 20, 54, a - 30, a + 30) for a in (-90, 30, 150)]
    specs["atom"] = dict(parts=[(b, grad(amber, 0.3, 0.3)) for b in blades] +
                         [(circle(64, 64, 11), grad(amber, 0.3, 0.3))], gloss=False)
    return specs


def sector(cx, cy, inner, outer, a0, a1, steps=8):
    """A ring's slice between two angles (degrees, y down), corners rounded."""
    outer_arc = [(cx + outer * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                  cy + outer * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
                 for i in range(steps + 1)]
    inner_arc = [(cx + inner * math.cos(math.radians(a1 - (a1 - a0) * i / steps)),
                  cy + inner * math.sin(math.radians(a1 - (a1 - a0) * i / steps)))
                 for i in range(steps + 1)]
    return polygon(outer_arc + inner_arc, 3.0)


def cog(cx, cy, inner, outer, hole, teeth):
    """A cog wheel: a disc with teeth, a hole in the middle."""
    parts = [circle(cx, cy, inner + 4)]
    for k in range(teeth):
        a = 2 * math.pi * k / teeth
        pts = []
        for rad, half in ((inner, 0.26), (outer, 0.17), (outer, -0.17), (inner, -0.26)):
            pts.append((cx + rad * math.cos(a + half), cy + rad * math.sin(a + half)))
        parts.append(polygon(pts, 3.0))
    return subtract(union(*parts), circle(cx, cy, hole))


def gradient_for(pair, bounds):
    top, bottom = pair
    return vgradient(rgb(top) + (1.0,), rgb(bottom) + (1.0,), bounds[1], bounds[3])


def draw_icon(spec):
    c = Canvas(ICON, ICON)
    parts = spec["parts"]
    fields = [c.field(shape) for shape, _ in parts]
    whole = combine(*fields) if len(fields) > 1 else fields[0]
    # Shadow, then the glow of a lit icon, then the outline, then the fills.
    c.paint(soft(shifted(c, whole, 0, 4), STROKE, 3.0), (0.0, 0.0, 0.0, 0.45))
    if spec.get("glow"):
        c.paint(soft(whole, STROKE + 4, 7.0), spec["glow"])
    c.paint(fill(whole, STROKE), OUTLINE + (1.0,))
    for (shape, pair), d in zip(parts, fields):
        c.paint(fill(d), gradient_for(pair, (0, 14, 0, 114)))
    for shape, pair in spec.get("details", []):
        c.paint(fill(c.field(shape, 2)), gradient_for(pair, shape[0]))
    if spec.get("gloss", True):
        # A soft light on the upper half, kept inside the outline.
        light = c.field(circle(64, -40, 100), 0)
        inner = [max(a - 0.0, b) for a, b in zip(whole, light)]
        c.paint(fill(inner, -2.5), (1.0, 1.0, 1.0, 0.22))
    return c


# ----------------------------------------------------------------- sprites


def bevel_button(size, body, disabled=False, pressed=False, hover=False):
    """A raised rounded button: a darker lip below, a lit rim, a gloss on top.
    Pressed buttons lose the lip and sit lower; disabled ones are flat grey."""
    w = h = size
    c = Canvas(w, h)
    lip = 0 if pressed else 5
    drop = 5 - lip  # pressed content moves down by the lip's height
    r = 16
    x0, y0, x1, y1 = 3, 2 + drop, w - 3, h - 4 - lip + drop
    outer = c.field(rrect(x0, y0, x1, y1 + lip, r))
    # Shadow under the whole button.
    c.paint(soft(shifted(c, outer, 0, 2), 0.5, 2.0), (0.0, 0.0, 0.0, 0.25 if pressed else 0.45))
    c.paint(fill(outer), darken(body, 0.45))  # lip and dark edge
    face = c.field(rrect(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.0, r - 1.5))
    top = lighten(body, 0.10 if disabled else 0.28)
    bottom = darken(body, 0.05 if disabled else 0.18)
    if pressed:
        top, bottom = darken(body, 0.10), lighten(body, 0.05)
    c.paint(fill(face), vgradient(top, bottom, y0, y1))
    # A lit rim just inside the top edge, fading downwards.
    rim = [max(a, -(a + 2.0)) for a in face]
    c.paint(fill(rim), vgradient(with_alpha(lighten(body, 0.7), 0.0 if pressed else 0.75),
                                 with_alpha(lighten(body, 0.5), 0.0), y0, y0 + (y1 - y0) * 0.6))
    if not disabled:
        gloss = c.field(rrect(x0 + 5, y0 + 4, x1 - 5, y0 + (y1 - y0) * 0.48, r - 5), 0)
        c.paint(fill(gloss), vgradient((1, 1, 1, 0.34 if hover else 0.24 if not pressed else 0.10),
                                       (1, 1, 1, 0.04), y0, y0 + (y1 - y0) * 0.48))
    if hover:
        c.paint(fill([max(a, -(a + 2.5)) for a in outer]), (1.0, 1.0, 1.0, 0.55))
    return c


def panel():
    c = Canvas(128, 128)
    body = c.field(rrect(4, 3, 124, 122, 18))
    c.paint(soft(shifted(c, body, 0, 3), 0, 2.5), (0, 0, 0, 0.4))
    c.paint(fill(body), P["panel_edge"])
    inner = c.field(rrect(7, 6, 121, 119, 15.5))
    pb = P["panel"]
    c.paint(fill(inner), vgradient(with_alpha(lighten(pb, 0.10), 1.0), with_alpha(darken(pb, 0.25), 1.0), 6, 119))
    # A faint second line inside the border.
    c.paint(fill([max(a, -(a + 1.2)) for a in c.field(rrect(10, 9, 118, 116, 12.5))]),
            vgradient(with_alpha(lighten(P["panel_edge"], 0.3), 0.30), with_alpha(P["panel_edge"], 0.06), 9, 116))
    # The body keeps the palette's translucency; the border stays solid.
    alpha = pb[3]
    for i, v in enumerate(inner):
        if v < 0.5 / SS and v > -FAR:
            k = clamp(0.5 - v * SS)
            f = 1.0 - k * (1.0 - alpha)
            c.r[i] *= f
            c.g[i] *= f
            c.b[i] *= f
            c.a[i] *= f
    return c


def highlight():
    c = Canvas(96, 96)
    d = c.field(rrect(8, 8, 88, 88, 14))
    gold = P["gold"]
    c.paint(soft([abs(v) for v in d], 3.0, 6.0), with_alpha(gold, 0.55))
    c.paint(fill([abs(v) for v in d], 3.5), darken(gold, 0.35))
    c.paint(fill([abs(v) for v in d], 2.0), vgradient(lighten(gold, 0.55), gold, 6, 90))
    return c


def tooltip():
    c = Canvas(64, 64)
    d = c.field(rrect(3, 2, 61, 59, 12))
    c.paint(soft(shifted(c, d, 0, 2), 0, 2.0), (0, 0, 0, 0.45))
    c.paint(fill(d), lighten(P["panel_edge"], 0.1))
    inner = c.field(rrect(5, 4, 59, 57, 10))
    c.paint(fill(inner), vgradient((0.09, 0.11, 0.17, 1.0), (0.04, 0.05, 0.09, 1.0), 4, 57))
    return c


def bar(back):
    c = Canvas(32, 16)
    d = c.field(rrect(0, 0, 32, 16, 4), 2)
    if back:
        c.paint(fill(d), P["bar_back"])
        rim = [max(v, -(v + 1.0)) for v in d]
        c.paint(fill(rim), (0, 0, 0, 0.85))
    else:
        # Near white so an Image colour tints it (health, shield, building).
        c.paint(fill(d), vgradient((1, 1, 1, 1), (0.70, 0.72, 0.76, 1), 0, 16))
        gloss = c.field(rrect(1.5, 1.5, 30.5, 7, 2.5), 0)
        c.paint(fill(gloss), (1, 1, 1, 0.5))
        c.paint(fill([max(v, -(v + 1.0)) for v in d]), (0, 0, 0, 0.25))
    return c


def round_button():
    c = Canvas(128, 128)
    body = P["button"]
    outer = c.field(circle(64, 66, 58))
    c.paint(soft(shifted(c, outer, 0, 3), 0, 3.0), (0, 0, 0, 0.45))
    c.paint(fill(outer), darken(body, 0.45))
    face = c.field(circle(64, 62, 55))
    c.paint(fill(face), vgradient(lighten(body, 0.30), darken(body, 0.18), 8, 118))
    rim = [max(a, -(a + 2.5)) for a in face]
    c.paint(fill(rim), vgradient(with_alpha(lighten(body, 0.7), 0.8), with_alpha(body, 0.0), 8, 70))
    gloss = c.field(intersect(circle(64, 62, 49), circle(64, -30, 86)), 0)
    c.paint(fill(gloss), vgradient((1, 1, 1, 0.32), (1, 1, 1, 0.04), 12, 56))
    return c


def slider_knob():
    c = Canvas(64, 64)
    d = c.field(circle(32, 33, 27))
    c.paint(soft(shifted(c, d, 0, 2), 0, 2.5), (0, 0, 0, 0.5))
    c.paint(fill(d), darken(P["button"], 0.5))
    face = c.field(circle(32, 31, 24.5))
    c.paint(fill(face), vgradient((1, 1, 1, 1), (0.72, 0.78, 0.88, 1), 6, 56))
    c.paint(fill(c.field(circle(32, 31, 9))), vgradient(darken(P["button"], 0.1), lighten(P["button"], 0.3), 22, 40))
    return c


def reticle():
    c = Canvas(128, 128)
    parts = [arc(64, 64, 44, 6, a, a + 60) for a in (15, 105, 195, 285)]
    parts += [capsule(64, 6, 64, 30, 3), capsule(64, 98, 64, 122, 3),
              capsule(6, 64, 30, 64, 3), capsule(98, 64, 122, 64, 3), circle(64, 64, 5)]
    fields = [c.field(p, 8) for p in parts]
    whole = combine(*fields)
    c.paint(fill(whole, 3.0), (0, 0, 0, 0.75))
    c.paint(fill(whole), (1, 1, 1, 1))
    c.paint(fill(fields[-1]), (0.95, 0.30, 0.25, 1))
    return c


def sprites():
    b = P["button"]
    return {
        "panel": panel(),
        "button": bevel_button(96, b),
        "button_hover": bevel_button(96, P["button_hover"], hover=True),
        "button_pressed": bevel_button(96, P["button_pressed"], pressed=True),
        "button_disabled": bevel_button(96, P["button_disabled"], disabled=True),
        "round": round_button(),
        "highlight": highlight(),
        "tooltip": tooltip(),
        "bar_back": bar(True),
        "bar_fill": bar(False),
        "slider_knob": slider_knob(),
        "reticle": reticle(),
    }


# ------------------------------------------------------------ contact sheet


class Picture:
    """Straight-alpha float RGB pixels for composing the sheet."""

    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def over(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            a = rgba[3]
            for i in range(3):
                p[i] = p[i] * (1 - a) + rgba[i] * a

    def bytes(self):
        out = bytearray()
        for p in self.px:
            out.extend((int(round(clamp(p[0]) * 255)), int(round(clamp(p[1]) * 255)),
                        int(round(clamp(p[2]) * 255)), 255))
        return out


def sample(img, w, h, u, v):
    """Bilinear sample of straight RGBA bytes at pixel coordinates (u, v)."""
    u = clamp(u - 0.5, 0, w - 1)
    v = clamp(v - 0.5, 0, h - 1)
    x0, y0 = int(u), int(v)
    x1, y1 = min(x0 + 1, w - 1), min(y0 + 1, h - 1)
    fx, fy = u - x0, v - y0
    out = [0.0] * 4
    acc_a = 0.0
    for (xx, yy, wt) in ((x0, y0, (1 - fx) * (1 - fy)), (x1, y0, fx * (1 - fy)),
                         (x0, y1, (1 - fx) * fy), (x1, y1, fx * fy)):
        o = (yy * w + xx) * 4
        a = img[o + 3] / 255 * wt
        for i in range(3):
            out[i] += img[o + i] / 255 * a
        acc_a += a
    if acc_a > 0:
        for i in range(3):
            out[i] /= acc_a
    out[3] = acc_a
    return out


def slice_axis(pos, size, lo, hi, src):
    """Maps a destination coordinate to a source one for a 9-sliced axis."""
    if pos < lo:
        return pos
    if pos >= size - hi:
        return src - (size - pos)
    mid = size - lo - hi
    t = (pos - lo) / mid if mid > 0 else 0
    return lo + t * (src - lo - hi)


def blit(pic, img, w, h, x, y, dw, dh, border=None, tint=(1, 1, 1, 1)):
    """Draws an image at (x, y) sized dw x dh; with a border (l, b, r, t) 9-sliced."""
    for j in range(dh):
        for i in range(dw):
            if border:
                l, b, r, t = border
                u = slice_axis(i + 0.5, dw, l, r, w)
                v = slice_axis(j + 0.5, dh, t, b, h)
            else:
                u, v = (i + 0.5) * w / dw, (j + 0.5) * h / dh
            s = sample(img, w, h, u, v)
            pic.over(x + i, y + j, (s[0] * tint[0], s[1] * tint[1], s[2] * tint[2], s[3] * tint[3]))


def battlefield(w, h):
    """A stand-in for the battlefield behind the interface: grass, a path, noise."""
    pic = Picture(w, h)
    for y in range(h):
        for x in range(w):
            n = ((x * 73856093) ^ (y * 19349663)) % 1000 / 1000.0
            tile = ((x // 40) + (y // 40)) % 2
            base = (0.22, 0.36, 0.20) if tile else (0.25, 0.40, 0.22)
            if abs((y - h * 0.55) - 0.25 * (x - w / 2)) < 38:
                base = (0.48, 0.40, 0.30)
            pic.px[y * w + x] = [c * (0.92 + 0.16 * n) for c in base]
    return pic


def contact_sheet(drawn_sprites, drawn_icons, path):
    w, h = 1280, 860
    pic = battlefield(w, h)
    raw = {k: (c.w, c.h, c.pixels()) for k, c in drawn_sprites.items()}
    # Row 1: every sprite as drawn.
    x = 16
    for name in theme.SPRITES:
        sw, sh, px = raw[name]
        scale = 1 if sh <= 64 or name not in ("reticle", "slider_knob") else 0.75
        blit(pic, px, sw, sh, x, 16, int(sw * scale), int(sh * scale))
        x += int(sw * scale) + 10
    # Row 2: sprites 9-sliced at the sizes the layouts use.
    bw, bh = theme.SIZES["button"]
    y = 170
    for i, name in enumerate(("button", "button_hover", "button_pressed", "button_disabled")):
        sw, sh, px = raw[name]
        blit(pic, px, sw, sh, 16 + i * (bw + 14), y, bw, bh, theme.SPRITES[name][1])
    sw, sh, px = raw["panel"]
    blit(pic, px, sw, sh, 16, 250, theme.SIZES["panel_width"], 200, theme.SPRITES["panel"][1])
    sw, sh, px = raw["tooltip"]
    blit(pic, px, sw, sh, 360, 250, 240, 70, theme.SPRITES["tooltip"][1])
    sw, sh, px = raw["highlight"]
    bb = theme.SIZES["build_button"]
    sb, sbh, bpx = raw["button"]
    blit(pic, bpx, sb, sbh, 360, 340, bb, bb, theme.SPRITES["button"][1])
    blit(pic, px, sw, sh, 360 - 6, 340 - 6, bb + 12, bb + 12, theme.SPRITES["highlight"][1])
    rw, rh, rpx = raw["round"]
    rb = theme.SIZES["round_button"]
    blit(pic, rpx, rw, rh, 470, 350, rb, rb)
    iw = theme.SIZES["icon"]
    blit(pic, drawn_icons["speed_on"], ICON, ICON, 470 + (rb - iw) // 2, 350 + (rb - iw) // 2 - 2, iw, iw)
    blit(pic, rpx, rw, rh, 550, 350, rb, rb)
    blit(pic, drawn_icons["pause"], ICON, ICON, 550 + (rb - iw) // 2, 350 + (rb - iw) // 2 - 2, iw, iw)
    # Bars at a unit's size and larger, tinted as the layouts tint them.
    bw2, bh2 = theme.SIZES["bar"]
    bk, fl = raw["bar_back"], raw["bar_fill"]
    for i, (key, fraction) in enumerate((("hp", 0.7), ("shield", 0.45), ("build", 0.9))):
        yy = 250 + i * 22
        blit(pic, bk[2], 32, 16, 640, yy, bw2, bh2, theme.SPRITES["bar_back"][1])
        blit(pic, fl[2], 32, 16, 640, yy, int(bw2 * fraction), bh2, theme.SPRITES["bar_fill"][1], P[key])
        blit(pic, bk[2], 32, 16, 720, yy - 4, 240, 16, theme.SPRITES["bar_back"][1])
        blit(pic, fl[2], 32, 16, 720, yy - 4, int(240 * fraction), 16, theme.SPRITES["bar_fill"][1], P[key])
    kw, kh, kpx = raw["slider_knob"]
    blit(pic, bk[2], 32, 16, 640, 340, 300, 16, theme.SPRITES["bar_back"][1])
    blit(pic, fl[2], 32, 16, 640, 340, 180, 16, theme.SPRITES["bar_fill"][1], P["button_hover"])
    blit(pic, kpx, kw, kh, 640 + 180 - 22, 348 - 22, 44, 44)
    # Icons at full size and at the HUD's size.
    per_row = 12
    for i, name in enumerate(theme.ICONS):
        col, row = i % per_row, i // per_row
        blit(pic, drawn_icons[name], ICON, ICON, 16 + col * 104, 470 + row * 104, 96, 96)
    for i, name in enumerate(theme.ICONS):
        blit(pic, drawn_icons[name], ICON, ICON, 16 + i * 52, 794, iw, iw)
    write_png(path, w, h, pic.bytes())


# -------------------------------------------------------------------- main


def main():
    sheet = os.path.join(ROOT, "docs", "ui", "art.png")
    if "--sheet" in sys.argv:
        sheet = sys.argv[sys.argv.index("--sheet") + 1]
    drawn = sprites()
    missing = set(theme.SPRITES) - set(drawn)
    if missing:
        sys.exit("make_ui_art.py: no drawing for sprites %s" % sorted(missing))
    for name, (path, _) in theme.SPRITES.items():
        c = drawn[name]
        write_png(os.path.join(ASSETS, path), c.w, c.h, c.pixels())
    specs = icon_specs()
    icons = {}
    for name in theme.ICONS:
        if name not in specs:
            sys.exit("make_ui_art.py: no drawing for icon '%s'" % name)
        icons[name] = draw_icon(specs[name]).pixels()
        write_png(os.path.join(ASSETS, theme.ICON_PATH % name), ICON, ICON, icons[name])
    if sheet != "-":
        contact_sheet(drawn, icons, sheet)
    print("make_ui_art.py: %d sprites, %d icons" % (len(theme.SPRITES), len(theme.ICONS)))


if __name__ == "__main__":
    main()
