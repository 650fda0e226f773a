"""Renders a contact sheet of exported models, read back from the .glb files
(so the sheet shows what the game loads), with Workbench in background mode.

    blender --background --factory-startup --python \
        tools/models/render_sheet.py -- OUT.png COLS CELL [--elev DEG] FILE...

Models stand on a grid laid out along the camera's screen axes, so an
orthographic 3/4 top view keeps every model in its own cell. CELL is the
cell size in metres.
"""

import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Debian's Blender 3.4 glTF importer still spells numpy's removed np.bool;
# the alias is the builtin it stood for.
if not hasattr(numpy, "bool") or numpy.bool is not bool:
    numpy.bool = bool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


def main():
    args = common.script_args()
    opts = {"--elev": 40.0, "--rowgap": 1.1}
    for key in opts:
        if key in args:
            i = args.index(key)
            opts[key] = float(args[i + 1])
            del args[i:i + 2]
    elev, gap = opts["--elev"], opts["--rowgap"]
    out, cols, cell = args[0], int(args[1]), float(args[2])
    files = args[3:]
    common.reset()
    for coll in (bpy.data.collections,):
        for c in list(coll):
            coll.remove(c)
    az = math.radians(30.0)
    right = Vector((math.cos(az), math.sin(az), 0))
    away = Vector((-math.sin(az), math.cos(az), 0))
    rows = (len(files) + cols - 1) // cols
    scene = bpy.context.scene
    for i, f in enumerate(files):
        before = set(bpy.data.objects)
        bpy.ops.import_scene.gltf(filepath=f)
        new = [o for o in bpy.data.objects if o not in before]
        root = [o for o in new if o.parent is None]
        c, r = i % cols, i // cols
        pos = right * (c - (cols - 1) / 2) * cell - away * (
            r - (rows - 1) / 2) * cell * gap
        for o in root:
            o.location += pos
        # Label under the model, facing the camera.
        bpy.ops.object.text_add(location=pos - away * cell * 0.5)
        t = bpy.context.object
        t.data.body = os.path.splitext(os.path.basename(f))[0]
        t.data.align_x = "CENTER"
        t.data.size = cell * 0.11
        t.rotation_euler = (0, 0, az)
        t.data.materials.append(common.material("Iron"))
    for m in bpy.data.materials:
        if m.use_nodes and "Principled BSDF" in m.node_tree.nodes:
            m.diffuse_color = m.node_tree.nodes["Principled BSDF"].inputs[
                "Base Color"].default_value
    # Ground plate.
    bpy.ops.mesh.primitive_plane_add(size=1, location=(0, 0, -0.005))
    g = bpy.context.object
    g.scale = (cols * cell * 2.0, rows * cell * 3.0, 1)
    g.rotation_euler = (0, 0, az)
    g.data.materials.append(common.material("StoneLight"))
    g.data.materials[0].diffuse_color = (0.55, 0.6, 0.5, 1)

    cam_data = bpy.data.cameras.new("Sheet")
    cam_data.type = "ORTHO"
    cam = bpy.data.objects.new("Sheet", cam_data)
    scene.collection.objects.link(cam)
    e = math.radians(elev)
    d = 30.0
    cam.location = Vector((math.sin(az) * math.cos(e), -math.cos(az) *
                           math.cos(e), math.sin(e))) * d + Vector((0, 0, 0.7))
    cam.rotation_euler = (math.radians(90.0 - elev), 0, az)
    scene.camera = cam
    width_m = cols * cell
    height_m = rows * cell * gap * math.sin(e) + 2.0 * math.cos(e)
    cam_data.ortho_scale = max(width_m, height_m * 1.0) * 1.02
    px_w = 1400
    scene.render.resolution_x = px_w
    scene.render.resolution_y = int(px_w * min(1.0, height_m / width_m
                                               + 0.05))
    cam_data.sensor_fit = "HORIZONTAL"
    cam_data.ortho_scale = width_m * 1.02
    scene.render.engine = "BLENDER_WORKBENCH"
    sh = scene.display.shading
    sh.light = "STUDIO"
    sh.color_type = "MATERIAL"
    sh.show_shadows = True
    sh.show_cavity = True
    sh.cavity_type = "SCREEN"
    sh.show_object_outline = True
    scene.display.shadow_shift = 0.1
    scene.display.render_aa = "8"
    scene.render.film_transparent = False
    scene.render.dither_intensity = 0.0  # noise-free PNGs compress well
    if scene.world is None:
        scene.world = bpy.data.worlds.new("World")
    scene.world.color = (0.2, 0.22, 0.25)
    scene.view_settings.view_transform = "Standard"
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGB"
    scene.render.image_settings.compression = 100
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)


main()
