#!/usr/bin/env python3
"""Writes the glTF test models of tests/data/assets/models/ with the standard
library only, so that they can be made again byte for byte:

  python3 tests/data/make_gltf_fixtures.py

Fixture.glb (and Fixture.gltf, the same model with its buffer embedded as a
data URI), in glTF's own frame (right-handed, Y up, front +Z):
  Body                 mesh Hull: a unit box (red material, indexed, with
                       normals) under a roof (blue material, not indexed, no
                       normals), two primitives
    Turret             at (0.25, 1, 0.5), turned 30 degrees about +Y, scale
                       (1, 1.5, 1); mesh Gun: a box from x 0 to 1 whose
                       material (0.5, 1, 1) multiplies COLOR_0 (bytes)
      Muzzle           at (0, 0, 0.6), turned 90 degrees about +X; no mesh
Broken variants, each with one fault the reader must catch:
  BadAccessor.glb      the roof's POSITION names accessor 99
  BadIndex.glb         one of the box's vertex numbers is 200 (of 24)
  BadView.glb          the Gun's index accessor claims more than its view holds
"""

import base64
import json
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets", "models")


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def box(lo, hi):
    """24 vertices with flat normals and 36 indices, counter-clockwise seen
    from outside (glTF's front faces)."""
    centre = tuple((l + h) / 2 for l, h in zip(lo, hi))
    half = tuple((h - l) / 2 for l, h in zip(lo, hi))
    positions, normals, indices = [], [], []
    axes = [(1, 0, 0), (0, 1, 0), (0, 0, 1)]
    for axis in range(3):
        for sign in (1, -1):
            n = tuple(sign * c for c in axes[axis])
            u = axes[(axis + 1) % 3]
            v = cross(n, u)
            base = len(positions)
            for s, t in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = tuple(centre[k] + half[k] * (n[k] + u[k] * s + v[k] * t) for k in range(3))
                positions.append(p)
                normals.append(n)
            indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, indices


def roof():
    """Four triangles over the box's top face, not indexed, wound outwards."""
    corners = [(-0.5, 0.5, -0.5), (0.5, 0.5, -0.5), (0.5, 0.5, 0.5), (-0.5, 0.5, 0.5)]
    apex = (0.0, 1.0, 0.0)
    positions = []
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        centroid = tuple((x + y + z) / 3 for x, y, z in zip(a, b, apex))
        if dot(cross(sub(b, a), sub(apex, a)), centroid) < 0:
            a, b = b, a
        positions += [a, b, apex]
    return positions


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, values, component, kind, count, target, with_bounds=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<" + fmt * len(values), *values)
        self.views.append({"buffer": 0, "byteOffset": offset,
                           "byteLength": len(self.data) - offset, "target": target})
        accessor = {"bufferView": len(self.views) - 1, "componentType": component,
                    "count": count, "type": kind}
        if with_bounds:
            # POSITION accessors must give their bounds.
            columns = [values[k::3] for k in range(3)]
            accessor["min"] = [min(c) for c in columns]
            accessor["max"] = [max(c) for c in columns]
        if component in (5121, 5123) and target == 34962:
            accessor["normalized"] = True
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def vec3(self, points):
        flat = [c for p in points for c in p]
        return self.add("f", flat, 5126, "VEC3", len(points), 34962, with_bounds=True)


def model(variant):
    buf = Buffer()
    box_p, box_n, box_i = box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5))
    if variant == "BadIndex":
        box_i[7] = 200
    hull_box = {"attributes": {"POSITION": buf.vec3(box_p), "NORMAL": buf.vec3(box_n)},
                "indices": buf.add("H", box_i, 5123, "SCALAR", len(box_i), 34963),
                "material": 0}
    roof_p = roof()
    hull_roof = {"attributes": {"POSITION": buf.vec3(roof_p)}, "material": 1}
    if variant == "BadAccessor":
        hull_roof["attributes"]["POSITION"] = 99
    gun_p, gun_n, gun_i = box((0, -0.1, -0.1), (1, 0.1, 0.1))
    colors = []
    for i in range(len(gun_p)):
        colors += [255, 255, 0, 255] if i < 12 else [0, 255, 255, 255]
    gun_indices = buf.add("B", gun_i, 5121, "SCALAR", len(gun_i), 34963)
    if variant == "BadView":
        buf.accessors[gun_indices]["count"] = 1000
    gun = {"attributes": {"POSITION": buf.vec3(gun_p), "NORMAL": buf.vec3(gun_n),
                          "COLOR_0": buf.add("B", colors, 5121, "VEC4", len(gun_p), 34962)},
           "indices": gun_indices, "material": 2}
    half = math.radians(30) / 2
    quarter = math.radians(90) / 2
    doc = {
        "asset": {"version": "2.0", "generator": "Rampart test fixture"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "Body", "mesh": 0, "children": [1]},
            {"name": "Turret", "mesh": 1, "children": [2], "translation": [0.25, 1, 0.5],
             "rotation": [0, math.sin(half), 0, math.cos(half)], "scale": [1, 1.5, 1]},
            {"name": "Muzzle", "translation": [0, 0, 0.6],
             "rotation": [math.sin(quarter), 0, 0, math.cos(quarter)]},
        ],
        "meshes": [{"name": "Hull", "primitives": [hull_box, hull_roof]},
                   {"name": "Gun", "primitives": [gun]}],
        "materials": [
            {"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
            {"name": "Blue", "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}},
            {"name": "Tint", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 1, 1, 1]}},
        ],
        "accessors": buf.accessors,
        "bufferViews": buf.views,
        "buffers": [{"byteLength": len(buf.data)}],
    }
    return doc, bytes(buf.data)


def glb(doc, data):
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    data += b"\0" * (-len(data) % 4)
    length = 12 + 8 + len(text) + 8 + len(data)
    return (struct.pack("<4sII", b"glTF", 2, length) + struct.pack("<I4s", len(text), b"JSON") +
            text + struct.pack("<I4s", len(data), b"BIN\0") + data)


def main():
    os.makedirs(OUT, exist_ok=True)
    for variant in ("Fixture", "BadAccessor", "BadIndex", "BadView"):
        doc, data = model(variant)
        with open(os.path.join(OUT, variant + ".glb"), "wb") as f:
            f.write(glb(doc, data))
    doc, data = model("Fixture")
    doc["buffers"][0]["uri"] = ("data:application/octet-stream;base64," +
                                base64.b64encode(data).decode())
    with open(os.path.join(OUT, "Fixture.gltf"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
