"""Shared pieces for the model scripts: palette, node builder, primitives,
export and the node-contract check.

Every model is a small tree of nodes. Each node is one Blender object whose
geometry is built with bmesh in model space (metres, Z up, front -Y) and then
moved into the node's local frame, so every node keeps identity rotation and
unit scale as the content conventions require. Bevels are applied into the
geometry itself: the exported mesh is exactly what was built.
"""

import json
import math
import os
import struct
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glbcheck  # noqa: E402  (stdlib only; also runs outside Blender)

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(REPO, "assets", "models")


def _hex(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# sRGB hex values, converted to linear for the material. One material per
# colour; names are what the engine and the contact sheets show.
PALETTE = {
    # shared tower and prop stone, metal and trim
    "Stone": "#9a958c", "StoneDark": "#6c6861", "StoneLight": "#c4bfb4",
    "Iron": "#3d4148", "Steel": "#7d8590", "SteelLight": "#b9c0c8",
    "Rubber": "#25262a", "Glow": "#fff4c2", "White": "#eef1f4",
    # tier bands: bronze, sky blue, gold, royal violet
    "Tier1": "#c9773a", "Tier2": "#3fb8ff", "Tier3": "#ffc933",
    "Tier4": "#a24cff",
    # tower kinds
    "Gun": "#5f8f3a", "GunDark": "#3f6326",
    "Frost": "#8fe3ff", "FrostDeep": "#3a9fd8", "FrostPale": "#dff7ff",
    "Cannon": "#c8412f", "CannonDark": "#8a2a20",
    "Laser": "#e0409a", "LaserLens": "#ff9be0", "LaserDark": "#7a2359",
    "Bomb": "#e07a1c", "BombDark": "#8f4b10", "Hazard": "#f5d22a",
    "Sun": "#f5b82a", "SunBright": "#fff07a", "SunDark": "#b5741a",
    "Beam": "#3347b8", "BeamDark": "#1f2a6e", "BeamCore": "#7ff6ff",
    # creeps
    "RunnerSkin": "#e8c43a", "BruteSkin": "#7a5a3f", "BrutePlate": "#8a8f99",
    "GuardSkin": "#4e7f9e", "Shield": "#9fe6ff",
    "MenderSkin": "#d9d2c0", "MenderGlow": "#5dff7a",
    "WaspSkin": "#f0a020", "WaspStripe": "#2a2320", "Wing": "#d8f0ff",
    "DroneBody": "#6b7480", "DroneLight": "#ff4040",
    "JuggSkin": "#8a2f28", "JuggPlate": "#5d636e",
    "SkaterSkin": "#40d0c0", "SkaterFin": "#1f6f7a",
    "SplitSkin": "#9b5fc0", "SplitSpot": "#d9a8ff",
    "RaiderSkin": "#8f3a2a", "RaiderArmor": "#545a62",
    "HeraldSkin": "#f2e6c8", "Banner": "#d02a5a",
    "ColossusSkin": "#6a4a8c", "ColossusPlate": "#4a4f5c",
    "ColossusEye": "#ff5a1f",
    "GhostSkin": "#b8f0e0", "BeetleShell": "#2f8f4f",
    "Eye": "#fffbe8", "Pupil": "#141414",
    # props
    "Rock": "#8a8680", "RockDark": "#676460", "Moss": "#6f9a3c",
    "Bark": "#6b4a30", "Pine": "#2f6b3a", "PineLight": "#3f8a48",
    "Leaf": "#4f9a3a", "LeafLight": "#7cc04a", "Wood": "#b07a45",
    "WoodDark": "#7c5230", "Portal": "#b02aff", "PortalCore": "#ffb0ff",
    "Core": "#4fd0ff", "CoreBright": "#d0f7ff", "Flag": "#2a6fd0",
    "Copper": "#c87b4a", "Brass": "#d4a24a",
}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def material(name):
    """The one material for a palette colour, made on first use."""
    m = bpy.data.materials.get(name)
    if m is not None:
        return m
    r, g, b = (srgb_to_linear(c) for c in _hex(PALETTE[name]))
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (r, g, b, 1.0)
    metal = name in ("Iron", "Steel", "SteelLight", "Copper", "Brass")
    bsdf.inputs["Metallic"].default_value = 0.6 if metal else 0.0
    bsdf.inputs["Roughness"].default_value = 0.45 if metal else 0.7
    m.diffuse_color = (r, g, b, 1.0)
    return m


def reset():
    """Empties the file so every model starts from the same state and keeps
    its plain names (no .001 suffixes from an earlier model)."""
    for coll in (bpy.data.objects, bpy.data.meshes, bpy.data.materials,
                 bpy.data.cameras, bpy.data.lights, bpy.data.curves):
        for item in list(coll):
            coll.remove(item)


def _xf(at=(0, 0, 0), rot=(0, 0, 0), scale=None):
    m = Matrix.Translation(Vector(at)) @ Euler(
        [math.radians(a) for a in rot], "XYZ").to_matrix().to_4x4()
    if scale is not None:
        m = m @ Matrix.Diagonal(Vector((*scale, 1.0)))
    return m


def _bevel(bm, width, segments=1, angle=35.0):
    """Chamfers edges whose faces meet at more than `angle` degrees."""
    if width <= 0:
        return
    lim = math.radians(angle)
    edges = [e for e in bm.edges if len(e.link_faces) == 2
             and e.calc_face_angle(0.0) > lim]
    if edges:
        bmesh.ops.bevel(bm, geom=edges, offset=width, offset_type="OFFSET",
                        segments=segments, profile=0.5, affect="EDGES",
                        clamp_overlap=True)


class Node:
    """One named node. Shapes are placed in model space; `pivot` is the
    node's origin in model space (its rest position)."""

    def __init__(self, name, parent=None, pivot=(0, 0, 0), empty=False):
        self.name = name
        self.parent = parent
        self.pivot = Vector(pivot)
        self.empty = empty
        self.children = []
        self.bm = None if empty else bmesh.new()
        self.mats = []
        if parent is not None:
            parent.children.append(self)

    def child(self, name, pivot=None, empty=False):
        return Node(name, self, self.pivot if pivot is None else pivot, empty)

    def point(self, name, at):
        """An empty marker (muzzle, target point)."""
        return Node(name, self, at, empty=True)

    # -- merging a finished piece into this node -------------------------
    def _merge(self, part, mat, matrix):
        if mat not in self.mats:
            self.mats.append(mat)
        idx = self.mats.index(mat)
        bmesh.ops.transform(part, matrix=Matrix.Translation(-self.pivot)
                            @ matrix, verts=part.verts)
        vmap = {}
        for v in part.verts:
            vmap[v] = self.bm.verts.new(v.co)
        for f in part.faces:
            nf = self.bm.faces.new([vmap[v] for v in f.verts])
            nf.material_index = idx
            nf.smooth = False
        part.free()

    # -- primitives --------------------------------------------------------
    def box(self, size, at, mat, bevel=0.02, rot=(0, 0, 0), taper=None):
        """A box of full `size` centred at `at`. `taper` (x, y) scales the
        top face for wedges and sloped plates."""
        bm = bmesh.new()
        bmesh.ops.create_cube(bm, size=1.0)
        for v in bm.verts:
            if taper is not None and v.co.z > 0:
                v.co.x *= taper[0]
                v.co.y *= taper[1]
            v.co.x *= size[0]
            v.co.y *= size[1]
            v.co.z *= size[2]
        _bevel(bm, min(bevel, 0.45 * min(size)))
        self._merge(bm, mat, _xf(at, rot))
        return self

    def cyl(self, r, h, at, mat, seg=12, r2=None, bevel=0.015, rot=(0, 0, 0),
            angle=35.0, scale=None):
        """A cylinder (or frustum with top radius r2) of height h centred at
        `at`, axis Z before `rot`."""
        bm = bmesh.new()
        bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=seg,
                              radius1=r, radius2=r if r2 is None else r2,
                              depth=h)
        if bevel > 0 and (r2 is None or r2 > 0.001):
            _bevel(bm, min(bevel, 0.4 * h, 0.4 * r), angle=angle)
        self._merge(bm, mat, _xf(at, rot, scale))
        return self

    def cone(self, r, h, at, mat, seg=12, rot=(0, 0, 0), scale=None):
        bm = bmesh.new()
        bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=True, segments=seg,
                              radius1=r, radius2=0.0, depth=h)
        self._merge(bm, mat, _xf(at, rot, scale))
        return self

    def ball(self, r, at, mat, sub=1, scale=(1, 1, 1), rot=(0, 0, 0)):
        """A faceted icosphere; `scale` makes ellipsoids."""
        bm = bmesh.new()
        bmesh.ops.create_icosphere(bm, subdivisions=sub, radius=r)
        self._merge(bm, mat, _xf(at, rot, scale))
        return self

    def uvball(self, r, at, mat, u=10, v=6, scale=(1, 1, 1), rot=(0, 0, 0),
               top_only=False):
        bm = bmesh.new()
        bmesh.ops.create_uvsphere(bm, u_segments=u, v_segments=v, radius=r)
        if top_only:
            cut = [vv for vv in bm.verts if vv.co.z < -1e-4]
            bmesh.ops.delete(bm, geom=cut, context="VERTS")
            edge = [e for e in bm.edges if e.is_boundary]
            bmesh.ops.edgeloop_fill(bm, edges=edge)
        self._merge(bm, mat, _xf(at, rot, scale))
        return self

    def torus(self, R, r, at, mat, seg=16, rseg=6, rot=(0, 0, 0)):
        bm = bmesh.new()
        rings = []
        for i in range(seg):
            a = 2 * math.pi * i / seg
            ring = []
            for j in range(rseg):
                b = 2 * math.pi * j / rseg
                d = R + r * math.cos(b)
                ring.append(bm.verts.new((d * math.cos(a), d * math.sin(a),
                                          r * math.sin(b))))
            rings.append(ring)
        for i in range(seg):
            a, b = rings[i], rings[(i + 1) % seg]
            for j in range(rseg):
                k = (j + 1) % rseg
                bm.faces.new((a[j], b[j], b[k], a[k]))
        self._merge(bm, mat, _xf(at, rot))
        return self

    def prism(self, pts, depth, at, mat, bevel=0.01, rot=(0, 0, 0)):
        """A 2-D outline (x, y) extruded `depth` along Z, centred on z."""
        bm = bmesh.new()
        vs = [bm.verts.new((x, y, -depth / 2)) for x, y in pts]
        face = bm.faces.new(vs)
        ext = bmesh.ops.extrude_face_region(bm, geom=[face])
        top = [g for g in ext["geom"] if isinstance(g, bmesh.types.BMVert)]
        bmesh.ops.translate(bm, vec=(0, 0, depth), verts=top)
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        _bevel(bm, min(bevel, 0.4 * depth))
        self._merge(bm, mat, _xf(at, rot))
        return self

    def rock(self, r, at, mat, rng, sub=1, scale=(1, 1, 1), jitter=0.22,
             rot=(0, 0, 0)):
        """A faceted boulder: an icosphere with seeded vertex jitter and a
        flattened bottom so it sits on the ground."""
        bm = bmesh.new()
        bmesh.ops.create_icosphere(bm, subdivisions=sub, radius=r)
        for v in bm.verts:
            k = 1.0 + rng.uniform(-jitter, jitter)
            v.co *= k
            if v.co.z < -0.35 * r:
                v.co.z = -0.35 * r
        self._merge(bm, mat, _xf(at, rot, scale))
        return self

    # -- building Blender objects -----------------------------------------
    def build(self, parent_obj=None):
        if self.empty or not self.bm.faces:
            obj = bpy.data.objects.new(self.name, None)
            obj.empty_display_type = "PLAIN_AXES"
            obj.empty_display_size = 0.08
        else:
            mesh = bpy.data.meshes.new(self.name)
            bmesh.ops.remove_doubles(self.bm, verts=self.bm.verts, dist=1e-5)
            bmesh.ops.dissolve_degenerate(self.bm, dist=1e-5,
                                          edges=self.bm.edges[:])
            bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
            self.bm.to_mesh(mesh)
            self.bm.free()
            for m in self.mats:
                mesh.materials.append(material(m))
            obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        if parent_obj is not None:
            obj.parent = parent_obj
            obj.location = self.pivot - self.parent.pivot
        else:
            obj.location = self.pivot
        for c in self.children:
            c.build(obj)
        return obj


