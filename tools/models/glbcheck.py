#!/usr/bin/env python3
"""Checks .glb models against the node contract, with the standard library
only, so it runs inside Blender after each export and on its own:

    python3 tools/models/glbcheck.py [assets/models]

Prints one line per model (size, triangles, height, footprint) and every
problem; exits 1 when any model breaks the contract.
"""

import json
import os
import re
import struct
import sys

MAX_BYTES = 200 * 1024
MAX_TOWER_TRIS = 4000
CREEP_PARTS = {"Head", "WingL", "WingR", "LegL", "LegR", "Shield",
               "TargetPoint", "Turret"}
BOSSES = {"Colossus"}


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2 or length != len(data):
        raise ValueError("not a glTF 2 binary")
    clen, ctype = struct.unpack_from("<I4s", data, 12)
    if ctype != b"JSON":
        raise ValueError("first chunk is not JSON")
    return json.loads(data[20:20 + clen].decode("utf-8")), len(data)


def _identity(node):
    rot = node.get("rotation", [0, 0, 0, 1])
    scale = node.get("scale", [1, 1, 1])
    return (all(abs(a - b) < 1e-5 for a, b in zip(rot, [0, 0, 0, 1]))
            and all(abs(s - 1) < 1e-5 for s in scale)
            and "matrix" not in node)


class Model:
    def __init__(self, gltf):
        self.g = gltf
        self.nodes = gltf.get("nodes", [])
        self.paths = {}      # "Body/Turret" -> node index
        self.world = {}      # node index -> world translation
        scene = gltf["scenes"][gltf.get("scene", 0)]
        self.roots = scene.get("nodes", [])
        for r in self.roots:
            self._walk(r, "", (0.0, 0.0, 0.0))

    def _walk(self, i, prefix, base):
        n = self.nodes[i]
        path = prefix + n.get("name", "?")
        t = n.get("translation", [0, 0, 0])
        w = tuple(b + d for b, d in zip(base, t))
        self.paths[path] = i
        self.world[i] = w
        for c in n.get("children", []):
            self._walk(c, path + "/", w)

    def node(self, path):
        i = self.paths.get(path)
        return None if i is None else self.nodes[i]

    def children(self, path):
        n = self.node(path)
        return [self.nodes[c]["name"] for c in n.get("children", [])] if n else []

    def bounds(self):
        lo, hi = [1e9] * 3, [-1e9] * 3
        acc = self.g.get("accessors", [])
        for i, n in enumerate(self.nodes):
            if "mesh" not in n or i not in self.world:
                continue
            w = self.world[i]
            for p in self.g["meshes"][n["mesh"]]["primitives"]:
                a = acc[p["attributes"]["POSITION"]]
                for k in range(3):
                    lo[k] = min(lo[k], a["min"][k] + w[k])
                    hi[k] = max(hi[k], a["max"][k] + w[k])
        return lo, hi

    def triangles(self):
        acc = self.g.get("accessors", [])
        tris = 0
        for m in self.g.get("meshes", []):
            for p in m["primitives"]:
                if "indices" in p:
                    tris += acc[p["indices"]]["count"] // 3
                else:
                    tris += acc[p["attributes"]["POSITION"]]["count"] // 3
        return tris


def _check_empty(m, path, problems):
    n = m.node(path)
    if n is None:
        problems.append("missing node %s" % path)
    elif "mesh" in n:
        problems.append("%s should be an empty node" % path)


def _muzzles(names):
    return sorted(n for n in names if re.fullmatch(r"Muzzle\d*", n))


def check_tower(m, lo, hi, problems):
    for p in ("Body/Base", "Body/Turret"):
        if m.node(p) is None:
            problems.append("missing node %s" % p)
    _check_empty(m, "Body/TargetPoint", problems)
    turret = m.children("Body/Turret")
    if "Barrel" in turret:
        muzzles = _muzzles(m.children("Body/Turret/Barrel"))
        base = "Body/Turret/Barrel/"
    else:
        muzzles = _muzzles(turret)
        base = "Body/Turret/"
    if not muzzles:
        problems.append("no Muzzle under the barrel or turret")
    elif len(muzzles) > 1 or muzzles[0] != "Muzzle":
        want = ["Muzzle%d" % (k + 1) for k in range(len(muzzles))]
        if sorted(muzzles, key=lambda s: int(s[6:] or 0)) != want:
            problems.append("muzzles must be Muzzle or Muzzle1..N: %s"
                            % muzzles)
    for mz in muzzles:
        _check_empty(m, base + mz, problems)
    if max(abs(lo[0]), abs(hi[0]), abs(lo[2]), abs(hi[2])) > 0.65 + 1e-4:
        problems.append("footprint beyond 1.3 x 1.3")
    if not 0.9 <= hi[1] <= 2.4:
        problems.append("height %.2f outside 0.9..2.4" % hi[1])


