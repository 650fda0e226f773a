#!/usr/bin/env python3
"""Writes Rampart's battle content: the 28 tower templates, the creeps, the
shoot objects, the effects and the four databases under assets/.

This script is the single source of those files: change a number here and run
it again (`tools/content/make_content.py`), never edit the written files.
Output is deterministic (same input, same bytes).

Every template names its glTF model on the root ("model":
"models/towers/GunJet1.glb", made by tools/models/) and keeps only what the
model cannot carry: components, and children named like model nodes only
where they add components. The node paths the units name (muzzles, barrel)
are read from the models. With --placeholders the templates carry primitive
meshes laid out on the same node contract instead (Body, Body/Base,
Body/Turret, Body/Turret/Barrel, Muzzle.., Body/TargetPoint; creeps Body,
parts, TargetPoint), for trying content without the models.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))
import theme  # noqa: E402  (the icon paths of the interface)

# The asset folder written into (and whose models are read); set by main.
ASSETS = None

HEADER = "// Written by tools/content/make_content.py; edit the generator, not this file.\n"

# Damage types (columns of the armour table) and armour types (rows).
KINETIC, EXPLOSIVE, ENERGY = 0, 1, 2
LIGHT, HEAVY, SHIELDED, AERIAL = 0, 1, 2, 3

DAMAGE_TYPES = [
    ("Kinetic", "Bullets: cheap and steady, glance off plate"),
    ("Explosive", "Shells and missiles: crack plate, scatter in the air"),
    ("Energy", "Lasers, beams and heat: burn through shields"),
]
# Factors against Kinetic, Explosive, Energy.
ARMOR_TYPES = [
    ("Light", "Cloth and hide: bullets shred it", [1.25, 1.0, 0.9]),
    ("Heavy", "Plate: shells crack it, bullets glance off", [0.5, 1.25, 1.0]),
    ("Shielded", "Energy screens: beams overload them", [0.75, 0.75, 1.4]),
    ("Aerial", "Fast fliers: hard to catch with blasts", [1.2, 0.5, 1.0]),
]

RESOURCES = [
    ("Credits", "ui/icons/credits.png", 200),
    ("Cores", "ui/icons/cores.png", 0),
]

# Tower and creep physics layers are set by the code (towers 29, creeps 31,
# fliers 30); the placeholders' renderers share the root's layer.

# ---------------------------------------------------------------- towers

# Level-0 base values per tier, as the upgrade table writes them at battle
# start: range, damage min, damage max, cooldown.
KINDS = [
    {
        "kind": "GunJet", "role": "cheap fast gun, hits air",
        "type": "Turret", "targetMode": "Hybrid", "damageType": KINETIC,
        "range": [3.5, 3.8, 4.1, 4.5], "damage": [(0.5, 1), (1, 2), (2, 3), (4, 6)],
        "cooldown": [0.2, 0.2, 0.2, 0.2],
        "cost": [[20, 0], [25, 0], [45, 0], [80, 2]],
        "build": [1.0, 1.0, 1.2, 1.5], "unbuild": [0.5, 0.5, 0.6, 0.8],
        "hp": [40, 50, 65, 85], "aoe": [0, 0, 0, 0],
        "shoot": "Bullet", "muzzles": [1, 2, 2, 3],
        "crit": 2.0, "stun": 0.2, "rotate": 14, "tolerance": 8,
        "color": [0.32, 0.52, 0.82], "barrel": True,
    },
    {
        "kind": "Slow", "role": "no damage; slows a group, cheap walling",
        "type": "Turret", "targetMode": "Hybrid", "damageType": ENERGY,
        "range": [3.5, 3.8, 4.1, 4.5], "damage": [(0, 0), (0, 0), (0, 0), (0, 0)],
        "cooldown": [1, 1, 1, 1],
        "slow": [0.7, 0.65, 0.6, 0.55], "slowTime": 1,
        "cost": [[15, 0], [20, 0], [35, 0], [60, 1]],
        "build": [0.8, 0.8, 1.0, 1.2], "unbuild": [0.5, 0.5, 0.5, 0.6],
        "hp": [45, 55, 70, 90], "aoe": [1.0, 1.1, 1.25, 1.4],
        "shoot": "FrostPulse", "muzzles": [1, 1, 1, 1],
        "crit": 2.0, "stun": 0.5, "rotate": 10, "tolerance": 15,
        "color": [0.55, 0.82, 0.95], "barrel": False,
    },
    {
        "kind": "Cannon", "role": "splash shells against ground packs",
        "type": "Turret", "targetMode": "Ground", "damageType": EXPLOSIVE,
        "range": [4, 4.4, 4.8, 5.2], "damage": [(3, 4), (6, 8), (11, 15), (20, 26)],
        "cooldown": [1, 1, 1, 1],
        "cost": [[35, 0], [40, 0], [70, 0], [120, 3]],
        "build": [1.2, 1.2, 1.5, 1.8], "unbuild": [0.6, 0.6, 0.8, 1.0],
        "hp": [55, 70, 90, 115], "aoe": [1.0, 1.1, 1.2, 1.35],
        "shoot": "Shell", "muzzles": [1, 1, 2, 2],
        "crit": 2.0, "stun": 0.5, "rotate": 10, "tolerance": 10,
        "color": [0.42, 0.42, 0.46], "barrel": True,
    },
    {
        "kind": "Laser", "role": "quick beam at one target, burns through shields",
        "type": "Turret", "targetMode": "Hybrid", "damageType": ENERGY,
        "range": [4, 4.4, 4.8, 5.2], "damage": [(7, 8), (14, 16), (25, 32), (56, 60)],
        "cooldown": [1, 1, 1, 1],
        "cost": [[55, 0], [60, 0], [100, 0], [170, 3]],
        "build": [1.5, 1.5, 1.8, 2.0], "unbuild": [0.8, 0.8, 0.9, 1.0],
        "hp": [50, 60, 80, 100], "aoe": [0, 0, 0, 0],
        "shoot": "LaserBolt", "muzzles": [1, 1, 2, 2],
        "crit": 2.0, "stun": 0.4, "rotate": 18, "tolerance": 6,
        "color": [0.2, 0.75, 0.72], "barrel": True,
    },
    {
        "kind": "Bomb", "role": "slow heavy missiles, wide blast, blind up close",
        "type": "Turret", "targetMode": "Ground", "damageType": EXPLOSIVE,
        "range": [4.4, 4.8, 5.2, 5.5], "damage": [(7, 9), (15, 18), (30, 35), (58, 64)],
        "cooldown": [1, 1, 1, 1], "minRange": 1.2,
        "cost": [[70, 0], [75, 0], [130, 0], [210, 4]],
        "build": [2.0, 2.0, 2.2, 2.5], "unbuild": [1.0, 1.0, 1.0, 1.2],
        "hp": [60, 75, 95, 120], "aoe": [1.6, 1.8, 2.0, 2.2],
        "shoot": "Missile", "muzzles": [1, 2, 3, 4],
        "crit": 2.0, "stun": 1.0, "rotate": 6, "tolerance": 20,
        "color": [0.55, 0.38, 0.22], "barrel": True,
    },
    {
        "kind": "Sunray", "role": "short-range heat pulse on everything around it",
        "type": "AOE", "targetMode": "Hybrid", "damageType": ENERGY,
        "range": [2.5, 2.8, 3.1, 3.5], "damage": [(16, 18), (32, 42), (62, 74), (130, 140)],
        "cooldown": [2, 2, 2, 2],
        "cost": [[75, 0], [80, 0], [140, 0], [230, 4]],
        "build": [2.0, 2.0, 2.2, 2.5], "unbuild": [1.0, 1.0, 1.0, 1.2],
        "hp": [60, 75, 95, 120], "aoe": [0, 0, 0, 0],
        "effect": "SunrayFlare", "muzzles": [1, 1, 1, 1],
        "crit": 2.0, "stun": 0.6, "rotate": 10, "tolerance": 10,
        "color": [0.95, 0.72, 0.2], "barrel": False,
    },
    {
        "kind": "Beam", "role": "long heavy beam that cracks shields",
        "type": "Turret", "targetMode": "Hybrid", "damageType": ENERGY,
        "range": [4.8, 5.2, 5.6, 6], "damage": [(19, 21), (38, 44), (82, 88), (165, 171)],
        "cooldown": [1, 1, 1, 1],
        "shieldBreak": [0.1, 0.15, 0.2, 0.25],
        "cost": [[110, 0], [110, 0], [180, 0], [280, 5]],
        "build": [2.5, 2.5, 2.8, 3.0], "unbuild": [1.2, 1.2, 1.4, 1.5],
        "hp": [70, 85, 105, 130], "aoe": [0, 0, 0, 0],
        "shoot": "BeamRay", "muzzles": [1, 1, 1, 2],
        "crit": 2.5, "stun": 0.8, "rotate": 8, "tolerance": 5,
        "color": [0.58, 0.35, 0.85], "barrel": True,
    },
]

TIER_BAND = [[0.75, 0.75, 0.75], [0.3, 0.8, 0.35], [0.25, 0.5, 0.95], [0.95, 0.7, 0.15]]

WHITE = [1, 1, 1, 1]
FLASH = [1, 0.25, 0.2, 1]


def rgba(c):
    alpha = c[3] if len(c) > 3 else 1
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), alpha]


def shade(c, f):
    return [min(1.0, round(x * f, 3)) for x in c]


def mesh(mesh_name, color, shader=None, shadows=True):
    material = {"_Color": rgba(color)}
    if shader:
        material = {"shader": shader, "_Color": rgba(color)}
    out = {"class": "MeshRenderer", "mesh": mesh_name}
    if not shadows:
        out["castShadows"] = False
    out["material"] = material
    return out


def fit(shape, w, h, d):
    """Scale that gives a primitive the size w x h x d: the cylinder and the
    capsule are two units tall, the others one."""
    tall = 2 if shape in ("Cylinder", "Capsule") else 1
    return [w, round(h / tall, 4), d]


def obj(name, position=None, scale=None, rotation=None, components=None, children=None):
    o = {"name": name}
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def key(t, value=None, color=None):
    k = {"time": t}
    if value is not None:
        k["value"] = value
    if color is not None:
        k["color"] = color
    return k


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def clip(name, length, tracks, loop=False):
    c = {"name": name, "length": length}
    if loop:
        c["loop"] = True
    c["tracks"] = tracks
    return c


def scale_track(path, points):
    return track(path, "LocalScale", [key(t, v) for t, v in points])


def rot_track(path, points):
    return track(path, "LocalRotation", [key(t, v) for t, v in points])


def flash_track(path, rest):
    return track(path, "MaterialColor", [key(0, color=FLASH), key(0.25, color=rest)])


def controller(creep):
    """The shared state machine: the placeholder clip names that UnitAnimation
    overrides with the unit's own clips."""
    alive = {"mode": "BoolEquals", "parameter": "Destroyed", "flag": False}
    home = "Move" if creep else "Idle"
    states = [{"name": "Idle", "clip": "DummyIdle"}]
    if creep:
        states[0]["transitions"] = [
            {"to": "Move", "conditions": [{"mode": "Greater", "parameter": "Speed", "threshold": 0.1}]}]
        states.append({"name": "Move", "clip": "DummyMove", "transitions": [
            {"to": "Idle", "conditions": [{"mode": "Less", "parameter": "Speed", "threshold": 0.1}]}]})
    back = [{"to": home, "hasExitTime": True, "exitTime": 1}]
    for name in ["Spawn", "Hit", "Attack", "Construct"]:
        states.append({"name": name, "clip": "Dummy" + name, "transitions": back})
    states += [{"name": "Deconstruct", "clip": "DummyDeconstruct"},
               {"name": "Destroyed", "clip": "DummyDestroyed"},
               {"name": "Destination", "clip": "DummyDestination"}]
    any_state = [
        {"to": "Destroyed", "conditions": [{"mode": "BoolEquals", "parameter": "Destroyed", "flag": True}]},
        {"to": "Destination", "conditions": [{"mode": "BoolEquals", "parameter": "Destination", "flag": True}]},
    ]
    for name in ["Deconstruct", "Construct", "Spawn", "Attack", "Hit"]:
        any_state.append({"to": name, "canTransitionToSelf": True,
                          "conditions": [{"mode": "Trigger", "parameter": name}, alive]})
    clips = [{"name": "Dummy" + n, "length": 1} for n in
             ["Idle", "Move", "Spawn", "Hit", "Attack", "Construct", "Deconstruct", "Destroyed",
              "Destination"]]
    return {"class": "Animator", "controller": {"states": states, "clips": clips,
                                                "anyStateTransitions": any_state}}


