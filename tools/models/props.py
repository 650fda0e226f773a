"""Battlefield scenery: rocks, trees, a bush, a ruin, a crate, the creeps'
spawn gate and the player's goal.

    blender --background --factory-startup --python tools/models/props.py \
        -- [Rock1 Goal ...]

Random shapes come from a seeded generator per model, so every run makes
the same files.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import Node  # noqa: E402


def rock1():
    b = Node("Body")
    rng = random.Random(101)
    b.rock(0.42, (0, 0.02, 0.15), "Rock", rng, sub=1, scale=(1.1, 0.9, 0.9))
    b.rock(0.22, (0.42, -0.18, 0.08), "RockDark", rng, sub=1)
    b.rock(0.14, (-0.36, -0.26, 0.05), "Rock", rng, sub=1)
    b.rock(0.2, (-0.05, 0.0, 0.5), "Moss", rng, sub=1, scale=(1.4, 1.1, 0.35))
    return b


def rock2():
    b = Node("Body")
    rng = random.Random(202)
    # A tilted slab with two shards standing beside it.
    b.rock(0.5, (0, 0, 0.12), "Rock", rng, sub=1, scale=(1.2, 0.8, 0.5))
    b.rock(0.24, (0.34, 0.2, 0.26), "Rock", rng, sub=1,
           scale=(0.7, 0.7, 1.8), rot=(10, 12, 0))
    b.rock(0.17, (0.08, 0.32, 0.18), "Rock", rng, sub=1,
           scale=(0.8, 0.8, 1.5), rot=(-8, -10, 0))
    b.rock(0.12, (-0.45, -0.2, 0.04), "Rock", rng, sub=0)
    return b


def tree_pine():
    b = Node("Body")
    b.cyl(0.09, 0.5, (0, 0, 0.25), "Bark", seg=6, r2=0.07, bevel=0.01)
    for k, (r, h, z) in enumerate(((0.55, 0.7, 0.75), (0.44, 0.6, 1.15),
                                   (0.32, 0.55, 1.52), (0.18, 0.4, 1.85))):
        b.cone(r, h, (0, 0, z), "Pine" if k % 2 == 0 else "PineLight",
               seg=7, rot=(0, 0, 17 * k))
    return b


def tree_round():
    b = Node("Body")
    rng = random.Random(303)
    b.cyl(0.1, 0.8, (0, 0, 0.4), "Bark", seg=6, r2=0.07, bevel=0.01)
    b.cyl(0.035, 0.4, (0.15, 0, 0.8), "Bark", seg=5, bevel=0,
          rot=(0, 40, 0))
    for x, y, z, r, m in ((0, 0, 1.2, 0.5, "Leaf"),
                          (0.32, -0.1, 1.0, 0.34, "LeafLight"),
                          (-0.3, 0.12, 1.05, 0.36, "Leaf"),
                          (0.05, -0.2, 1.55, 0.32, "LeafLight"),
                          (-0.1, 0.25, 1.45, 0.3, "Leaf")):
        b.rock(r, (x, y, z), m, rng, sub=1, jitter=0.08)
    return b


def bush():
    b = Node("Body")
    rng = random.Random(404)
    for x, y, r, m in ((0, 0, 0.32, "Leaf"), (0.28, 0.08, 0.24, "LeafLight"),
                       (-0.26, 0.06, 0.25, "LeafLight"),
                       (0.06, -0.2, 0.22, "Leaf")):
        b.rock(r, (x, y, r * 0.4), m, rng, sub=1, jitter=0.1,
               scale=(1, 1, 0.85))
    for k in range(6):
        a = rng.uniform(0, 2 * math.pi)
        b.ball(0.04, (0.3 * math.cos(a), 0.26 * math.sin(a) - 0.05,
                      rng.uniform(0.2, 0.36)), "Cannon", sub=0)
    return b


def ruin():
    b = Node("Body")
    rng = random.Random(505)
    # A broken wall of stacked blocks, a snapped column and rubble.
    for row in range(4):
        n = 4 - row
        for i in range(n):
            w = 0.34
            x = -0.5 + (i + 0.5 * (row % 2)) * w
            if row == 3 and i > 0:
                break
            b.box((w - 0.02, 0.3, 0.24), (x, 0.15, 0.12 + row * 0.24),
                  "Stone" if (i + row) % 2 else "StoneLight", bevel=0.03,
                  rot=(0, 0, rng.uniform(-4, 4)))
    b.cyl(0.18, 0.12, (0.55, -0.15, 0.06), "StoneDark", seg=8, bevel=0.02)
    b.cyl(0.14, 0.7, (0.55, -0.15, 0.47), "StoneLight", seg=8, bevel=0.02)
    b.cyl(0.13, 0.5, (0.35, -0.55, 0.13), "StoneLight", seg=8, bevel=0.02,
          rot=(90, 0, 60))
    for k in range(5):
        b.rock(rng.uniform(0.06, 0.12), (rng.uniform(-0.6, 0.6),
               rng.uniform(-0.5, -0.15), 0.03), "Stone", rng, sub=0)
    b.rock(0.14, (-0.3, 0.15, 1.0), "Moss", rng, sub=1,
           scale=(1.6, 1.2, 0.3))
    return b


def crate():
    b = Node("Body")
    s = 0.7
    b.box((s, s, s), (0, 0, s / 2), "Wood", bevel=0.03)
    for sy in (-1, 1):  # planks and a cross brace on two faces
        for z in (0.08, s - 0.08):
            b.box((s + 0.02, 0.04, 0.1), (0, sy * s / 2, z), "WoodDark",
                  bevel=0.01)
        b.box((0.08, 0.04, s * 1.2), (0, sy * s / 2, s / 2), "WoodDark",
              bevel=0.01, rot=(0, 45, 0))
    for sx in (-1, 1):
        for sy in (-1, 1):
            b.box((0.1, 0.1, s + 0.02), (sx * s / 2, sy * s / 2, s / 2),
                  "Steel", bevel=0.015)
    b.box((s - 0.1, s - 0.1, 0.02), (0, 0, s + 0.005), "WoodDark",
          bevel=0.005)
    return b


def spawn_gate():
    b = Node("Body")
    w, ph = 2.7, 1.15  # outer width, pillar height
    r = w / 2 - 0.2    # arch radius along the pillar centres
    # Two pillars carrying a round arch of wedge blocks, a glowing portal.
    for sx in (-1, 1):
        x = sx * r
        b.box((0.56, 0.66, 0.2), (x, 0, 0.1), "StoneDark", bevel=0.04)
        b.box((0.38, 0.5, ph - 0.2), (x, 0, 0.2 + (ph - 0.2) / 2), "Stone",
              bevel=0.04)
        b.box((0.46, 0.56, 0.12), (x, 0, ph), "StoneLight", bevel=0.03)
        b.cone(0.1, 0.36, (sx * (w / 2 - 0.02), -0.2, 0.38), "Portal",
               seg=5, rot=(0, sx * 30, 0))
    n = 11
    for k in range(n):
        a = math.pi * (k + 0.5) / n
        x, z = r * math.cos(a), ph + r * math.sin(a)
        b.box((0.36, 0.5, 0.3), (x, 0, z), "Stone" if k % 2 else
              "StoneLight", bevel=0.03, rot=(0, 90 - math.degrees(a), 0))
    b.box((0.3, 0.56, 0.34), (0, 0, ph + r + 0.12), "Portal", bevel=0.04,
          rot=(0, 45, 0))
    # The portal sheet fills the opening; rings swirl toward its middle.
    inner = r - 0.19
    b.box((2 * inner, 0.05, ph - 0.2), (0, 0.02, 0.2 + (ph - 0.2) / 2),
          "Portal", bevel=0.0)
    b.cyl(inner, 0.05, (0, 0.02, ph), "Portal", seg=16, rot=(90, 0, 0),
          bevel=0.0)
    b.cyl(0.62, 0.07, (0, -0.01, 1.05), "PortalCore", seg=12,
          rot=(90, 0, 0), bevel=0.01)
    b.cyl(0.3, 0.09, (0, -0.03, 1.05), "White", seg=12, rot=(90, 0, 0),
          bevel=0.01)
    b.box((w - 0.3, 1.0, 0.06), (0, -0.2, 0.03), "StoneDark", bevel=0.02)
    return b


def goal():
    b = Node("Body")
    # A stepped octagonal keep with a glowing core and four banner posts.
    b.cyl(1.25, 0.18, (0, 0, 0.09), "StoneDark", seg=8, bevel=0.04,
          rot=(0, 0, 22.5))
    b.cyl(1.05, 0.22, (0, 0, 0.29), "Stone", seg=8, bevel=0.04,
          rot=(0, 0, 22.5))
    b.cyl(1.07, 0.06, (0, 0, 0.3), "Flag", seg=8, bevel=0.01,
          rot=(0, 0, 22.5))
    b.cyl(0.6, 0.3, (0, 0, 0.55), "StoneLight", seg=8, bevel=0.04,
          rot=(0, 0, 22.5))
    b.cyl(0.28, 0.5, (0, 0, 0.95), "Steel", seg=8, r2=0.2, bevel=0.03)
    b.torus(0.42, 0.04, (0, 0, 1.4), "Brass", seg=16, rseg=5)
    b.torus(0.34, 0.035, (0, 0, 1.4), "Brass", seg=16, rseg=5,
            rot=(90, 0, 30))
    b.ball(0.28, (0, 0, 1.45), "Core", sub=1, scale=(1, 1, 1.3))
    b.cone(0.14, 0.4, (0, 0, 1.95), "CoreBright", seg=6)
    for k in range(4):
        a = math.radians(45 + 90 * k)
        x, y = 0.82 * math.cos(a), 0.82 * math.sin(a)
        b.cyl(0.09, 0.2, (x, y, 0.5), "StoneLight", seg=6, bevel=0.02)
        b.cyl(0.025, 1.2, (x, y, 1.0), "Wood", seg=6, bevel=0)
        b.prism([(0, 0), (0.32, -0.05), (0.3, -0.2), (0.34, -0.36),
                 (0, -0.3)], 0.02, (x, y, 1.58), "Flag", bevel=0.004,
                rot=(90, 0, math.degrees(a) + 90))
        b.ball(0.05, (x, y, 1.62), "Brass", sub=1)
    b.box((0.7, 0.5, 0.16), (0, -1.05, 0.08), "StoneLight", bevel=0.03)
    return b


BUILDERS = {"Rock1": rock1, "Rock2": rock2, "TreePine": tree_pine,
            "TreeRound": tree_round, "Bush": bush, "Ruin": ruin,
            "Crate": crate, "SpawnGate": spawn_gate, "Goal": goal}

if __name__ == "__main__":
    common.run(BUILDERS, "props", "props")
