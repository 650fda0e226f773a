"""The creeps.

    blender --background --factory-startup --python tools/models/creeps.py \
        -- [Runner Wasp ...]

A shared look: chunky faceted bodies, big white eyes on the front (-Y), legs
as LegL (+X, the creep's left) and LegR hinged at the hip so a waddle can
swing them, heads as Head hinged at the neck. Each creep has its own colour
and silhouette so it reads from a high camera on a phone.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import Node  # noqa: E402


def eyes(n, sep, y, z, r, pupil=True, mat="Eye"):
    for sx in (-1, 1):
        n.ball(r, (sx * sep, y, z), mat, sub=1)
        if pupil:
            n.ball(r * 0.5, (sx * sep, y - r * 0.65, z), "Pupil", sub=1)


def legs(body, hip, sep, length, r, mat, foot=None, foot_size=None):
    """Two legs hinged at the hip (height `hip`), feet on the ground."""
    foot = foot or mat
    fs = foot_size or (r * 2.4, r * 3.2, r * 1.4)
    for name, sx in (("LegL", 1), ("LegR", -1)):
        leg = body.child(name, (sx * sep, 0, hip))
        leg.cyl(r, length, (sx * sep, 0, hip - length / 2), mat, seg=6,
                bevel=0.01, r2=r * 1.1)
        leg.box(fs, (sx * sep, -fs[1] * 0.2, fs[2] / 2), foot, bevel=0.02)
    return body


def target(body, z):
    body.point("TargetPoint", (0, 0, z))
    return body


def runner():
    b = Node("Body")
    legs(b, 0.32, 0.1, 0.3, 0.04, "Iron", "RunnerSkin",
         (0.09, 0.18, 0.05))
    b.ball(0.2, (0, 0.02, 0.47), "RunnerSkin", sub=1, scale=(0.8, 1.0, 1.0),
           rot=(-20, 0, 0))
    b.box((0.05, 0.3, 0.04), (0, 0.24, 0.48), "RunnerSkin", bevel=0.01,
          rot=(-30, 0, 0))  # a tail for balance
    h = b.child("Head", (0, -0.06, 0.6))
    h.ball(0.14, (0, -0.1, 0.68), "RunnerSkin", sub=1, scale=(0.9, 1.1, 0.85))
    h.box((0.26, 0.06, 0.07), (0, -0.22, 0.7), "Iron", bevel=0.015)
    h.box((0.2, 0.02, 0.04), (0, -0.25, 0.7), "MenderGlow", bevel=0.008)
    for sx in (-1, 1):  # swept-back ears
        h.cone(0.035, 0.18, (sx * 0.07, 0.0, 0.8), "RunnerSkin", seg=4,
               rot=(-50, sx * 15, 0))
    return target(b, 0.47)


def brute():
    b = Node("Body")
    legs(b, 0.3, 0.2, 0.28, 0.09, "BruteSkin", "Iron", (0.2, 0.26, 0.08))
    b.ball(0.36, (0, 0, 0.58), "BruteSkin", sub=1, scale=(1.15, 0.9, 0.85))
    b.box((0.56, 0.12, 0.36), (0, -0.3, 0.58), "BrutePlate", bevel=0.04,
          taper=(0.85, 1))
    for sx in (-1, 1):  # shoulder plates and fists
        b.box((0.24, 0.3, 0.12), (sx * 0.3, 0, 0.86), "BrutePlate",
              bevel=0.03, rot=(0, sx * -20, 0))
        b.ball(0.11, (sx * 0.39, -0.08, 0.42), "BruteSkin", sub=1)
        b.box((0.18, 0.18, 0.1), (sx * 0.39, -0.08, 0.38), "Iron",
              bevel=0.02)
    for k in range(3):  # rivets on the chest plate
        b.ball(0.025, ((k - 1) * 0.14, -0.37, 0.68), "Steel", sub=0)
    h = b.child("Head", (0, -0.06, 0.86))
    h.ball(0.15, (0, -0.12, 0.92), "BruteSkin", sub=1)
    h.box((0.3, 0.1, 0.09), (0, -0.2, 0.99), "BrutePlate", bevel=0.02)
    eyes(h, 0.06, -0.26, 0.92, 0.035)
    return target(b, 0.6)


def guardian():
    b = Node("Body")
    legs(b, 0.32, 0.14, 0.3, 0.06, "GuardSkin", "Iron")
    b.cyl(0.24, 0.42, (0, 0, 0.55), "GuardSkin", seg=8, r2=0.2, bevel=0.04)
    b.box((0.5, 0.3, 0.1), (0, 0, 0.78), "Steel", bevel=0.03)
    h = b.child("Head", (0, 0, 0.8))
    h.ball(0.15, (0, 0, 0.93), "Steel", sub=1, scale=(1, 1, 1.05))
    h.box((0.2, 0.04, 0.04), (0, -0.14, 0.94), "Shield", bevel=0.01)
    h.cone(0.05, 0.14, (0, 0.02, 1.1), "Tier3", seg=6)
    # A kite shield held ahead, with a glowing boss.
    sh = b.child("Shield", (0.1, -0.24, 0.6))
    sh.prism([(-0.24, 0.2), (0.24, 0.2), (0.22, -0.12), (0, -0.34),
              (-0.22, -0.12)], 0.05, (0.02, -0.34, 0.6), "Shield",
             bevel=0.015, rot=(90, 0, 0))
    sh.prism([(-0.27, 0.23), (0.27, 0.23), (0.25, -0.13), (0, -0.38),
              (-0.25, -0.13)], 0.03, (0.02, -0.31, 0.6), "Steel",
             bevel=0.008, rot=(90, 0, 0))
    sh.ball(0.06, (0.02, -0.38, 0.64), "White", sub=1)
    return target(b, 0.55)


def mender():
    b = Node("Body")
    # A robed body: no legs showing, a hem on the ground.
    b.cyl(0.3, 0.5, (0, 0, 0.25), "MenderSkin", seg=8, r2=0.18, bevel=0.03)
    b.cyl(0.32, 0.06, (0, 0, 0.03), "MenderGlow", seg=8, bevel=0.015)
    b.box((0.08, 0.04, 0.24), (0, -0.23, 0.32), "MenderGlow", bevel=0.01)
    b.box((0.2, 0.04, 0.07), (0, -0.23, 0.36), "MenderGlow", bevel=0.01)
    for sx in (-1, 1):
        b.ball(0.08, (sx * 0.24, -0.05, 0.45), "MenderSkin", sub=1)
    h = b.child("Head", (0, 0, 0.52))
    h.ball(0.17, (0, 0, 0.64), "MenderSkin", sub=1)
    h.cone(0.19, 0.16, (0, 0.02, 0.74), "MenderSkin", seg=8)  # hood
    eyes(h, 0.06, -0.15, 0.64, 0.03, mat="MenderGlow", pupil=False)
    # The regenerating heart: a glowing crystal above the head, on a ring.
    h.torus(0.09, 0.015, (0, 0, 0.94), "Brass", seg=12, rseg=4)
    h.cone(0.07, 0.14, (0, 0, 1.02), "MenderGlow", seg=6)
    h.cone(0.07, 0.1, (0, 0, 0.9), "MenderGlow", seg=6, rot=(180, 0, 0))
    # Staff
    b.cyl(0.02, 0.95, (-0.3, -0.08, 0.48), "Wood", seg=6, bevel=0)
    b.ball(0.06, (-0.3, -0.08, 0.98), "MenderGlow", sub=1)
    return target(b, 0.45)


def wasp():
    b = Node("Body")
    z = 1.6
    b.ball(0.16, (0, -0.05, z), "WaspSkin", sub=1, scale=(0.9, 1.1, 0.9))
    # Striped abdomen trailing behind.
    for k in range(3):
        b.ball(0.17 - 0.03 * k, (0, 0.2 + 0.14 * k, z - 0.03 - 0.03 * k),
               "WaspStripe" if k % 2 else "WaspSkin", sub=1,
               scale=(1, 0.8, 0.9))
    b.cone(0.04, 0.16, (0, 0.64, z - 0.1), "WaspStripe", seg=6,
           rot=(-100, 0, 0))
    eyes(b, 0.08, -0.2, z + 0.04, 0.07, pupil=False, mat="DroneLight")
    for sx in (-1, 1):  # antennae and dangling legs
        b.cyl(0.01, 0.2, (sx * 0.05, -0.25, z + 0.16), "WaspStripe", seg=4,
              bevel=0, rot=(-40, sx * 20, 0))
        b.cyl(0.012, 0.3, (sx * 0.08, 0.0, z - 0.25), "WaspStripe", seg=4,
              bevel=0, rot=(10, sx * 15, 0))
    for name, sx in (("WingL", 1), ("WingR", -1)):
        w = b.child(name, (sx * 0.1, 0.05, z + 0.12))
        pts = [(0, 0), (0.42, 0.1), (0.47, 0.24), (0.26, 0.26), (0.04, 0.1)]
        w.prism([(sx * x, y) for x, y in pts], 0.015, (sx * 0.1, -0.07,
                z + 0.13), "Wing", bevel=0.004)
    return target(b, z)


def drone():
    b = Node("Body")
    z = 1.6
    b.cyl(0.2, 0.14, (0, 0, z), "DroneBody", seg=8, bevel=0.04)
    b.uvball(0.14, (0, 0, z + 0.06), "Steel", u=8, v=4, top_only=True)
    b.ball(0.06, (0, -0.18, z - 0.01), "DroneLight", sub=1)
    b.box((0.12, 0.06, 0.08), (0, 0.0, z - 0.12), "Iron", bevel=0.02)
    for k, (sx, sy) in enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1))):
        x, y = sx * 0.34, sy * 0.34
        b.box((0.36, 0.05, 0.04), (x / 2, y / 2, z + 0.02), "Iron",
              bevel=0.01, rot=(0, 0, 45 * sx * sy))
        b.cyl(0.04, 0.08, (x, y, z + 0.06), "DroneBody", seg=6, bevel=0.01)
        b.cyl(0.19, 0.012, (x, y, z + 0.11), "Wing", seg=12, bevel=0)
        b.box((0.36, 0.035, 0.015), (x, y, z + 0.12), "Rubber",
              bevel=0.004, rot=(0, 0, 30 + 40 * k))
    return target(b, z)


def juggernaut():
    b = Node("Body")
    legs(b, 0.34, 0.24, 0.32, 0.11, "JuggSkin", "JuggPlate",
         (0.24, 0.3, 0.1))
    b.ball(0.4, (0, 0.02, 0.7), "JuggSkin", sub=1, scale=(1.1, 0.95, 0.95))
    b.box((0.62, 0.2, 0.5), (0, -0.28, 0.7), "JuggPlate", bevel=0.05,
          taper=(0.8, 1))
    b.box((0.68, 0.5, 0.12), (0, 0.0, 0.4), "JuggPlate", bevel=0.03)
    for sx in (-1, 1):
        b.box((0.28, 0.38, 0.16), (sx * 0.34, 0.0, 1.0), "JuggPlate",
              bevel=0.04, rot=(0, sx * -15, 0))
        for k in range(2):  # shoulder spikes
            b.cone(0.05, 0.16, (sx * (0.32 + 0.08 * k), 0.05 - 0.12 * k,
                                1.12), "SteelLight", seg=5)
    h = b.child("Head", (0, -0.12, 0.98))
    h.box((0.3, 0.28, 0.22), (0, -0.18, 1.04), "JuggPlate", bevel=0.05)
    h.box((0.22, 0.04, 0.04), (0, -0.33, 1.05), "ColossusEye", bevel=0.01)
    for sx in (-1, 1):  # horns
        h.cone(0.05, 0.2, (sx * 0.17, -0.16, 1.18), "White", seg=6,
               rot=(0, sx * 35, 0))
    return target(b, 0.65)


def skater():
    b = Node("Body")
    # A low hull on two runners, swept fin behind: slick and fast.
    for sx in (-1, 1):
        b.box((0.06, 0.72, 0.04), (sx * 0.18, 0, 0.02), "SteelLight",
              bevel=0.015)
        b.box((0.06, 0.1, 0.1), (sx * 0.18, -0.36, 0.06), "SteelLight",
              bevel=0.02, rot=(-30, 0, 0))
        b.cyl(0.025, 0.16, (sx * 0.18, 0.0, 0.12), "Iron", seg=6, bevel=0)
    b.ball(0.3, (0, 0.02, 0.34), "SkaterSkin", sub=2,
           scale=(0.85, 1.35, 0.55))
    b.prism([(0, 0), (0.34, 0), (0.42, 0.34), (0.24, 0.3)], 0.04,
            (0, 0.0, 0.4), "SkaterFin", bevel=0.008, rot=(90, 0, 90))
    for sx in (-1, 1):
        b.prism([(0, 0), (0.22, 0.0), (0.3, 0.14)], 0.03,
                (sx * 0.24, 0.08, 0.3), "SkaterFin", bevel=0.006,
                rot=(0, sx * -20, 90))
    h = b.child("Head", (0, -0.28, 0.4))
    h.ball(0.13, (0, -0.34, 0.42), "SkaterSkin", sub=1,
           scale=(1, 1.2, 0.8))
    h.box((0.22, 0.08, 0.05), (0, -0.43, 0.46), "Rubber", bevel=0.02)
    h.box((0.18, 0.02, 0.03), (0, -0.47, 0.46), "BeamCore", bevel=0.006)
    return target(b, 0.35)


def splitter():
    b = Node("Body")
    rng = random.Random(7)
    blobs = [(0, 0.02, 0.14, 0.32), (0.2, 0.12, 0.45, 0.22),
             (-0.22, 0.1, 0.42, 0.22), (0.05, -0.06, 0.6, 0.2),
             (-0.05, 0.18, 0.64, 0.17), (0.24, -0.12, 0.06, 0.16),
             (-0.25, -0.1, 0.06, 0.16)]
    for x, y, z, r in blobs:
        b.rock(r, (x, y, z), "SplitSkin", rng, sub=1, jitter=0.08)
        b.ball(r * 0.3, (x + r * 0.3, y - r * 0.75, z + r * 0.3),
               "SplitSpot", sub=0)
    eyes(b, 0.09, -0.28, 0.28, 0.06)
    eyes(b, 0.06, -0.24, 0.64, 0.04)
    return target(b, 0.35)


def splitling():
    b = Node("Body")
    rng = random.Random(11)
    b.rock(0.24, (0, 0, 0.26), "SplitSkin", rng, sub=1, jitter=0.08,
           scale=(1, 1, 1.05))
    b.ball(0.1, (0.05, 0.05, 0.5), "SplitSkin", sub=1)
    b.ball(0.05, (0.12, -0.18, 0.36), "SplitSpot", sub=0)
    eyes(b, 0.08, -0.2, 0.3, 0.055)
    for sx in (-1, 1):  # stubby feet so it stands
        b.ball(0.07, (sx * 0.13, -0.06, 0.05), "SplitSkin", sub=1,
               scale=(1, 1.3, 0.6))
    return target(b, 0.26)


def raider():
    b = Node("Body")
    legs(b, 0.3, 0.15, 0.28, 0.065, "RaiderSkin", "RaiderArmor")
    b.cyl(0.24, 0.36, (0, 0.02, 0.5), "RaiderSkin", seg=8, bevel=0.04)
    b.box((0.44, 0.36, 0.12), (0, 0.02, 0.35), "RaiderArmor", bevel=0.03)
    b.box((0.34, 0.06, 0.26), (0, -0.22, 0.52), "RaiderArmor", bevel=0.03)
    h = b.child("Head", (0, -0.16, 0.62))
    h.ball(0.13, (0, -0.22, 0.66), "RaiderSkin", sub=1)
    h.box((0.24, 0.08, 0.06), (0, -0.32, 0.68), "RaiderArmor", bevel=0.015)
    h.box((0.16, 0.02, 0.03), (0, -0.36, 0.68), "DroneLight", bevel=0.006)
    # A gun on its back that turns toward towers.
    tur = b.child("Turret", (0, 0.08, 0.72))
    tur.cyl(0.12, 0.06, (0, 0.08, 0.72), "Iron", seg=8, bevel=0.015)
    tur.box((0.22, 0.3, 0.14), (0, 0.08, 0.82), "RaiderArmor", bevel=0.03)
    for sx in (-1, 1):
        tur.cyl(0.03, 0.32, (sx * 0.05, -0.2, 0.84), "Iron", seg=6,
                rot=(90, 0, 0), bevel=0.006)
    tur.cyl(0.05, 0.06, (0, -0.36, 0.84), "Steel", seg=8, rot=(90, 0, 0),
            scale=(2.2, 1, 1), bevel=0.01)
    tur.point("Muzzle", (0, -0.4, 0.84))
    return target(b, 0.55)


def herald():
    b = Node("Body")
    b.cyl(0.26, 0.56, (0, 0, 0.28), "HeraldSkin", seg=8, r2=0.16,
          bevel=0.03)
    b.cyl(0.28, 0.06, (0, 0, 0.03), "Banner", seg=8, bevel=0.015)
    b.box((0.3, 0.05, 0.07), (0, -0.19, 0.42), "Brass", bevel=0.01)
    h = b.child("Head", (0, 0, 0.58))
    h.ball(0.15, (0, 0, 0.7), "HeraldSkin", sub=1)
    h.cyl(0.12, 0.1, (0, 0, 0.86), "Brass", seg=8, r2=0.15, bevel=0.01)
    for k in range(5):  # a crown's points
        a = 2 * math.pi * k / 5
        h.cone(0.03, 0.08, (0.13 * math.cos(a), 0.13 * math.sin(a), 0.95),
               "Brass", seg=4)
    eyes(h, 0.055, -0.13, 0.71, 0.03)
    # Banner on a pole, and a rallying orb on top.
    b.cyl(0.022, 1.14, (0.3, 0.06, 0.57), "Wood", seg=6, bevel=0)
    b.box((0.36, 0.02, 0.03), (0.45, 0.06, 1.08), "Brass", bevel=0.006)
    b.prism([(0, 0), (0.34, 0), (0.34, -0.4), (0.17, -0.3), (0, -0.4)],
            0.02, (0.28, 0.06, 1.07), "Banner", bevel=0.004,
            rot=(90, 0, 0))
    b.ball(0.06, (0.3, 0.06, 1.18), "Tier3", sub=1)
    return target(b, 0.45)


def colossus():
    b = Node("Body")
    legs(b, 0.7, 0.34, 0.62, 0.17, "ColossusSkin", "ColossusPlate",
         (0.34, 0.44, 0.14))
    b.ball(0.62, (0, 0.04, 1.3), "ColossusSkin", sub=2,
           scale=(1.0, 0.8, 0.9))
    b.box((0.9, 0.24, 0.72), (0, -0.42, 1.3), "ColossusPlate", bevel=0.06,
          taper=(0.85, 1))
    b.box((0.3, 0.04, 0.3), (0, -0.55, 1.34), "ColossusEye", bevel=0.03,
          rot=(0, 45, 0))
    b.box((1.0, 0.7, 0.16), (0, 0, 0.74), "ColossusPlate", bevel=0.04)
    for sx in (-1, 1):
        b.box((0.4, 0.56, 0.24), (sx * 0.56, 0, 1.76), "ColossusPlate",
              bevel=0.05, rot=(0, sx * -18, 0))
        for k in range(3):
            b.cone(0.06, 0.22, (sx * (0.5 + 0.1 * k), 0.12 - 0.14 * k,
                                1.96), "ColossusEye" if k == 1 else
                   "SteelLight", seg=5)
        # Arms ending in huge fists.
        b.cyl(0.12, 0.6, (sx * 0.66, -0.04, 1.3), "ColossusSkin", seg=6,
              bevel=0.02)
        b.box((0.3, 0.32, 0.3), (sx * 0.68, -0.08, 0.9), "ColossusPlate",
              bevel=0.06)
    h = b.child("Head", (0, -0.2, 1.86))
    h.box((0.42, 0.38, 0.3), (0, -0.26, 1.98), "ColossusPlate", bevel=0.06)
    eyes(h, 0.1, -0.46, 2.0, 0.05, pupil=False, mat="ColossusEye")
    h.cone(0.08, 0.24, (0, -0.2, 2.2), "ColossusEye", seg=6)
    for sx in (-1, 1):
        h.cone(0.07, 0.28, (sx * 0.24, -0.22, 2.14), "White", seg=6,
               rot=(0, sx * 40, 0))
    return target(b, 1.25)


def beetle():
    b = Node("Body")
    # A scuttling shell: six stubby legs (the middle pair named), a horn.
    b.uvball(0.38, (0, 0.04, 0.18), "BeetleShell", u=12, v=6,
             scale=(1.0, 1.0, 1.05), top_only=True)
    b.box((0.04, 0.7, 0.05), (0, 0.06, 0.6), "Pupil", bevel=0.01)
    b.cyl(0.4, 0.08, (0, 0.04, 0.18), "WaspStripe", seg=12, bevel=0.02)
    b.ball(0.15, (0, -0.34, 0.24), "WaspStripe", sub=1)
    b.cone(0.05, 0.22, (0, -0.42, 0.4), "White", seg=6, rot=(-35, 0, 0))
    eyes(b, 0.08, -0.45, 0.26, 0.045)
    for sy in (-0.25, 0.3):
        for sx in (-1, 1):
            b.cyl(0.035, 0.22, (sx * 0.32, sy, 0.09), "WaspStripe", seg=5,
                  bevel=0, rot=(0, sx * 60, 0))
    for name, sx in (("LegL", 1), ("LegR", -1)):
        leg = b.child(name, (sx * 0.36, 0.02, 0.2))
        leg.cyl(0.035, 0.22, (sx * 0.32, 0.02, 0.09), "WaspStripe", seg=5,
                bevel=0, rot=(0, sx * 60, 0))
    return target(b, 0.3)


def ghost():
    b = Node("Body")
    # A wisp whose tail trails to the ground.
    b.ball(0.3, (0, 0, 0.72), "GhostSkin", sub=2, scale=(1, 1, 1.1))
    b.cone(0.3, 0.62, (0, 0.05, 0.38), "GhostSkin", seg=10,
           rot=(180, 0, 0), scale=(1, 1, 1))
    b.cyl(0.12, 0.04, (0, 0.05, 0.02), "MenderGlow", seg=8, bevel=0.01)
    eyes(b, 0.1, -0.25, 0.78, 0.07, pupil=False, mat="Pupil")
    b.box((0.12, 0.04, 0.08), (0, -0.27, 0.6), "Pupil", bevel=0.02)
    for sx in (-1, 1):
        b.cone(0.07, 0.28, (sx * 0.32, -0.02, 0.62), "GhostSkin", seg=6,
               rot=(0, sx * -110, 0))
    return target(b, 0.65)


BUILDERS = {
    "Runner": runner, "Brute": brute, "Guardian": guardian,
    "Mender": mender, "Wasp": wasp, "Drone": drone,
    "Juggernaut": juggernaut, "Skater": skater, "Splitter": splitter,
    "Splitling": splitling, "Raider": raider, "Herald": herald,
    "Colossus": colossus, "Beetle": beetle, "Ghost": ghost,
}

if __name__ == "__main__":
    common.run(BUILDERS, "creeps", "creeps")