def unit_animation(clips, attack_delay=0):
    # The animator sits on the unit's root, which the game moves: restoring
    # the template's rest position on every spawn would put each creep at the
    # origin instead of the path's start.
    c = {"class": "UnitAnimation", "anim": {"ref": ".", "class": "Animator"},
         "resetAnimatorPosition": False}
    c.update(clips)
    c["attackDelay"] = attack_delay
    return c


def common_clips(flash_path, flash_rest, build, unbuild):
    """Clips every unit shares: they key only rotation and scale of Body (and
    a colour flash), so they fit any model of the same node names."""
    return {
        "clipIdle": clip("Idle", 2.0, [scale_track("Body", [
            (0, [1, 1, 1]), (1.0, [1.02, 0.97, 1.02]), (2.0, [1, 1, 1])])], loop=True),
        "clipHit": clip("Hit", 0.25, [
            rot_track("Body", [(0, [0, 0, 0]), (0.08, [-6, 0, 4]), (0.25, [0, 0, 0])]),
            flash_track(flash_path, flash_rest)]),
        "clipDestroyed": clip("Destroyed", 0.6, [
            scale_track("Body", [(0, [1, 1, 1]), (0.6, [0.3, 0.15, 0.3])]),
            rot_track("Body", [(0, [0, 0, 0]), (0.6, [0, 0, 80])])]),
        "clipSpawn": clip("Spawn", 0.4, [scale_track("Body", [(0, [0, 0, 0]), (0.4, [1, 1, 1])])]),
        "clipDestination": clip("Destination", 0.5, [
            scale_track("Body", [(0, [1, 1, 1]), (0.5, [0, 0, 0])]),
            rot_track("Body", [(0, [0, 0, 0]), (0.5, [0, 180, 0])])]),
        "clipConstruct": clip("Construct", build, [
            scale_track("Body", [(0, [1, 0, 1]), (build, [1, 1, 1])])]),
        "clipDeconstruct": clip("Deconstruct", unbuild, [
            scale_track("Body", [(0, [1, 1, 1]), (unbuild, [1, 0, 1])])]),
    }


