#!/usr/bin/env python3
"""Writes the flat meshes of the range markers under assets/meshes/.

FovWedge.mesh: the field-of-view wedge shown around a directional tower. It
lies on y = 0 facing up, its tip at the origin, opening towards +Z with a
full width of 60 degrees (a directional tower's default field of view) and a
radius of 0.5, so that the (2r, 1, 2r) scale of a range marker gives it the
radius r.

RangeRim.mesh: a thin ring at the edge of the unit-diameter range disc
(radii 0.485 to 0.5), which the built-in ring (0.4 to 0.5) is too broad for.

Texture coordinates are the top view mapped onto the unit square, as the
engine's disc has them. Triangles are wound so that Cross(b - a, c - a)
points up: the engine's front faces.

Usage: tools/meshes/make_indicator_meshes.py [--out DIR] [--width DEGREES]
"""

import argparse
import math
import os

RADIUS = 0.5
RIM_INNER = 0.485
UP = (0.0, 1.0, 0.0)


def vertex(x, z):
    return (x, 0.0, z) + UP + (x + 0.5, z + 0.5)


def point(radius, angle):
    """Angle in radians from +Z towards +X."""
    return radius * math.sin(angle), radius * math.cos(angle)


def wedge(width_degrees, segments):
    vertices = [vertex(0.0, 0.0)]
    half = math.radians(width_degrees) / 2
    for i in range(segments + 1):
        vertices.append(vertex(*point(RADIUS, -half + 2 * half * i / segments)))
    # Tip, then along the rim from -X to +X.
    triangles = [(0, i, i + 1) for i in range(1, segments + 1)]
    return vertices, triangles


def rim(segments):
    vertices = []
    for i in range(segments):
        angle = 2 * math.pi * i / segments
        vertices.append(vertex(*point(RIM_INNER, angle)))
        vertices.append(vertex(*point(RADIUS, angle)))
    triangles = []
    for i in range(segments):
        a, b = 2 * i, 2 * i + 1
        c, d = 2 * ((i + 1) % segments), 2 * ((i + 1) % segments) + 1
        triangles += [(a, b, d), (a, d, c)]
    return vertices, triangles


def write(path, comment, mesh):
    vertices, triangles = mesh
    lines = ["# " + comment, "# Made by tools/meshes/make_indicator_meshes.py; edit that, not this file."]
    lines += ["v " + " ".join("%.6g" % c for c in v) for v in vertices]
    lines += ["f %d %d %d" % t for t in triangles]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "meshes"))
    parser.add_argument("--width", type=float, default=60.0)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write(os.path.join(args.out, "FovWedge.mesh"),
          "A flat field-of-view wedge, radius 0.5, %g degrees wide, opening along +Z." % args.width,
          wedge(args.width, 24))
    write(os.path.join(args.out, "RangeRim.mesh"),
          "A thin flat ring at the edge of a disc of diameter 1.", rim(64))


if __name__ == "__main__":
    main()