def sort_triangles(path):
    """Rewrites each primitive's triangle list in a canonical order (each
    triangle rotated to start at its lowest index, keeping its winding, then
    the list sorted). Blender 3.4's exporter writes the same vertices from
    run to run but not always the same triangle order; sorted, the files
    are byte-identical, and the order of opaque triangles does not matter.
    """
    with open(path, "rb") as f:
        data = bytearray(f.read())
    jlen = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(data[20:20 + jlen].decode("utf-8"))
    bin0 = 20 + jlen + 8
    acc = gltf["accessors"]
    views = gltf["bufferViews"]
    for mesh in gltf.get("meshes", []):
        for prim in mesh["primitives"]:
            if "indices" not in prim or prim.get("mode", 4) != 4:
                continue
            a = acc[prim["indices"]]
            fmt = {5121: "B", 5123: "H", 5125: "I"}[a["componentType"]]
            size = struct.calcsize(fmt)
            start = bin0 + views[a["bufferView"]].get("byteOffset", 0) + \
                a.get("byteOffset", 0)
            n = a["count"]
            idx = struct.unpack_from("<%d%s" % (n, fmt), data, start)
            tris = []
            for k in range(0, n, 3):
                t = idx[k:k + 3]
                r = t.index(min(t))
                tris.append(t[r:] + t[:r])
            tris.sort()
            flat = [i for t in tris for i in t]
            struct.pack_into("<%d%s" % (n, fmt), data, start, *flat)
            assert size * n <= views[a["bufferView"]]["byteLength"]
    with open(path, "wb") as f:
        f.write(data)