def muzzle_names(n):
    return ["Muzzle"] if n == 1 else ["Muzzle%d" % (i + 1) for i in range(n)]


def model_nodes(name):
    """The node paths of a model under assets/models/ ("Body", "Body/Turret", ...),
    read from the JSON chunk of its binary glTF."""
    with open(os.path.join(ASSETS, "models", name + ".glb"), "rb") as f:
        data = f.read()
    length = int.from_bytes(data[12:16], "little")
    gltf = json.loads(data[20:20 + length])
    nodes = gltf.get("nodes", [])
    paths = []

    def walk(index, prefix):
        path = prefix + nodes[index]["name"]
        paths.append(path)
        for child in nodes[index].get("children", []):
            walk(child, path + "/")

    for root in gltf["scenes"][gltf.get("scene", 0)]["nodes"]:
        walk(root, "")
    return paths


def model_paths(name, paths):
    """The unit's node paths as the model has them: its muzzles (in number
    order) and whether it has a barrel, which vary by model; the whole Body
    flashes, as the model's parts are separate meshes."""
    nodes = model_nodes(name)

    def number(path):
        digits = path.rsplit("Muzzle", 1)[1]
        return int(digits) if digits else 0

    muzzles = sorted((p for p in nodes if p.rsplit("/", 1)[-1].startswith("Muzzle")), key=number)
    if not muzzles or "Body/TargetPoint" not in nodes or "Body/Turret" not in nodes:
        sys.exit("models/%s.glb: lacks Body/Turret, Body/TargetPoint or a Muzzle" % name)
    paths = dict(paths, muzzles=muzzles, flash="Body")
    paths.pop("barrel", None)
    if "Body/Turret/Barrel" in nodes:
        paths["barrel"] = "Body/Turret/Barrel"
    return paths


def tower_parts(k, tier, models):
    """The tower's child tree and the node paths the unit fields name."""
    t = tier - 1
    height = 0.9 + 0.5 * t  # 0.9 .. 2.4 over the tiers
    base_h = 0.35 + 0.15 * t
    turret_y = base_h + 0.15
    color = k["color"]
    n = k["muzzles"][t]
    names = muzzle_names(n)
    spread = 0.14 if n > 1 else 0
    paths = {}
    if k["barrel"]:
        barrel_len = 0.45 + 0.1 * t
        muzzles = [obj(m, position=[round((i - (n - 1) / 2) * spread * 2, 3), 0, barrel_len])
                   for i, m in enumerate(names)]
        paths["muzzles"] = ["Body/Turret/Barrel/" + m for m in names]
        paths["barrel"] = "Body/Turret/Barrel"
    else:
        muzzles = [obj("Muzzle", position=[0, 0.35 + 0.1 * t, 0])]
        paths["muzzles"] = ["Body/Turret/Muzzle"]
    paths["turret"] = "Body/Turret"
    paths["target"] = "Body/TargetPoint"
    paths["flash"] = "Body/Base"
    paths["height"] = height
    if models:
        return [], model_paths("towers/%s%d" % (k["kind"], tier), paths)

    width = min(1.3, 0.95 + 0.1 * t)
    base_shape = "Cylinder" if not k["barrel"] else "Cube"
    base = obj("Base", position=[0, base_h / 2, 0], scale=fit(base_shape, width, base_h, width),
               components=[mesh(base_shape, shade(color, 0.7))])
    band = obj("Band", position=[0, base_h * 0.8, 0],
               scale=fit("Cylinder", width + 0.04, 0.08, width + 0.04),
               components=[mesh("Cylinder", TIER_BAND[t])])
    turret_children = []
    turret_h = height - turret_y
    if k["barrel"]:
        turret_children.append(obj("TurretMesh", position=[0, turret_h * 0.3, 0],
                                   scale=[0.6 + 0.05 * t, turret_h * 0.6, 0.6 + 0.05 * t],
                                   components=[mesh("Cube", color)]))
        barrel_parts = []
        for i, m in enumerate(names):
            x = round((i - (n - 1) / 2) * spread * 2, 3)
            barrel_parts.append(obj("Tube%d" % (i + 1), position=[x, 0, barrel_len / 2],
                                    rotation=[90, 0, 0],
                                    scale=[0.12 + 0.02 * t, barrel_len / 2, 0.12 + 0.02 * t],
                                    components=[mesh("Cylinder", shade(color, 0.55))]))
        barrel = obj("Barrel", position=[0, turret_h * 0.45, 0.1],
                     children=barrel_parts + muzzles)
        turret_children.append(barrel)
    else:
        # An area tower: a dish or a crown that may spin, its effect rising from the top.
        turret_children.append(obj("TurretMesh", position=[0, turret_h * 0.25, 0],
                                   scale=[0.8 + 0.1 * t, turret_h * 0.5, 0.8 + 0.1 * t],
                                   components=[mesh("Sphere", color)]))
        turret_children.append(obj("Core", position=[0, turret_h * 0.6, 0],
                                   scale=[0.3 + 0.05 * t] * 3,
                                   components=[mesh("Sphere", shade(color, 1.3))]))
        turret_children += muzzles
    body_children = [base, band]
    for extra in range(t):
        # Higher tiers grow fins around the base: one pair per tier above the first.
        angle = 45 + 90 * extra
        body_children.append(obj("Fin%d" % (extra + 1), position=[0, base_h * 0.5, 0],
                                 rotation=[0, angle, 0],
                                 scale=[width + 0.15, base_h * 0.7, 0.12],
                                 components=[mesh("Cube", shade(color, 0.5))]))
    body_children.append(obj("Turret", position=[0, turret_y, 0], children=turret_children))
    body_children.append(obj("TargetPoint", position=[0, height * 0.55, 0]))
    return [obj("Body", children=body_children)], paths


def tower_clips(k, tier, paths, models):
    t = tier - 1
    rest = WHITE if models else rgba(shade(k["color"], 0.7))
    clips = common_clips(paths["flash"], rest, k["build"][t], k["unbuild"][t])
    if "barrel" in paths:
        recoil = scale_track(paths["barrel"], [(0, [1, 1, 1]), (0.05, [1, 1, 0.8]), (0.15, [1, 1, 1])])
    else:
        recoil = scale_track(paths["turret"], [(0, [1, 1, 1]), (0.06, [1.12, 0.9, 1.12]),
                                               (0.18, [1, 1, 1])])
    clips["clipAttack"] = clip("Attack", 0.18 if "barrel" not in paths else 0.15, [recoil])
    # Towers do not walk; the move clip is the idle sway, for a tower carried by an ability.
    clips["clipMove"] = clip("Move", 2.0, [scale_track("Body", [
        (0, [1, 1, 1]), (1.0, [1.02, 0.97, 1.02]), (2.0, [1, 1, 1])])], loop=True)
    order = ["clipIdle", "clipHit", "clipDestroyed", "clipAttack", "clipMove", "clipSpawn",
             "clipDestination", "clipConstruct", "clipDeconstruct"]
    return {name: clips[name] for name in order}