def check_creep(m, name, lo, hi, problems):
    for c in m.children("Body"):
        if c not in CREEP_PARTS:
            problems.append("unexpected part Body/%s" % c)
    _check_empty(m, "Body/TargetPoint", problems)
    if m.node("Body/Turret") is not None:
        _check_empty(m, "Body/Turret/Muzzle", problems)
    tp = m.paths.get("Body/TargetPoint")
    flying = lo[1] > 0.5
    width = max(hi[0] - lo[0], hi[2] - lo[2])
    if name in BOSSES:
        if not 2.0 <= hi[1] <= 2.4:
            problems.append("boss height %.2f not about 2.2" % hi[1])
    elif flying:
        y = m.world[tp][1] if tp is not None else 0
        if not 1.35 <= y <= 1.85:
            problems.append("flying body at y %.2f, not about 1.6" % y)
        if width > 1.3:
            problems.append("flying creep %.2f wide" % width)
    else:
        if not 0.6 <= hi[1] <= 1.3:
            problems.append("ground creep height %.2f outside 0.6..1.3"
                            % hi[1])
        if width > 1.0 + 1e-4:
            problems.append("ground creep %.2f wide (max 1.0)" % width)


def check_file(path, category):
    """Returns (problems, stats) for one model; category is towers, creeps,
    props or fx."""
    problems = []
    g, size = read_glb(path)
    m = Model(g)
    name = os.path.splitext(os.path.basename(path))[0]
    for key in ("cameras", "lights", "animations", "images", "textures",
                "skins"):
        if g.get(key):
            problems.append("file has %s" % key)
    if "KHR_lights_punctual" in g.get("extensionsUsed", []):
        problems.append("file has lights")
    if [m.nodes[r].get("name") for r in m.roots] != ["Body"]:
        problems.append("root must be exactly one node Body")
    else:
        body = m.node("Body")
        if any(abs(t) > 1e-6 for t in body.get("translation", [0, 0, 0])):
            problems.append("Body not at the origin")
    for p, i in m.paths.items():
        if not _identity(m.nodes[i]):
            problems.append("%s has a rotation or scale" % p)
    for mat in g.get("materials", []):
        if "baseColorFactor" not in mat.get("pbrMetallicRoughness", {}):
            problems.append("material %s has no base colour" % mat.get("name"))
    lo, hi = m.bounds()
    if size > MAX_BYTES:
        problems.append("%d bytes (max %d)" % (size, MAX_BYTES))
    tris = m.triangles()
    if category == "towers":
        check_tower(m, lo, hi, problems)
        if tris > MAX_TOWER_TRIS:
            problems.append("%d triangles (max %d)" % (tris, MAX_TOWER_TRIS))
    elif category == "creeps":
        check_creep(m, name, lo, hi, problems)
    if category in ("towers", "props") or (category == "creeps"
                                           and lo[1] <= 0.5):
        if not -0.02 <= lo[1] <= 0.03:
            problems.append("does not stand on the ground (min y %.3f)"
                            % lo[1])
    stats = {"bytes": size, "triangles": tris, "height": hi[1],
             "width": max(hi[0] - lo[0], hi[2] - lo[2]),
             "nodes": sorted(m.paths)}
    return problems, stats


def main(argv):
    top = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
        "models")
    bad = 0
    count = 0
    for cat in ("towers", "creeps", "props", "fx"):
        d = os.path.join(top, cat)
        if not os.path.isdir(d):
            continue
        for f in sorted(os.listdir(d)):
            if not f.endswith(".glb"):
                continue
            count += 1
            problems, s = check_file(os.path.join(d, f), cat)
            print("%-7s %-16s %6d B %5d tris h %.2f w %.2f %s" % (
                cat, f, s["bytes"], s["triangles"], s["height"], s["width"],
                "OK" if not problems else "PROBLEMS"))
            for p in problems:
                print("    ", p)
            bad += bool(problems)
    print("%d models, %d with problems" % (count, bad))
    return 1 if bad or not count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