def export(root, relpath, category):
    """Builds the node tree, writes assets/models/<relpath> and checks it
    against the node contract. Returns the list of problems."""
    reset()
    root.build()
    path = os.path.join(MODELS, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=False,
        export_apply=True, export_materials="EXPORT", export_cameras=False,
        export_lights=False, export_animations=False, export_skins=False,
        export_morph=False, export_extras=False, export_yup=True,
        export_texcoords=False, export_normals=True, export_colors=False,
        export_tangents=False, export_current_frame=False)
    sort_triangles(path)
    problems, stats = glbcheck.check_file(path, category)
    print("model %-28s %6d B %5d tris %s" % (
        relpath, stats["bytes"], stats["triangles"],
        "OK" if not problems else "PROBLEMS"))
    for p in problems:
        print("  problem:", p)
    return problems


def script_args():
    """Arguments after Blender's `--`: an optional list of model names to
    make (all when empty)."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def run(builders, category, subdir):
    """Makes every model in `builders` (name -> function returning the root
    Node), or only those named on the command line."""
    wanted = set(script_args())
    bad = 0
    for name in sorted(builders):
        if wanted and name not in wanted:
            continue
        bad += bool(export(builders[name](),
                           os.path.join(subdir, name + ".glb"), category))
    if bad:
        print("%d models break the node contract" % bad)
        sys.exit(1)