def tower(k, tier, models):
    t = tier - 1
    index = KINDS.index(k) * 4 + t
    children, paths = tower_parts(k, tier, models)
    dmin, dmax = k["damage"][t]
    stat = {
        "damageMin": dmin, "damageMax": dmax, "cooldown": k["cooldown"][t],
        "range": k["range"][t], "minRange": k.get("minRange", 0), "aoeRadius": k["aoe"][t],
        "hit": 1,
    }
    if "shieldBreak" in k:
        stat["shieldBreak"] = k["shieldBreak"][t]
    stat["crit"] = {"chance": 0, "dmgMultiplier": k["crit"]}
    stat["stun"] = {"chance": 0, "duration": k["stun"]}
    if "slow" in k:
        stat["slow"] = {"slowMultiplier": k["slow"][t], "duration": k["slowTime"]}
    stat["cost"] = k["cost"][t]
    stat["buildDuration"] = k["build"][t]
    stat["unBuildDuration"] = k["unbuild"][t]
    if "shoot" in k:
        stat["shootObject"] = {"asset": "ShootObjects/" + k["shoot"]}
    if "effect" in k:
        stat["effectObject"] = {"asset": "Effects/" + k["effect"]}
        stat["effectDuration"] = 1.0
    name = "%s%d" % (k["kind"], tier)
    desc = "%s, tier %d: %s." % (k["kind"], tier, k["role"])
    unit = {
        "class": "UnitTower", "unitName": name, "desp": desc,
        "iconSprite": theme.TOWER_ICON_PATH % name, "scaffoldID": index,
        "type": k["type"], "targetMode": k["targetMode"], "targetPriority": "First",
        "defaultHP": k["hp"][t], "HP": k["hp"][t], "armorType": HEAVY,
        "damageType": k["damageType"], "targetPoint": {"ref": paths["target"]},
        "turretObject": {"ref": paths["turret"]},
    }
    if "barrel" in paths:
        unit["barrelObject"] = {"ref": paths["barrel"]}
    unit["shootPoints"] = [{"ref": p} for p in paths["muzzles"]]
    unit["rotateTurretAimInXAxis"] = "barrel" in paths
    unit["turretRotateSpeed"] = k["rotate"]
    unit["aimTolerance"] = k["tolerance"]
    if tier > 1:
        unit["disableInBuildManager"] = True
        unit["prevLevelTower"] = {"asset": "Towers/%s%d" % (k["kind"], tier - 1)}
    if tier < 4:
        unit["nextLevelTowerList"] = [{"asset": "Towers/%s%d" % (k["kind"], tier + 1)}]
    # First-person weapons are not made yet: the tower offers none.
    unit["FPSWeaponID"] = -1
    unit["disableFPS"] = True
    unit["buildingEffect"] = {"asset": "Effects/Building"}
    unit["destroyBuildingDuration"] = k["build"][t]
    unit["builtEffect"] = {"asset": "Effects/Built"}
    unit["destroyBuiltDuration"] = 1.0
    unit["destroyedEffObj"] = {"asset": "Effects/TowerDestroyed"}
    unit["destroyEffDuration"] = 1.5
    unit["stats"] = [stat]
    h = paths["height"]
    root = {"name": name}
    if models:
        root["model"] = "models/towers/%s.glb" % name
    root["components"] = [
        unit,
        {"class": "BoxCollider", "size": [1.3, round(h, 2), 1.3], "center": [0, round(h / 2, 3), 0]},
        controller(False),
        unit_animation(tower_clips(k, tier, paths, models)),
    ]
    if children:
        root["children"] = children
    return name, "%s tier %d: %s" % (k["kind"], tier, k["role"]), root


# ---------------------------------------------------------------- creeps

# name, role, stats. Heights and widths follow the model contract.
CREEPS = [
    {"name": "Runner", "role": "fast and frail; the bulk of early waves",
     "armor": LIGHT, "hp": 7, "speed": 2.6, "life": 1, "reward": ([3, 0], [5, 0]),
     "shape": "Capsule", "size": [0.45, 0.7, 0.45], "color": [0.85, 0.3, 0.22], "legs": True},
    {"name": "Brute", "role": "armoured and slow: bullets glance off it",
     "armor": HEAVY, "hp": 34, "speed": 1.4, "life": 2, "reward": ([8, 0], [11, 2]),
     "shape": "Cube", "size": [0.85, 1.0, 0.85], "color": [0.45, 0.4, 0.38], "legs": True,
     "head": True},
    {"name": "Guardian", "role": "a regenerating shield over few hit points",
     "armor": SHIELDED, "hp": 14, "shield": 18, "shieldRegen": 5, "shieldStagger": 1.5,
     "speed": 1.7, "life": 2, "reward": ([7, 0], [10, 2]),
     "shape": "Capsule", "size": [0.6, 1.0, 0.6], "color": [0.3, 0.55, 0.85], "legs": True,
     "shieldPart": True},
    {"name": "Mender", "role": "heals itself when left alone for a moment",
     "armor": LIGHT, "hp": 22, "hpRegen": 4, "hpStagger": 1.5,
     "speed": 1.8, "life": 1, "reward": ([6, 0], [9, 0]),
     "shape": "Sphere", "size": [0.7, 0.8, 0.7], "color": [0.35, 0.8, 0.45], "head": True},
    {"name": "Wasp", "role": "a small fast flier that comes in swarms",
     "armor": AERIAL, "hp": 5, "speed": 3.2, "life": 1, "reward": ([2, 0], [4, 0]),
     "flying": True, "shape": "Sphere", "size": [0.4, 0.3, 0.5], "color": [0.95, 0.8, 0.15],
     "wings": True},
    {"name": "Drone", "role": "a sturdier flier that dodges some shots",
     "armor": AERIAL, "hp": 16, "dodge": 0.1, "speed": 2.2, "life": 1, "reward": ([5, 0], [8, 0]),
     "flying": True, "shape": "Sphere", "size": [0.7, 0.3, 0.7], "color": [0.55, 0.3, 0.75],
     "wings": True},
    {"name": "Juggernaut", "role": "a plated walker no stun can stop",
     "armor": HEAVY, "hp": 70, "speed": 1.1, "life": 3, "reward": ([14, 1], [18, 2]),
     "immuneToStun": True,
     "shape": "Cube", "size": [1.0, 1.2, 1.0], "color": [0.3, 0.3, 0.34], "legs": True,
     "head": True},
    {"name": "Skater", "role": "glides past slows untouched",
     "armor": LIGHT, "hp": 11, "speed": 3.0, "life": 1, "reward": ([4, 0], [6, 0]),
     "immuneToSlow": True,
     "shape": "Capsule", "size": [0.4, 0.65, 0.55], "color": [0.95, 0.45, 0.7]},
    {"name": "Splitter", "role": "bursts into three Splitlings when killed",
     "armor": LIGHT, "hp": 24, "speed": 1.6, "life": 2, "reward": ([5, 0], [7, 0]),
     "spawn": ("Splitling", 3, 0.35),
     "shape": "Sphere", "size": [0.9, 0.9, 0.9], "color": [0.75, 0.55, 0.2], "legs": True},
    {"name": "Splitling", "role": "what a Splitter leaves behind",
     "armor": LIGHT, "hp": 8, "speed": 2.8, "life": 1, "reward": ([1, 0], [2, 0]),
     "shape": "Sphere", "size": [0.4, 0.45, 0.4], "color": [0.85, 0.65, 0.3]},
    {"name": "Raider", "role": "shoots the towers it passes",
     "armor": LIGHT, "hp": 20, "speed": 1.7, "life": 1, "reward": ([7, 0], [10, 0]),
     "offense": {"damage": (3, 4), "cooldown": 1.2, "range": 2.6, "shoot": "RaiderBolt"},
     "damageType": EXPLOSIVE,
     "shape": "Capsule", "size": [0.6, 0.95, 0.6], "color": [0.7, 0.15, 0.15], "legs": True},
    {"name": "Herald", "role": "a support creep: its neighbours dodge and heal while it lives",
     "armor": SHIELDED, "hp": 20, "shield": 10, "shieldRegen": 2, "speed": 1.6, "life": 2,
     "reward": ([9, 0], [12, 1]),
     "support": {"range": 2.6, "buff": {"dodgeBuff": 0.15, "regenHP": 1.5}},
     "shape": "Cylinder", "size": [0.55, 1.1, 0.55], "color": [0.9, 0.9, 0.6], "head": True},
    {"name": "Colossus", "role": "the boss: huge, slow, costs ten life at the goal",
     "armor": HEAVY, "hp": 420, "speed": 0.8, "life": 10, "reward": ([60, 3], [61, 5]),
     "immuneToCrit": True,
     "shape": "Cube", "size": [1.3, 2.2, 1.3], "color": [0.35, 0.12, 0.18], "legs": True,
     "head": True, "boss": True},
]

