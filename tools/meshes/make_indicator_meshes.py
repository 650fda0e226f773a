#!/usr/bin/env python3
"""Writes the flat meshes of the range markers under assets/meshes/.

FovWedge.mesh: the field-of-view wedge shown around a directional tower. It
lies on y = 0 facing up, its tip at the origin, opening towards +Z with a
full width of 60 degrees (a directional tower's default field of view) and a
radius of 0.5, so that the (2r, 1, 2r) scale of a range marker gives it the
radius r.

RangeRim.mesh: a thin ring at the edge of the unit-diameter range disc
(radii 0.485 to 0.5), which the built-in ring (0.4 to 0.5) is too broad for.

RefusedCross.mesh: a flat X from corner to corner of the unit tile, the shape
that tells a refused build tile apart from an accepted one without its colour.

NoEntry.mesh: a flat barred circle of diameter 1 (a ring with a bar across
it, turned 45 degrees), the sign over a tile whose tower would cut every route.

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
    return ring(segments, RIM_INNER, RADIUS)


def quad(vertices, triangles, corners):
    """Appends a flat quad given counter-clockwise from above as (x, z) pairs."""
    base = len(vertices)
    vertices += [vertex(x, z) for x, z in corners]
    # Seen from above with +X right and +Z up the page, counter-clockwise
    # corners give Cross(b - a, c - a) pointing down, so the order is reversed.
    triangles += [(base, base + 2, base + 1), (base, base + 3, base + 2)]


def bar(vertices, triangles, angle, length, width):
    """A flat bar through the origin, turned by angle (radians, from +X towards +Z)."""
    ux, uz = math.cos(angle), math.sin(angle)
    vx, vz = -uz, ux
    hl, hw = length / 2, width / 2
    quad(vertices, triangles, [(-hl * ux - hw * vx, -hl * uz - hw * vz),
                               (hl * ux - hw * vx, hl * uz - hw * vz),
                               (hl * ux + hw * vx, hl * uz + hw * vz),
                               (-hl * ux + hw * vx, -hl * uz + hw * vz)])


def cross(width):
    vertices, triangles = [], []
    # Corner to corner of the unit tile, short of the frame at its edge.
    length = 0.84 * math.sqrt(2)
    bar(vertices, triangles, math.pi / 4, length, width)
    bar(vertices, triangles, -math.pi / 4, length, width)
    return vertices, triangles


def no_entry(segments, inner, bar_width):
    vertices, triangles = ring(segments, inner, RADIUS)
    bar(vertices, triangles, -math.pi / 4, 2 * inner + 0.01, bar_width)
    return vertices, triangles


def ring(segments, inner, outer):
    vertices = []
    for i in range(segments):
        angle = 2 * math.pi * i / segments
        vertices.append(vertex(*point(inner, angle)))
        vertices.append(vertex(*point(outer, angle)))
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
    write(os.path.join(args.out, "RefusedCross.mesh"),
          "A flat X across the unit tile, its bars 0.1 wide.", cross(0.1))
    write(os.path.join(args.out, "NoEntry.mesh"),
          "A flat barred circle of diameter 1: a ring 0.12 wide and a bar across it.",
          no_entry(48, 0.38, 0.12))


if __name__ == "__main__":
    main()
