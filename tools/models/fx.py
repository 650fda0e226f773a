"""Shot bodies: small, simple, pointing forward (-Y in Blender).

    blender --background --factory-startup --python tools/models/fx.py \
        -- [Bullet Missile ...]

Each is centred on its origin (a shot flies, it does not stand on the
ground) with Body as the only node.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import Node  # noqa: E402


def bullet():
    b = Node("Body")
    b.cyl(0.035, 0.12, (0, 0.02, 0), "Brass", seg=8, rot=(90, 0, 0),
          bevel=0.006)
    b.cone(0.035, 0.07, (0, -0.075, 0), "Glow", seg=8, rot=(90, 0, 0))
    return b


def shell():
    b = Node("Body")
    b.ball(0.1, (0, 0, 0), "Iron", sub=1, scale=(1, 1.25, 1))
    b.cyl(0.105, 0.04, (0, 0.03, 0), "Cannon", seg=10, rot=(90, 0, 0),
          bevel=0.008)
    return b


def missile():
    b = Node("Body")
    b.cyl(0.045, 0.3, (0, 0.02, 0), "White", seg=8, rot=(90, 0, 0),
          bevel=0.008)
    b.cone(0.045, 0.1, (0, -0.18, 0), "Cannon", seg=8, rot=(90, 0, 0))
    for rz in (0, 90):
        b.box((0.18, 0.06, 0.012), (0, 0.14, 0), "Bomb", bevel=0.003,
              rot=(0, 0, 0) if rz == 0 else (0, 90, 0), taper=(0.6, 1))
    b.cyl(0.03, 0.03, (0, 0.185, 0), "Glow", seg=8, rot=(90, 0, 0),
          bevel=0)
    return b


def bomb():
    b = Node("Body")
    b.ball(0.13, (0, 0, 0), "Iron", sub=2)
    b.cyl(0.05, 0.06, (0, 0, 0.13), "Steel", seg=8, bevel=0.008)
    b.cyl(0.008, 0.08, (0, 0, 0.19), "Rubber", seg=5, bevel=0)
    b.ball(0.022, (0, 0, 0.23), "Hazard", sub=0)
    return b


BUILDERS = {"Bullet": bullet, "Shell": shell, "Missile": missile,
            "Bomb": bomb}

if __name__ == "__main__":
    common.run(BUILDERS, "fx", "fx")