# Flying creeps fly at the height of their body; the root stays on the path.
FLY_HEIGHT = 1.6


def creep_parts(c, models):
    w, h, d = c["size"]
    body_y = FLY_HEIGHT if c.get("flying") else h / 2
    centre = [0, round(body_y, 3), 0]
    if models:
        return [], centre
    color = c["color"]
    parts = [obj("Hull", position=centre, scale=fit(c["shape"], w, h, d),
                 components=[mesh(c["shape"], color)])]
    if c.get("head"):
        hs = round(min(w, 0.6) * 0.55, 3)
        parts.append(obj("Head", position=[0, round(body_y + h / 2 + hs * 0.3, 3), 0.05],
                         children=[obj("HeadMesh", scale=[hs, hs, hs],
                                       components=[mesh("Sphere", shade(color, 1.25))])]))
    if c.get("legs"):
        for side, x in (("L", -w * 0.25), ("R", w * 0.25)):
            parts.append(obj("Leg" + side, position=[round(x, 3), round(h * 0.3, 3), 0],
                             children=[obj("LegMesh", position=[0, round(-h * 0.15, 3), 0],
                                           scale=[round(w * 0.22, 3), round(h * 0.3, 3),
                                                  round(w * 0.22, 3)],
                                           components=[mesh("Cube", shade(color, 0.6))])]))
    if c.get("wings"):
        for side, x in (("L", -1), ("R", 1)):
            parts.append(obj("Wing" + side, position=[round(x * w * 0.45, 3), body_y + 0.05, 0],
                             children=[obj("WingMesh", position=[round(x * w * 0.4, 3), 0, 0],
                                           scale=[round(w * 0.8, 3), 0.04, round(d * 0.6, 3)],
                                           components=[mesh("Cube", [0.9, 0.92, 0.95])])]))
    if c.get("shieldPart"):
        parts.append(obj("Shield", position=[0, round(body_y, 3), round(d * 0.55, 3)],
                         children=[obj("ShieldMesh", scale=[round(w * 1.1, 3), round(h * 0.8, 3), 0.06],
                                       components=[mesh("Cube", [0.5, 0.8, 1.0, 0.55],
                                                        shader="Transparent")])]))
    if c.get("offense"):
        parts.append(obj("Turret", position=[0, round(h * 0.8, 3), 0], children=[
            obj("Gun", position=[0, 0, 0.2], scale=[0.12, 0.12, 0.4],
                components=[mesh("Cube", [0.2, 0.2, 0.2])]),
            obj("Muzzle", position=[0, 0, 0.42])]))
    parts.append(obj("TargetPoint", position=centre))
    return [obj("Body", children=parts)], centre


def creep_clips(c, models):
    rest = WHITE if models else rgba(c["color"])
    flash = "Body" if models else "Body/Hull"
    clips = common_clips(flash, rest, 0.5, 0.5)
    move = [rot_track("Body", [(0, [0, 0, -4]), (0.25, [0, 0, 4]), (0.5, [0, 0, -4])])]
    # With models, the parts a clip may move are the ones the model has.
    legs, wings = c.get("legs"), c.get("wings")
    if models:
        nodes = model_nodes("creeps/" + c["name"])
        legs, wings = "Body/LegL" in nodes, "Body/WingL" in nodes
    if legs:
        move.append(rot_track("Body/LegL", [(0, [25, 0, 0]), (0.25, [-25, 0, 0]), (0.5, [25, 0, 0])]))
        move.append(rot_track("Body/LegR", [(0, [-25, 0, 0]), (0.25, [25, 0, 0]), (0.5, [-25, 0, 0])]))
    if wings:
        move = [rot_track("Body/WingL", [(0, [0, 0, 25]), (0.1, [0, 0, -20]), (0.2, [0, 0, 25])]),
                rot_track("Body/WingR", [(0, [0, 0, -25]), (0.1, [0, 0, 20]), (0.2, [0, 0, -25])])]
    length = 0.2 if wings else 0.5
    clips["clipMove"] = clip("Move", length, move, loop=True)
    if c.get("offense"):
        attack = [scale_track("Body/Turret", [(0, [1, 1, 1]), (0.05, [1, 1, 0.8]), (0.15, [1, 1, 1])])]
    else:
        attack = [scale_track("Body", [(0, [1, 1, 1]), (0.08, [1.08, 0.92, 1.08]), (0.2, [1, 1, 1])])]
    clips["clipAttack"] = clip("Attack", 0.2, attack)
    order = ["clipIdle", "clipHit", "clipDestroyed", "clipAttack", "clipMove", "clipSpawn",
             "clipDestination", "clipConstruct", "clipDeconstruct"]
    return {name: clips[name] for name in order}


