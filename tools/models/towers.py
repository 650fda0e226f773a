"""The 28 towers: seven kinds, tiers 1..4.

    blender --background --factory-startup --python tools/models/towers.py \
        -- [GunJet1 Beam4 ...]

Every tower stands on the same octagonal stone plinth with a tier-coloured
band and one pip per tier on its front rim, so the set reads as one family
and the tier reads at a glance; the kind shows in the turret's colour and
shape. Tier t scales the turret by S[t] and adds parts.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import Node  # noqa: E402

S = {1: 1.2, 2: 1.32, 3: 1.45, 4: 1.6}
BODY_R = {1: 0.47, 2: 0.52, 3: 0.57, 4: 0.62}


def ring_points(n, r, z, phase=0.0):
    return [(r * math.cos(phase + 2 * math.pi * i / n),
             r * math.sin(phase + 2 * math.pi * i / n), z) for i in range(n)]


def plinth(body, t, accent, extra_h=0.0):
    """The shared stone plinth. Returns the Base node and its top height."""
    b = body.child("Base")
    r = BODY_R[t]
    b.cyl(r, 0.1, (0, 0, 0.05), "StoneDark", seg=8, bevel=0.025,
          rot=(0, 0, 22.5))
    h2 = 0.16 + 0.03 * t + extra_h
    r2 = r - 0.05
    b.cyl(r2, h2, (0, 0, 0.1 + h2 / 2), "Stone", seg=8, bevel=0.03,
          rot=(0, 0, 22.5))
    b.cyl(r2 + 0.014, 0.07, (0, 0, 0.1 + h2 * 0.5), "Tier%d" % t, seg=8,
          bevel=0.01, rot=(0, 0, 22.5))
    top = 0.1 + h2
    # Pips on the top rim, facing the camera: one per tier.
    ap = r2 * math.cos(math.radians(22.5))
    for i in range(t):
        x = (i - (t - 1) / 2) * 0.11
        b.cyl(0.04, 0.04, (x, -(ap - 0.07), top + 0.015), "Tier%d" % t,
              seg=8, bevel=0.008)
    if t >= 3:
        # Buttresses on the diagonals.
        for k in range(4):
            a = math.radians(45 + 90 * k)
            d = r - 0.07
            x, y = d * math.cos(a), d * math.sin(a)
            hh = top + (0.12 if t == 4 else 0.04)
            b.box((0.13, 0.13, hh), (x, y, hh / 2), "StoneLight",
                  bevel=0.025, rot=(0, 0, 45 + 90 * k), taper=(0.7, 0.7))
            if t == 4:
                b.cone(0.06, 0.16, (x, y, hh + 0.07), "Tier4", seg=6)
    if t >= 2:  # a steel trim ring on the top rim
        b.cyl(r2 - 0.02, 0.03, (0, 0, top + 0.005), "Steel", seg=8,
              bevel=0.008, rot=(0, 0, 22.5))
        top += 0.02
    # A pedestal and the collar the turret turns on.
    neck = 0.1 + 0.03 * t
    b.cyl(0.2 * S[t], neck, (0, 0, top + neck / 2), "StoneDark", seg=8,
          r2=0.17 * S[t], bevel=0.02, rot=(0, 0, 22.5))
    top += neck
    b.cyl(0.23 * S[t], 0.05, (0, 0, top + 0.025), "Iron", seg=12,
          bevel=0.012)
    return b, top + 0.05


def finish(body, height):
    body.point("TargetPoint", (0, 0, height * 0.5))
    return body


# ----------------------------------------------------------------- GunJet
def gunjet(t):
    body = Node("Body")
    s = S[t]
    _, z = plinth(body, t, "Gun")
    tur = body.child("Turret", (0, 0, z))
    tur.cyl(0.24 * s, 0.1, (0, 0, z + 0.05), "Iron", seg=10, bevel=0.015)
    hw, hd, hh = 0.36 * s, 0.42 * s, 0.26 * s
    hz = z + 0.1 + hh / 2
    hy = 0.04 + 0.06 * s
    tur.box((hw, hd, hh), (0, hy, hz), "Gun", bevel=0.04,
            taper=(0.85, 0.8))
    tur.box((hw * 0.6, hd * 0.35, 0.04), (0, hy + 0.06, hz + hh / 2 + 0.01),
            "GunDark", bevel=0.012)
    if t >= 2:  # ammo drums on the flanks
        for sx in (-1, 1):
            tur.cyl(0.09 * s, 0.1, (sx * (hw / 2 + 0.05), hy + 0.06, hz - 0.02),
                    "GunDark", seg=10, rot=(0, 90, 0), bevel=0.015)
            tur.cyl(0.05 * s, 0.11, (sx * (hw / 2 + 0.05), hy + 0.06, hz - 0.02),
                    "Hazard", seg=8, rot=(0, 90, 0), bevel=0.01)
    if t >= 3:  # armour cheeks
        for sx in (-1, 1):
            tur.box((0.05, hd * 0.9, hh * 0.9),
                    (sx * (hw / 2 + 0.13), hy - 0.04, hz + 0.02),
                    "Steel", bevel=0.015, taper=(1, 0.8))
    if t == 4:  # sensor dome and antenna
        tur.uvball(0.08, (0.08, 0.16, hz + hh / 2 + 0.03), "Tier4", u=10,
                   v=6, top_only=True)
        tur.cyl(0.012, 0.35, (-0.1, 0.2, hz + hh / 2 + 0.17), "Iron", seg=6,
                bevel=0)
        tur.ball(0.03, (-0.1, 0.2, hz + hh / 2 + 0.35), "Tier4", sub=1)
    bar = tur.child("Barrel", (0, hy - hd / 2 + 0.06, hz))
    py = hy - hd / 2 + 0.02
    bar.box((hw * 0.7, 0.12, hh * 0.75), (0, py, hz), "GunDark", bevel=0.025)
    length = 0.22 + 0.04 * t
    muzzles = []
    if t <= 2:
        for sx in (-1, 1):
            x = sx * 0.075 * s
            bar.cyl(0.032 * s, length, (x, py - length / 2, hz), "Iron",
                    seg=8, rot=(90, 0, 0), bevel=0.008)
            if t == 2:
                bar.cyl(0.045 * s, 0.07, (x, py - length + 0.03, hz),
                        "Steel", seg=8, rot=(90, 0, 0), bevel=0.01)
            muzzles.append((x, py - length, hz))
    elif t == 3:
        for sx in (-1, 1):
            for sz in (-1, 1):
                x, zz = sx * 0.08 * s, hz + sz * 0.055 * s
                bar.cyl(0.028 * s, length, (x, py - length / 2, zz), "Iron",
                        seg=8, rot=(90, 0, 0), bevel=0.008)
                muzzles.append((x, py - length, zz))
        bar.box((0.26 * s, 0.04, 0.05), (0, py - length * 0.55, hz),
                "Steel", bevel=0.01)
    else:
        for sx in (-1, 1):
            cx = sx * 0.12 * s
            bar.cyl(0.085 * s, 0.14, (cx, py - 0.04, hz), "Steel", seg=10,
                    rot=(90, 0, 0), bevel=0.015)
            for k in range(6):
                a = 2 * math.pi * k / 6
                x = cx + 0.045 * s * math.cos(a)
                zz = hz + 0.045 * s * math.sin(a)
                bar.cyl(0.018 * s, length, (x, py - length / 2, zz), "Iron",
                        seg=6, rot=(90, 0, 0), bevel=0)
            for f in (0.45, 0.92):
                bar.cyl(0.075 * s, 0.035, (cx, py - length * f, hz),
                        "Tier4" if f > 0.9 else "GunDark", seg=10,
                        rot=(90, 0, 0), bevel=0.008)
            muzzles.append((cx, py - length, hz))
    for i, m in enumerate(muzzles):
        bar.point("Muzzle%d" % (i + 1), m)
    return finish(body, hz + hh / 2)


# ------------------------------------------------------------------- Slow
def slow(t):
    body = Node("Body")
    s = S[t]
    b, z = plinth(body, t, "Frost")
    if t >= 3:  # frost crystals growing from the plinth
        for k, a in enumerate((120, 200, 340, 30)[: t - 1]):
            r = BODY_R[t] - 0.2
            x, y = r * math.cos(math.radians(a)), r * math.sin(math.radians(a))
            b.cone(0.06, 0.22 + 0.04 * k, (x, y, z + 0.06), "Frost", seg=5,
                   rot=(12, -10 + 7 * k, 0))
    tur = body.child("Turret", (0, 0, z))
    tur.cyl(0.22 * s, 0.1, (0, 0, z + 0.05), "FrostPale", seg=10, bevel=0.02)
    hz = z + 0.1 + 0.25 * s
    # A fork of two pale arms holding the emitter.
    for sx in (-1, 1):
        tur.box((0.07, 0.16 * s, 0.32 * s),
                (sx * 0.2 * s, 0, z + 0.1 + 0.14 * s), "FrostDeep", bevel=0.02,
                taper=(1, 0.6))
        tur.cyl(0.055 * s, 0.06, (sx * 0.2 * s, 0, hz), "White", seg=8,
                rot=(0, 90, 0), bevel=0.01)
    if t == 4:  # a crown of floating shards
        for k in range(5):
            a = 2 * math.pi * k / 5 + 0.3
            tur.cone(0.035, 0.18, (0.3 * math.cos(a), 0.3 * math.sin(a),
                                   hz + 0.32), "FrostPale", seg=4)
    bar = tur.child("Barrel", (0, 0, hz))
    # Crystal lance pointing forward: an elongated octahedron.
    cl = 0.28 + 0.05 * t
    bar.cone(0.11 * s, cl, (0, -0.02 - cl / 2, hz), "Frost", seg=6,
             rot=(90, 0, 0))
    bar.cone(0.09 * s, 0.18 * s, (0, 0.07 * s, hz), "FrostDeep", seg=6,
             rot=(-90, 0, 0))
    coils = t if t < 4 else 3
    for k in range(coils):
        y = -0.06 - k * 0.09
        rr = (0.13 - 0.02 * k) * s
        bar.torus(rr, 0.022 * s, (0, y, hz), "FrostDeep" if k % 2 else
                  "Steel", seg=12, rseg=5, rot=(90, 0, 0))
    if t >= 3:  # two side prongs
        for sx in (-1, 1):
            bar.cone(0.04 * s, 0.22 * s, (sx * 0.14 * s, -0.12, hz),
                     "FrostPale", seg=5, rot=(90, 0, 0))
    if t == 4:
        bar.ball(0.07, (0, -0.02 - cl - 0.04, hz), "FrostPale", sub=1)
    bar.point("Muzzle", (0, -0.02 - cl, hz))
    return finish(body, hz + 0.1)


# ----------------------------------------------------------------- Cannon
def cannon(t):
    body = Node("Body")
    s = S[t]
    _, z = plinth(body, t, "Cannon")
    tur = body.child("Turret", (0, 0, z))
    dr = 0.3 * s
    tur.cyl(dr, 0.08, (0, 0, z + 0.04), "CannonDark", seg=12, bevel=0.02)
    tur.uvball(dr * 0.95, (0, 0.02, z + 0.08), "Cannon", u=12, v=6,
               top_only=True)
    hz = z + 0.08 + dr * 0.45
    if t >= 2:  # rivet ring
        for k in range(8 if t < 4 else 12):
            a = 2 * math.pi * k / (8 if t < 4 else 12)
            tur.ball(0.022, (dr * 0.97 * math.cos(a), dr * 0.97 * math.sin(a)
                             + 0.02, z + 0.09), "Steel", sub=0)
    if t >= 3:  # armour skirt plates
        for k in range(6):
            a = math.radians(30 + 60 * k)
            tur.box((0.2 * s, 0.04, 0.1), ((dr + 0.02) * math.cos(a),
                    (dr + 0.02) * math.sin(a), z + 0.06), "Steel",
                    bevel=0.012, rot=(0, 0, math.degrees(a) + 90))
    # A hatch on the dome; gold trimmed from tier 3.
    tur.cyl(0.08 * s, 0.06, (0.05, 0.1, z + 0.08 + dr * 0.9), "CannonDark"
            if t < 3 else "Tier%d" % t, seg=10, bevel=0.015)
    bar = tur.child("Barrel", (0, -dr * 0.5, hz))
    n = 1 if t <= 2 else 2
    br = (0.085 if n == 1 else 0.075) * s
    length = 0.2 + 0.03 * t
    y0 = -dr * 0.5
    bar.box((0.26 * s if n == 1 else 0.38 * s, 0.12, 0.2 * s),
            (0, y0, hz), "CannonDark", bevel=0.03)
    muzzles = []
    for i in range(n):
        x = 0 if n == 1 else (i - 0.5) * 0.2 * s
        bar.cyl(br, length, (x, y0 - length / 2, hz), "Iron", seg=12,
                rot=(90, 0, 0), r2=br * 0.9, bevel=0.015)
        bar.cyl(br * 1.35, 0.09, (x, y0 - length + 0.02, hz), "Iron",
                seg=12, rot=(90, 0, 0), bevel=0.02)
        bar.cyl(br * 0.8, 0.02, (x, y0 - length - 0.025, hz), "Rubber",
                seg=12, rot=(90, 0, 0), bevel=0)
        if t >= 2:
            bar.cyl(br * 1.15, 0.04, (x, y0 - length * 0.45, hz),
                    "Tier%d" % t if t >= 3 else "Steel", seg=12,
                    rot=(90, 0, 0), bevel=0.01)
        muzzles.append((x, y0 - length - 0.03, hz))
    if n == 1:
        bar.point("Muzzle", muzzles[0])
    else:
        for i, m in enumerate(muzzles):
            bar.point("Muzzle%d" % (i + 1), m)
    return finish(body, hz + 0.1)


# ------------------------------------------------------------------ Laser
def laser(t):
    body = Node("Body")
    s = S[t]
    _, z = plinth(body, t, "Laser")
    tur = body.child("Turret", (0, 0, z))
    tur.cyl(0.22 * s, 0.09, (0, 0, z + 0.045), "LaserDark", seg=10,
            bevel=0.015)
    hz = z + 0.09 + 0.24 * s
    for sx in (-1, 1):  # yoke
        tur.box((0.06, 0.14, 0.3 * s), (sx * 0.19 * s, 0.02, z + 0.07 +
                                         0.15 * s), "LaserDark", bevel=0.02)
    if t == 4:  # a floating crystal above the yoke
        tur.cone(0.07, 0.2, (0, 0.12, hz + 0.32), "LaserLens", seg=6)
        tur.cone(0.07, 0.12, (0, 0.12, hz + 0.16), "LaserLens", seg=6,
                 rot=(180, 0, 0))
    bar = tur.child("Barrel", (0, 0, hz))
    hl = 0.3 + 0.04 * t
    bar.cyl(0.12 * s, hl, (0, 0.02, hz), "Laser", seg=8, rot=(90, 0, 0),
            bevel=0.02, r2=0.1 * s)
    # Lens at the front, crystal core at the back.
    ly = 0.02 - hl / 2
    bar.cyl(0.15 * s, 0.05, (0, ly - 0.02, hz), "Steel", seg=12,
            rot=(90, 0, 0), bevel=0.012)
    bar.cyl(0.12 * s, 0.06, (0, ly - 0.05, hz), "LaserLens", seg=12,
            rot=(90, 0, 0), bevel=0.02)
    bar.cone(0.07 * s, 0.16 * s, (0, 0.02 + hl / 2 + 0.06 * s, hz),
             "LaserLens", seg=6, rot=(-90, 0, 0))
    if t >= 2:  # cooling fins
        for k in range(2 + t):
            y = 0.1 - k * (hl - 0.1) / (2 + t)
            bar.box((0.3 * s, 0.02, 0.03), (0, y, hz + 0.1 * s), "Steel",
                    bevel=0.005)
    if t >= 3:  # focusing rings ahead of the lens
        rings = 1 if t == 3 else 2
        for k in range(rings):
            bar.torus(0.1 * s, 0.018, (0, ly - 0.12 - 0.08 * k, hz),
                      "Tier%d" % t, seg=12, rseg=4, rot=(90, 0, 0))
    if t >= 3:  # side prisms
        for sx in (-1, 1):
            bar.cone(0.045, 0.16, (sx * 0.15 * s, ly + 0.05, hz), "LaserLens",
                     seg=4, rot=(90, 0, 0))
    tip = ly - 0.08 - (0.0 if t < 3 else 0.08 * (1 if t == 3 else 2))
    bar.point("Muzzle", (0, tip, hz))
    return finish(body, hz + 0.12)


# ------------------------------------------------------------------- Bomb
def bomb(t):
    body = Node("Body")
    s = S[t]
    b, z = plinth(body, t, "Bomb")
    tur = body.child("Turret", (0, 0, z))
    tur.cyl(0.26 * s, 0.1, (0, 0, z + 0.05), "BombDark", seg=10, bevel=0.02)
    tur.box((0.44 * s, 0.44 * s, 0.12), (0, 0.03, z + 0.14), "Bomb",
            bevel=0.03, taper=(0.85, 0.85))
    hz = z + 0.2 + 0.08 * s
    for sx in (-1, 1):
        tur.box((0.06, 0.18 * s, 0.2 * s), (sx * 0.22 * s, 0.02, hz - 0.04),
                "BombDark", bevel=0.015, taper=(1, 0.6))
    if t == 2 or t == 4:  # a rack of spare bombs at the back
        for k in range(3):
            tur.ball(0.05, ((k - 1) * 0.11, 0.23 * s, z + 0.24), "Iron",
                     sub=1)
    if t == 4:  # radar dish
        tur.cyl(0.015, 0.22, (0.2, 0.2, hz + 0.12), "Iron", seg=6, bevel=0)
        tur.cyl(0.1, 0.04, (0.2, 0.2, hz + 0.24), "Tier4", seg=10, r2=0.06,
                rot=(-30, 0, 0), bevel=0.01)
    bar = tur.child("Barrel", (0, 0, hz))
    pitch = 40  # launchers rest raised; degrees up from forward
    muzzles = []

    def up(x, dist, dz=0.0):
        a = math.radians(pitch)
        return (x, -dist * math.cos(a), hz + dist * math.sin(a) + dz)

    rot = (90 - pitch, 0, 0)
    if t <= 2:  # mortar
        r = (0.1 if t == 1 else 0.12) * s
        L = 0.34 + 0.04 * t
        bar.cyl(r, L, up(0, L / 2 - 0.05), "Iron", seg=12, rot=rot,
                bevel=0.015)
        bar.cyl(r * 1.25, 0.07, up(0, L - 0.07), "Bomb", seg=12, rot=rot,
                bevel=0.015)
        bar.cyl(r * 0.8, 0.02, up(0, L - 0.03), "Rubber", seg=12, rot=rot,
                bevel=0)
        bar.cyl(r * 1.15, 0.06, up(0, 0.05), "Hazard", seg=12, rot=rot,
                bevel=0.01)
        bar.point("Muzzle", up(0, L - 0.03))
    else:  # missile pods
        pods = (0,) if t == 3 else (-0.15 * s, 0.15 * s)
        cols = 2 if t == 3 else 2
        rows = 2 if t == 3 else 3
        pw = 0.3 * s if t == 3 else 0.22 * s
        for px in pods:
            L = 0.36
            ph = 0.08 * rows * s + 0.04
            bar.box((pw, ph, L), up(px, L / 2 - 0.1), "Bomb", bevel=0.025,
                    rot=rot)
            bar.box((pw + 0.012, ph + 0.012, 0.05), up(px, L - 0.16),
                    "Hazard", bevel=0.01, rot=rot)
            bar.box((pw * 0.8, ph * 0.8, 0.02), up(px, L - 0.1), "Rubber",
                    bevel=0.005, rot=rot)
            for c in range(cols):
                for rw in range(rows):
                    dx = (c - (cols - 1) / 2) * pw / cols
                    dz = (rw - (rows - 1) / 2) * 0.08 * s
                    a = math.radians(pitch)
                    off = (0, dz * math.sin(a), dz * math.cos(a))
                    def at(d):
                        return tuple(p + o for p, o in
                                     zip(up(px + dx, d), off))
                    bar.cyl(0.034 * s, 0.1, at(L - 0.1), "White", seg=8,
                            rot=rot, bevel=0.006)
                    bar.cone(0.034 * s, 0.08, at(L - 0.01), "Cannon", seg=8,
                             rot=rot)
                    muzzles.append(at(L + 0.03))
        for i, m in enumerate(muzzles):
            bar.point("Muzzle%d" % (i + 1), m)
    return finish(body, hz + 0.1)


# ----------------------------------------------------------------- Sunray
def sunray(t):
    body = Node("Body")
    s = S[t]
    _, z = plinth(body, t, "Sun")
    tur = body.child("Turret", (0, 0, z))
    tur.cyl(0.12 * s, 0.2 * s, (0, 0, z + 0.1 * s), "SunDark", seg=8,
            bevel=0.02, r2=0.08 * s)
    dz = z + 0.2 * s
    dr = {1: 0.36, 2: 0.42, 3: 0.47, 4: 0.5}[t]
    tur.cyl(dr, 0.1 * s, (0, 0, dz + 0.05 * s), "Sun", seg=12, r2=dr * 0.0
            + 0.12 * s, rot=(180, 0, 0), bevel=0.015)
    tur.cyl(dr * 0.86, 0.02, (0, 0, dz + 0.1 * s), "SunBright", seg=12,
            bevel=0)
    if t >= 2:  # reflector petals around the dish
        n = {2: 6, 3: 8, 4: 10}[t]
        for k in range(n):
            a = 2 * math.pi * k / n
            rr = dr + 0.02
            tur.box((0.1, 0.12, 0.025), (rr * math.cos(a), rr *
                    math.sin(a), dz + 0.13 * s), "SunBright" if k % 2 else
                    "Sun", bevel=0.008, rot=(0, -25, math.degrees(a)),
                    taper=(1, 1))
    if t >= 3:  # a halo ring
        tur.torus(dr + 0.02, 0.018, (0, 0, dz + 0.1 * s), "Tier%d" % t,
                  seg=16, rseg=4)
    # Focus arms and the glowing sun at the focus.
    fz = dz + (0.32 + 0.06 * t) * s
    arms = 3 if t < 4 else 4
    for k in range(arms):
        a = 2 * math.pi * k / arms + math.pi / 2
        x, y = dr * 0.75 * math.cos(a), dr * 0.75 * math.sin(a)
        mx, my, mz = x / 2, y / 2, (dz + 0.1 * s + fz) / 2
        length = math.sqrt(x * x + y * y + (fz - dz - 0.1 * s) ** 2)
        tilt = math.degrees(math.atan2(math.hypot(x, y), fz - dz - 0.1 * s))
        tur.cyl(0.015, length, (mx, my, mz), "SunDark", seg=6, bevel=0,
                rot=(tilt, 0, math.degrees(a) + 90))
    tur.ball(0.07 * s, (0, 0, fz), "Glow", sub=1)
    if t == 4:
        tur.torus(0.13, 0.015, (0, 0, fz), "SunBright", seg=12, rseg=4,
                  rot=(90, 0, 0))
        tur.torus(0.13, 0.015, (0, 0, fz), "SunBright", seg=12, rseg=4,
                  rot=(0, 90, 0))
    tur.point("Muzzle", (0, 0, fz))
    return finish(body, fz)


# ------------------------------------------------------------------- Beam
def beam(t):
    body = Node("Body")
    s = S[t]
    b, z = plinth(body, t, "Beam")
    # A tapering pylon on the plinth; the emitter head turns on top of it.
    ph = 0.5 + 0.15 * t
    b.cyl(0.2 * s, ph, (0, 0, z + ph / 2), "Beam", seg=6, r2=0.12 * s,
          bevel=0.02)
    for k in range(t):
        zz = z + ph * (k + 1) / (t + 1)
        rr = 0.2 * s - (0.08 * s) * (k + 1) / (t + 1)
        b.cyl(rr + 0.02, 0.04, (0, 0, zz), "BeamCore" if k == t - 1 else
              "BeamDark", seg=6, bevel=0.008)
    if t >= 3:  # flying buttress fins
        for k in range(3):
            a = math.radians(90 + 120 * k)
            b.prism([(0.1 * s, 0), (0.3 * s, 0), (0.1 * s, ph * 0.7)], 0.04,
                    (0, 0, z), "BeamDark", bevel=0.008,
                    rot=(90, 0, math.degrees(a)))
    z2 = z + ph
    tur = body.child("Turret", (0, 0, z2))
    tur.cyl(0.16 * s, 0.08, (0, 0, z2 + 0.04), "BeamDark", seg=8, bevel=0.015)
    hz = z2 + 0.08 + 0.12 * s
    for sx in (-1, 1):  # fork holding the emitter
        tur.box((0.05, 0.12, 0.2 * s), (sx * 0.14 * s, 0.02, z2 + 0.06 +
                                         0.1 * s), "Beam", bevel=0.015)
    bar = tur.child("Barrel", (0, 0, hz))
    L = 0.2 + 0.04 * t
    # Hexagonal emitter body, a glowing core behind, a focusing horn ahead.
    bar.cyl(0.1 * s, 0.26, (0, 0.04, hz), "Beam", seg=6, rot=(90, 0, 0),
            bevel=0.02)
    bar.cyl(0.11 * s, 0.04, (0, 0.04, hz), "BeamCore", seg=6, rot=(90, 0, 0),
            bevel=0.008)
    bar.ball(0.075 * s, (0, 0.2, hz), "BeamCore", sub=1)
    bar.cyl(0.06 * s, 0.12, (0, -0.14, hz), "BeamDark", seg=8, r2=0.1 * s,
            rot=(-90, 0, 0), bevel=0.01)
    prongs = {1: 0, 2: 2, 3: 2, 4: 3}[t]
    for k in range(prongs):
        a = math.pi / 2 + 2 * math.pi * k / prongs
        if prongs == 2:
            a = math.pi * k
        x, zz = 0.09 * s * math.cos(a), 0.09 * s * math.sin(a)
        bar.box((0.03, L + 0.1, 0.04), (x, -0.08 - L / 2, hz + zz),
                "Steel" if t < 4 else "SteelLight", bevel=0.01,
                rot=(0, math.degrees(a), 0))
    bar.cyl(0.022 * s, L, (0, -0.14 - L / 2, hz), "SteelLight", seg=6,
            rot=(90, 0, 0), bevel=0)
    for k in range(1 if t < 3 else 2):
        bar.torus(0.075 * s, 0.014, (0, -0.14 - L * (0.45 + 0.4 * k), hz),
                  "BeamCore", seg=12, rseg=4, rot=(90, 0, 0))
    tip = -0.14 - L
    bar.ball(0.04 * s, (0, tip, hz), "BeamCore", sub=1)
    if t >= 2:  # a finned crest on top of the emitter
        bar.prism([(-0.16, 0), (0.1, 0), (0.14, 0.08 + 0.03 * t),
                   (0.0, 0.05 + 0.02 * t)], 0.025, (0, 0, hz + 0.08 * s),
                  "BeamDark", bevel=0.006, rot=(90, 0, 90))
    bar.point("Muzzle", (0, tip - 0.03, hz))
    return finish(body, hz + 0.05)


KINDS = {"GunJet": gunjet, "Slow": slow, "Cannon": cannon, "Laser": laser,
         "Bomb": bomb, "Sunray": sunray, "Beam": beam}

BUILDERS = {"%s%d" % (k, t): (lambda f=f, t=t: f(t))
            for k, f in KINDS.items() for t in (1, 2, 3, 4)}

if __name__ == "__main__":
    common.run(BUILDERS, "towers", "towers")