def creep(c, index, models):
    children, centre = creep_parts(c, models)
    unit = {"class": "UnitCreep", "unitName": c["name"], "desp": c["role"],
            "iconSprite": theme.CREEP_ICON_PATH % c["name"], "scaffoldID": index}
    unit["type"] = "Offense" if c.get("offense") else "Support" if c.get("support") else "Default"
    if c.get("flying"):
        unit["flying"] = True
    unit.update({"defaultHP": c["hp"], "HP": c["hp"]})
    if "hpRegen" in c:
        unit.update({"HPRegenRate": c["hpRegen"], "HPStaggerDuration": c["hpStagger"]})
    if "shield" in c:
        unit.update({"defaultShield": c["shield"], "shield": c["shield"],
                     "shieldRegenRate": c["shieldRegen"],
                     "shieldStaggerDuration": c.get("shieldStagger", 1)})
    unit["armorType"] = c["armor"]
    unit["damageType"] = c.get("damageType", KINETIC)
    for flag in ("immuneToCrit", "immuneToSlow", "immuneToStun"):
        if c.get(flag):
            unit[flag] = True
    if "dodge" in c:
        unit["dodgeChance"] = c["dodge"]
    unit["moveSpeed"] = c["speed"]
    unit["lifeCost"] = c["life"]
    unit["valueRscMin"], unit["valueRscMax"] = c["reward"]
    unit["targetPoint"] = {"ref": "Body/TargetPoint"}
    unit["hitThreshold"] = 0.35 if c.get("boss") else 0.25
    if c.get("offense"):
        o = c["offense"]
        unit["turretObject"] = {"ref": "Body/Turret"}
        unit["shootPoints"] = [{"ref": "Body/Turret/Muzzle"}]
        unit["rotateTurretAimInXAxis"] = False
        unit["turretRotateSpeed"] = 10
        unit["aimTolerance"] = 15
        unit["stats"] = [{"damageMin": o["damage"][0], "damageMax": o["damage"][1],
                          "cooldown": o["cooldown"], "range": o["range"], "hit": 1,
                          "shootObject": {"asset": "ShootObjects/" + o["shoot"]}}]
    if c.get("support"):
        s = c["support"]
        unit["stats"] = [{"cooldown": 1, "range": s["range"], "buff": s["buff"],
                          "effectObject": {"asset": "Effects/HeraldAura"}, "effectDuration": 1}]
    if "spawn" in c:
        child, count, mult = c["spawn"]
        unit["spawnUponDestroyed"] = {"asset": "Creeps/" + child}
        unit["spawnUponDestroyedCount"] = count
        unit["spawnUnitHPMultiplier"] = mult
    unit["destinationEffObj"] = {"asset": "Effects/Destination"}
    unit["destinationEffDuration"] = 1.0
    unit["destroyedEffObj"] = {"asset": "Effects/CreepDestroyed"}
    unit["destroyEffDuration"] = 1.0
    w, h, d = c["size"]
    root = {"name": c["name"]}
    if models:
        root["model"] = "models/creeps/%s.glb" % c["name"]
    root["components"] = [
        unit,
        {"class": "SphereCollider", "radius": round(max(w, d) * 0.5 + 0.05, 3), "center": centre},
        controller(True),
        unit_animation(creep_clips(c, models), attack_delay=0.05 if c.get("offense") else 0),
    ]
    if children:
        root["children"] = children
    return root


# ---------------------------------------------------------------- effects

def burst(name, comment, color, count, speed, size, life, angle=180, gravity=0.0, radius=0.0,
          end_size=0.3, shader="Additive"):
    """A one-shot particle burst: `count` particles over a tenth of a second."""
    system = {"class": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.1,
              "startLifetime": life, "startSpeed": speed, "startSize": size,
              "startColor": color, "emissionRate": count * 10, "maxParticles": count * 2,
              "gravityModifier": gravity, "shapeAngle": angle, "shapeRadius": radius,
              "endSizeFactor": end_size, "endColorFactor": [1, 1, 1, 0],
              "material": {"shader": shader, "_Color": [1, 1, 1, 1]}}
    return name, comment, {"name": name, "rotation": [-90, 0, 0], "components": [system]}


def glow(name, comment, color, rate, speed, size, life, angle, radius, gravity=0.0):
    """A short looping emitter, for effects that last while they live."""
    system = {"class": "ParticleSystem", "playOnAwake": True, "looping": True,
              "startLifetime": life, "startSpeed": speed, "startSize": size, "startColor": color,
              "emissionRate": rate, "maxParticles": int(rate * life * 2) + 4,
              "gravityModifier": gravity, "shapeAngle": angle, "shapeRadius": radius,
              "endSizeFactor": 0.2, "endColorFactor": [1, 1, 1, 0],
              "material": {"shader": "Additive", "_Color": [1, 1, 1, 1]}}
    return name, comment, {"name": name, "rotation": [-90, 0, 0], "components": [system]}


# Sounds that play where an effect or a shot appears: clip, volume, and the
# most voices of the clip at once (a fast gun's shots would drown the rest).
# They ring out when the pool parks their object. Made by tools/audio/.
SOUNDS = {
    "Bullet": ("sounds/shot_gunjet.wav", 0.35, 3),
    "FrostPulse": ("sounds/shot_slow.wav", 0.45, 2),
    "Shell": ("sounds/shot_cannon.wav", 0.5, 3),
    "LaserBolt": ("sounds/shot_laser.wav", 0.45, 3),
    "Missile": ("sounds/shot_bomb.wav", 0.5, 3),
    "SunrayFlare": ("sounds/shot_sunray.wav", 0.5, 2),
    "BeamRay": ("sounds/shot_beam.wav", 0.5, 2),
    "RaiderBolt": ("sounds/shot_raider.wav", 0.4, 3),
    "HitSpark": ("sounds/hit_spark.wav", 0.3, 3),
    "ShellBlast": ("sounds/explosion_small.wav", 0.55, 3),
    "BombBlast": ("sounds/explosion.wav", 0.6, 3),
    "LaserHit": ("sounds/hit_laser.wav", 0.4, 2),
    "BeamHit": ("sounds/hit_laser.wav", 0.4, 2),
    "FrostBurst": ("sounds/hit_frost.wav", 0.4, 2),
    "CreepDestroyed": ("sounds/creep_destroyed.wav", 0.5, 3),
}


def with_sound(entry):
    """An effect or shoot object entry (name, comment, data) with its sound."""
    name, comment, data = entry
    if name in SOUNDS:
        clip, volume, voices = SOUNDS[name]
        data.setdefault("components", []).append(
            {"class": "AudioSource", "clip": clip, "volume": volume, "playOnAwake": True,
             "playToEnd": True, "maxVoices": voices})
    return entry


def effects():
    out = [
        burst("HitSpark", "Sparks where a bullet lands.", [1, 0.85, 0.4, 1], 8, 3, 0.12, 0.25),
        burst("ShellBlast", "A cannon shell's splash.", [1, 0.55, 0.2, 1], 24, 3.5, 0.35, 0.45,
              gravity=0.3, radius=0.2),
        burst("BombBlast", "A missile's wide blast: fire and falling debris.", [1, 0.45, 0.15, 1],
              40, 5, 0.55, 0.7, gravity=0.6, radius=0.4),
        burst("LaserHit", "Cyan sparks where a laser burns.", [0.4, 1, 0.95, 1], 10, 2, 0.18, 0.3),
        burst("BeamHit", "A violet flare where the long beam lands.", [0.8, 0.45, 1, 1], 18, 2.5,
              0.3, 0.4, radius=0.15),
        burst("FrostBurst", "Frost where a slowing pulse lands.", [0.6, 0.9, 1, 0.9], 20, 1.6,
              0.3, 0.6, radius=0.4),
        burst("FrostRing", "The slowing tower's discharge at its crown.", [0.7, 0.95, 1, 0.8], 12,
              1.2, 0.25, 0.35, angle=90),
        burst("RaiderHit", "A raider's bolt on a tower.", [1, 0.3, 0.25, 1], 8, 2, 0.15, 0.3),
        burst("Building", "Dust while a tower goes up or comes down.", [0.75, 0.7, 0.6, 0.7], 16,
              0.8, 0.5, 1.0, angle=60, radius=0.5, end_size=1.5, shader="Transparent"),
        burst("Built", "Green sparkle when a tower is finished.", [0.4, 1, 0.5, 1], 24, 2.2,
              0.2, 0.6, angle=40, radius=0.4),
        burst("TowerDestroyed", "Smoke and sparks where a tower falls.", [0.35, 0.33, 0.3, 0.8],
              30, 2, 0.6, 1.2, angle=50, radius=0.5, end_size=2, gravity=-0.05,
              shader="Transparent"),
        burst("CreepDestroyed", "A puff where a creep dies.", [1, 0.5, 0.35, 1], 14, 2.2, 0.25,
              0.5, radius=0.2),
        burst("Destination", "The goal swallowing a creep.", [0.7, 0.35, 1, 1], 20, 1.5, 0.35,
              0.9, angle=30, radius=0.5),
        glow("SunrayFlare", "The sunray's heat pulse, rising and spreading around the tower.",
             [1, 0.8, 0.3, 1], 120, 3.2, 0.4, 0.6, angle=85, radius=0.3),
        glow("HeraldAura", "The herald's aura: a slow golden shimmer.", [1, 0.95, 0.6, 0.6], 20,
             0.6, 0.3, 0.8, angle=80, radius=0.6),
    ]
    muzzle = {"name": "MuzzleFlash", "children": [obj("Flash", scale=[0.18, 0.18, 0.3], components=[
        mesh("Sphere", [1, 0.85, 0.45, 1], shader="Additive", shadows=False),
        {"class": "Blink_MGMuzzle", "posOffset": 0.025}])]}
    out.append(("MuzzleFlash", "A gun's flickering flash at the muzzle.", muzzle))
    smoke = burst("CannonSmoke", "Smoke from a cannon's mouth.", [0.8, 0.8, 0.78, 0.6], 10, 1.2,
                  0.3, 0.6, angle=20, end_size=2.5, shader="Transparent")
    out.append(smoke)
    return out


# ---------------------------------------------------------------- shoot objects

def shoot_objects():
    out = []

    def projectile(name, comment, speed, angle, srange, body, shoot_fx, hit_fx, trail=None):
        so = {"class": "ShootObject", "type": "Projectile", "speed": speed,
              "maxShootAngle": angle, "maxShootRange": srange,
              "shootEffect": {"asset": "Effects/" + shoot_fx}, "destroyShootDuration": 0.12,
              "hitEffect": {"asset": "Effects/" + hit_fx}, "destroyHitDuration": 1.0}
        children = [body]
        if trail:
            children.append(trail)
        out.append((name, comment, {"name": name, "components": [so], "children": children}))

    projectile("Bullet", "The GunJet's round: fast, nearly flat.", 26, 4, 4,
               obj("Round", scale=[0.09, 0.09, 0.2], components=[
                   mesh("Sphere", [1, 0.9, 0.5, 1], shader="Additive", shadows=False)]),
               "MuzzleFlash", "HitSpark")
    projectile("Shell", "The Cannon's shell: lobbed high and slow to land.", 13, 30, 5,
               obj("Ball", scale=[0.2, 0.2, 0.2], components=[mesh("Sphere", [0.15, 0.15, 0.17])]),
               "CannonSmoke", "ShellBlast")
    projectile("RaiderBolt", "A raider's shot at a tower.", 12, 10, 3,
               obj("Bolt", scale=[0.12, 0.12, 0.25], components=[
                   mesh("Sphere", [1, 0.3, 0.2, 1], shader="Additive", shadows=False)]),
               "HitSpark", "RaiderHit")

    missile = {"class": "ShootObject", "type": "Missile", "speed": 7, "maxShootAngle": 45,
               "shootAngleY": 30, "shootEffect": {"asset": "Effects/CannonSmoke"},
               "hitEffect": {"asset": "Effects/BombBlast"}, "destroyHitDuration": 1.2}
    out.append(("Missile", "The Bomb's missile: it flares out, then homes in.", {
        "name": "Missile", "components": [missile], "children": [
            obj("Hull", scale=[0.14, 0.14, 0.4], components=[mesh("Capsule", [0.75, 0.75, 0.72])],
                rotation=[90, 0, 0]),
            obj("Exhaust", position=[0, 0, -0.25], components=[
                {"class": "TrailRenderer", "time": 0.35, "startWidth": 0.14, "endWidth": 0.02,
                 "startColor": [1, 0.7, 0.3, 0.9], "endColor": [0.6, 0.6, 0.6, 0],
                 "material": {"shader": "Additive", "_Color": [1, 1, 1, 1]}}])]}))

    def beam(name, comment, duration, width, color, hit_fx):
        so = {"class": "ShootObject", "type": "Beam", "beamDuration": duration,
              "hitEffect": {"asset": "Effects/" + hit_fx}, "destroyHitDuration": 0.8}
        line = {"class": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 1]], "useWorldSpace": True,
                "startWidth": width, "endWidth": width * 0.6, "startColor": color,
                "endColor": color,
                "material": {"shader": "Additive", "_Color": [1, 1, 1, 1],
                             "_TintColor": [0.5, 0.5, 0.5, 0.5]}}
        out.append((name, comment, {"name": name, "components": [so], "children": [
            obj("Line", components=[line, {"class": "LaserFade", "uvAnimationRate": [2, 0]}])]}))

    beam("LaserBolt", "The Laser's quick beam.", 0.2, 0.12, [0.4, 1, 0.95, 1], "LaserHit")
    beam("BeamRay", "The Beam tower's long, thick ray.", 0.4, 0.26, [0.85, 0.5, 1, 1], "BeamHit")

    pulse = {"class": "ShootObject", "type": "Effect",
             "shootEffect": {"asset": "Effects/FrostRing"}, "destroyShootDuration": 0.5,
             "hitEffect": {"asset": "Effects/FrostBurst"}, "destroyHitDuration": 0.8}
    out.append(("FrostPulse", "The Slow tower's pulse: lands at once, chills all around the target.",
                {"name": "FrostPulse", "components": [pulse]}))
    return out


# ---------------------------------------------------------------- writing

def compact(value, indent=0, width=100):
    """JSON with short lists and objects kept on one line."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + compact(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + compact(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


# ---------------------------------------------------------------- props

PROPS = [
    ("Rock1", "A mossy boulder."), ("Rock2", "A long flat stone."),
    ("TreePine", "A pine."), ("TreeRound", "A round-crowned tree."), ("Bush", "A berry bush."),
    ("Ruin", "A broken wall with a fallen column."), ("Crate", "A supply crate."),
    ("SpawnGate", "The arch the creeps come through."),
    ("Goal", "The keep the player defends: creeps that reach it cost life."),
]


def model_bounds(name):
    """The model's box in engine axes (X mirrored), from its meshes' position
    bounds moved by their nodes' translations (every node keeps identity
    rotation and unit scale, so translations add up)."""
    with open(os.path.join(ASSETS, "models", name + ".glb"), "rb") as f:
        data = f.read()
    length = int.from_bytes(data[12:16], "little")
    gltf = json.loads(data[20:20 + length])
    nodes, meshes, accessors = gltf["nodes"], gltf.get("meshes", []), gltf["accessors"]
    low, high = [float("inf")] * 3, [float("-inf")] * 3

    def walk(index, offset):
        node = nodes[index]
        at = [offset[i] + node.get("translation", [0, 0, 0])[i] for i in range(3)]
        for primitive in meshes[node["mesh"]]["primitives"] if "mesh" in node else []:
            box = accessors[primitive["attributes"]["POSITION"]]
            for i in range(3):
                low[i] = min(low[i], at[i] + box["min"][i])
                high[i] = max(high[i], at[i] + box["max"][i])
        for child in node.get("children", []):
            walk(child, at)

    for root in gltf["scenes"][gltf.get("scene", 0)]["nodes"]:
        walk(root, [0, 0, 0])
    low[0], high[0] = -high[0], -low[0]
    return low, high


def prop(name):
    """Scenery on the terrain layer, with a box collider around the model so
    that rays aimed at the ground (the camera's, an ability's) stop on it."""
    low, high = model_bounds("props/" + name)
    size = [round(high[i] - low[i], 3) for i in range(3)]
    center = [round((high[i] + low[i]) / 2, 3) + 0.0 for i in range(3)]
    return {"name": name, "layer": 26, "model": "models/props/%s.glb" % name,
            "components": [{"class": "BoxCollider", "size": size, "center": center}]}


def write(root, rel, comment, data, written):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = HEADER + "// " + comment + "\n" + compact(data) + "\n"
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    written.append(rel)


def tower_table():
    """The design table of docs/content.md, from the numbers above."""
    rows = ["| Kind | Tier | Cost (Credits, Cores) | Damage | Cooldown | DPS | Range | Splash | Role |",
            "|---|---|---|---|---|---|---|---|---|"]
    for k in KINDS:
        for t in range(4):
            dmin, dmax = k["damage"][t]
            dps = (dmin + dmax) / 2 / k["cooldown"][t]
            if "slow" in k:
                damage, dps_text = "none", "slow x%g for %gs" % (k["slow"][t], k["slowTime"])
            else:
                damage = "%g-%g" % (dmin, dmax)
                dps_text = "%g%s" % (round(dps, 1), " each in range" if k["type"] == "AOE" else "")
            splash = "%g" % k["aoe"][t] if k["aoe"][t] else "-"
            rng = "%g" % k["range"][t]
            if k.get("minRange"):
                rng += " (not within %g)" % k["minRange"]
            rows.append("| %s | %d | %d, %d | %s | %g | %s | %s | %s | %s |" % (
                k["kind"], t + 1, k["cost"][t][0], k["cost"][t][1], damage, k["cooldown"][t],
                dps_text, rng, splash, k["role"] if t == 0 else ""))
    return "\n".join(rows)


def creep_table():
    names = [n for n, _, _ in ARMOR_TYPES]
    rows = ["| Creep | Role | HP | Shield | Armour | Speed | Life cost | Reward (Credits, Cores) |",
            "|---|---|---|---|---|---|---|---|"]
    for c in CREEPS:
        lo, hi = c["reward"]
        reward = ", ".join("%d" % a if b - a <= 1 else "%d-%d" % (a, b - 1) for a, b in zip(lo, hi))
        rows.append("| %s | %s | %g | %s | %s | %g%s | %d | %s |" % (
            c["name"], c["role"], c["hp"], "%g" % c["shield"] if "shield" in c else "-",
            names[c["armor"]], c["speed"], " (flies)" if c.get("flying") else "", c["life"], reward))
    return "\n".join(rows)


def damage_table():
    head = "| Armour \\ Damage | " + " | ".join(n for n, _ in DAMAGE_TYPES) + " |"
    rows = [head, "|---" * (len(DAMAGE_TYPES) + 1) + "|"]
    for name, _, mods in ARMOR_TYPES:
        rows.append("| %s | " % name + " | ".join("%g" % m for m in mods) + " |")
    return "\n".join(rows)


def fill_doc(path):
    """Rewrites the generated tables between their markers in docs/content.md."""
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for marker, table in (("towers", tower_table()), ("creeps", creep_table()),
                          ("damage", damage_table())):
        start, end = "<!-- %s -->\n" % marker, "<!-- end of %s -->" % marker
        a, b = text.find(start), text.find(end)
        if a < 0 or b < a:
            continue
        text = text[:a + len(start)] + table + "\n" + text[b:]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--placeholders", action="store_true",
                        help="write primitive placeholder meshes instead of naming the glTF models")
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         "..", "..", "assets"),
                        help="the asset folder to write into (default: the repository's)")
    args = parser.parse_args(argv)
    args.models = not args.placeholders
    root = os.path.normpath(args.assets)
    global ASSETS
    ASSETS = root
    written = []

    tower_refs = []
    for k in KINDS:
        for tier in range(1, 5):
            name, comment, data = tower(k, tier, args.models)
            write(root, "Towers/%s.json" % name, comment, data, written)
            tower_refs.append({"asset": "Towers/" + name})
    write(root, "DB_Rampart/TowerDB.json",
          "Every tower, four tiers per kind in kind order; scaffoldID is the position. Tiers 2 "
          "to 4 are reached by upgrading, so the build list holds the seven tier-1 towers.",
          {"name": "TowerDB", "components": [{"class": "TowerDB", "towerList": tower_refs}]},
          written)

    creep_refs = []
    for i, c in enumerate(CREEPS):
        write(root, "Creeps/%s.json" % c["name"], c["name"] + ": " + c["role"] + ".",
              creep(c, i, args.models), written)
        creep_refs.append({"asset": "Creeps/" + c["name"]})
    write(root, "DB_Rampart/CreepDB.json", "Every creep template, for the interface and tools; "
          "waves name their creeps themselves.",
          {"name": "CreepDB", "components": [{"class": "CreepDB", "creepList": creep_refs}]},
          written)

    write(root, "DB_Rampart/DamageTableDB.json",
          "The armour table: each armour type's factor against each damage type, in "
          "damage-type order (Kinetic, Explosive, Energy).",
          {"name": "DamageTableDB", "components": [{
              "class": "DamageTableDB",
              "damageTypeList": [{"ID": i, "name": n, "desp": d}
                                 for i, (n, d) in enumerate(DAMAGE_TYPES)],
              "armorTypeList": [{"ID": i, "name": n, "desp": d, "modifiers": m}
                                for i, (n, d, m) in enumerate(ARMOR_TYPES)]}]}, written)
    write(root, "DB_Rampart/ResourceDB.json",
          "The battle's resources, in the order of every cost and reward list. Credits pay "
          "for everything; Cores, dropped by armoured creeps and the boss, gate the fourth tier.",
          {"name": "ResourceDB", "components": [{
              "class": "ResourceDB",
              "rscList": [{"ID": i, "name": n, "icon": icon, "value": v}
                          for i, (n, icon, v) in enumerate(RESOURCES)]}]}, written)

    for name, comment in PROPS:
        write(root, "Props/%s.json" % name, comment, prop(name), written)
    for name, comment, data in map(with_sound, shoot_objects()):
        write(root, "ShootObjects/%s.json" % name, comment, data, written)
    for name, comment, data in map(with_sound, effects()):
        write(root, "Effects/%s.json" % name, comment, data, written)
    fill_doc(os.path.join(root, "..", "docs", "content.md"))
    print("wrote %d files under %s%s" % (len(written), root, " (models)" if args.models else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
