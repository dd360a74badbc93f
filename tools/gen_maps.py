#!/usr/bin/env python3
"""Writes the four hole maps and the battle arenas.

    tools/gen_maps.py      rewrite assets/HoleMaps/{Map01..Map04, Parts/*}, assets/Arenas/*

A hole map is the board of a round: 40 x 60 (x -20..20, z -30..30) of open ground, fenced in.
Its floor is the hole's own generated ground, so nothing is drawn inside the fence (it would
cover the opening); the map's "Ground" child is only the collider that things pushed out of the
hole's reach land on. What makes each map its own is outside and along the fence: the
surrounding land, the fence itself and the scenery, scattered with a fixed seed. Every solid
piece sits on layer 6 (Ground).

An arena is a battlefield of 32 x 42 around the origin: walkable navigation boxes for the
ground, blocking ones for the walls and the few obstacles, the same shapes as colliders for the
dead, and its scenery. The army lines up behind z = -5, the enemies stand at z > 0.
Re-run after editing; the output is committed.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
MAT = "@Materials/Units/"
GROUND = 6
HALF_W, HALF_D = 20.0, 30.0  # the play area of a hole map


def r(v):
    if isinstance(v, float):
        v = round(v, 3)
        return int(v) if v == int(v) else v
    if isinstance(v, list):
        return [r(x) for x in v]
    if isinstance(v, dict):
        return {k: r(x) for k, x in v.items()}
    return v


def prim(name, mesh, pos, scale, mat, rot=None, shadow=False, ground=False):
    o = {"name": name, "position": pos}
    if rot:
        o["rotation"] = rot
    o["scale"] = scale
    mr = {"type": "MeshRenderer", "material": MAT + mat}
    if shadow:
        mr["castShadows"] = True
    if not ground:
        mr["receiveShadows"] = False
    o["components"] = [{"type": "MeshFilter", "mesh": mesh}, mr]
    return o


def solid(o, nav=False):
    """Adds a box collider (and, for arenas, a blocking navigation box) to a cube piece."""
    o["layer"] = GROUND
    o["components"].append({"type": "BoxCollider"})
    if nav:
        o["components"].append({"type": "NavBoxSource", "walkable": False})
    return o


def group(name, children, pos=None, rot=None, scale=None, components=None, layer=None):
    o = {"name": name}
    if layer is not None:
        o["layer"] = layer
    if pos is not None:
        o["position"] = pos
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    o["children"] = children
    return o


def inst(prefab, name, pos, rot=None, scale=None):
    o = {"prefab": prefab, "name": name, "position": pos}
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    return o


def dumps(obj, indent=0):
    pad = "  " * indent
    if isinstance(obj, dict) and "children" in obj:
        lines = []
        for k, v in obj.items():
            if k == "children":
                continue
            lines.append(pad + "  " + json.dumps(k) + ": " + json.dumps(r(v), separators=(", ", ": ")))
        kids = [dumps(c, indent + 2) for c in obj["children"]]
        lines.append(pad + '  "children": [\n' + ",\n".join(kids) + "\n" + pad + "  ]")
        return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    return pad + json.dumps(r(obj), separators=(", ", ": "))


def write(path, obj):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps(obj) + "\n")


# ---------------------------------------------------------------------------- scenery pieces
P = "HoleMaps/Parts/"


def pieces():
    write(P + "Tree", group("Tree", [
        prim("Trunk", "Cylinder", [0, 0.7, 0], [0.35, 0.7, 0.35], "Trunk"),
        prim("Crown", "Sphere", [0, 2.0, 0], [1.9, 1.7, 1.9], "Leaves", shadow=True),
        prim("CrownTop", "Sphere", [0.3, 2.6, -0.2], [1.1, 1.0, 1.1], "LeavesLight"),
    ]))
    write(P + "Bush", group("Bush", [
        prim("BallA", "Sphere", [0, 0.35, 0], [1.0, 0.7, 1.0], "Leaves"),
        prim("BallB", "Sphere", [0.45, 0.28, 0.2], [0.7, 0.55, 0.7], "LeavesLight"),
        prim("Berry", "Sphere", [-0.2, 0.62, 0.3], [0.16, 0.16, 0.16], "Flower"),
    ]))
    write(P + "Flowers", group("Flowers", [
        prim("Pink", "Sphere", [0, 0.1, 0], [0.22, 0.14, 0.22], "Flower"),
        prim("Yellow", "Sphere", [0.35, 0.1, 0.2], [0.2, 0.13, 0.2], "FlowerYellow"),
        prim("White", "Sphere", [-0.3, 0.1, 0.25], [0.2, 0.13, 0.2], "White"),
    ]))
    write(P + "Rock", group("Rock", [
        prim("Big", "Sphere", [0, 0.35, 0], [1.3, 0.9, 1.1], "Rock", rot=[0, 25, 8], shadow=True),
        prim("Small", "Sphere", [0.7, 0.2, 0.3], [0.6, 0.45, 0.55], "RockDark", rot=[10, 40, 0]),
    ]))
    write(P + "HayBale", group("HayBale", [
        prim("Bale", "Cylinder", [0, 0.45, 0], [0.9, 0.6, 0.9], "Hay", rot=[0, 0, 90], shadow=True),
        prim("Band", "Cylinder", [0, 0.45, 0], [0.92, 0.05, 0.92], "Rope", rot=[0, 0, 90]),
    ]))
    write(P + "Pond", group("Pond", [
        prim("Water", "Cylinder", [0, 0.02, 0], [6, 0.02, 4], "Water"),
        prim("Shore", "Cylinder", [0, 0.015, 0], [6.8, 0.015, 4.8], "SandDark"),
        prim("Lily", "Cylinder", [1.2, 0.05, 0.6], [0.6, 0.01, 0.6], "LeavesLight"),
    ]))
    write(P + "Cactus", group("Cactus", [
        prim("Stem", "Capsule", [0, 1.0, 0], [0.5, 1.0, 0.5], "Cactus", shadow=True),
        prim("ArmL", "Capsule", [-0.45, 1.2, 0], [0.3, 0.4, 0.3], "Cactus"),
        prim("ArmR", "Capsule", [0.42, 1.5, 0], [0.28, 0.35, 0.28], "Cactus"),
        prim("Bloom", "Sphere", [0, 2.05, 0], [0.22, 0.16, 0.22], "Flower"),
    ]))
    write(P + "Mesa", group("Mesa", [
        prim("Base", "Cylinder", [0, 0.8, 0], [4.0, 0.8, 3.4], "SandDark", shadow=True),
        prim("Top", "Cylinder", [0.3, 1.9, 0.2], [2.8, 0.35, 2.4], "Dirt"),
        prim("Stripe", "Cylinder", [0, 1.2, 0], [4.05, 0.08, 3.45], "Brick"),
    ]))
    write(P + "Bones", group("Bones", [
        prim("Skull", "Sphere", [0, 0.18, 0], [0.36, 0.3, 0.4], "Bone"),
        prim("BoneA", "Cylinder", [0.45, 0.06, 0.1], [0.08, 0.3, 0.08], "Bone", rot=[0, 30, 90]),
        prim("BoneB", "Cylinder", [-0.4, 0.06, -0.2], [0.08, 0.25, 0.08], "Bone", rot=[0, -50, 90]),
    ]))
    write(P + "Palm", group("Palm", [
        prim("Trunk", "Cylinder", [0, 1.4, 0], [0.28, 1.4, 0.28], "Trunk", rot=[0, 0, 6]),
        prim("LeafA", "Cube", [0.9, 2.8, 0], [1.8, 0.08, 0.5], "Leaves", rot=[0, 0, -18], shadow=True),
        prim("LeafB", "Cube", [-0.8, 2.8, 0.2], [1.8, 0.08, 0.5], "Leaves", rot=[0, 20, 18]),
        prim("LeafC", "Cube", [0, 2.8, 0.85], [0.5, 0.08, 1.8], "LeavesLight", rot=[18, 0, 0]),
        prim("LeafD", "Cube", [0.1, 2.8, -0.85], [0.5, 0.08, 1.8], "LeavesLight", rot=[-18, 0, 0]),
        prim("Coconut", "Sphere", [0.15, 2.65, 0.1], [0.3, 0.3, 0.3], "Trunk"),
    ]))
    write(P + "Pine", group("Pine", [
        prim("Trunk", "Cylinder", [0, 0.5, 0], [0.35, 0.5, 0.35], "Trunk"),
        prim("Low", "Cone", [0, 1.5, 0], [2.0, 1.6, 2.0], "Pine", shadow=True),
        prim("High", "Cone", [0, 2.6, 0], [1.4, 1.3, 1.4], "Pine"),
        prim("Snow", "Cone", [0, 3.15, 0], [0.8, 0.6, 0.8], "Snow"),
    ]))
    write(P + "Snowman", group("Snowman", [
        prim("Bottom", "Sphere", [0, 0.5, 0], [1.0, 1.0, 1.0], "Snow", shadow=True),
        prim("Middle", "Sphere", [0, 1.2, 0], [0.7, 0.7, 0.7], "Snow"),
        prim("Head", "Sphere", [0, 1.75, 0], [0.48, 0.48, 0.48], "Snow"),
        prim("Nose", "Cone", [0, 1.75, 0.3], [0.1, 0.25, 0.1], "Autumn", rot=[90, 0, 0]),
        prim("Hat", "Cylinder", [0, 2.05, 0], [0.36, 0.16, 0.36], "Black"),
        prim("Scarf", "Cylinder", [0, 1.5, 0], [0.52, 0.06, 0.52], "EnemyCloth"),
    ]))
    write(P + "IceRock", group("IceRock", [
        prim("Big", "Cube", [0, 0.5, 0], [1.2, 1.0, 1.0], "Ice", rot=[8, 30, 12], shadow=True),
        prim("Shard", "Cone", [0.6, 0.6, 0.2], [0.5, 1.2, 0.5], "Ice", rot=[0, 0, -15]),
        prim("Cap", "Cube", [0, 1.0, 0], [0.9, 0.12, 0.8], "Snow", rot=[8, 30, 12]),
    ]))
    write(P + "DeadTree", group("DeadTree", [
        prim("Trunk", "Cylinder", [0, 1.1, 0], [0.3, 1.1, 0.3], "WoodDark"),
        prim("BranchL", "Cylinder", [-0.45, 1.9, 0], [0.14, 0.55, 0.14], "WoodDark", rot=[0, 0, 45]),
        prim("BranchR", "Cylinder", [0.4, 1.6, 0.1], [0.12, 0.45, 0.12], "WoodDark", rot=[0, 0, -50]),
        prim("Stub", "Cylinder", [0.05, 2.3, -0.2], [0.1, 0.3, 0.1], "WoodDark", rot=[-25, 0, 0]),
    ]))
    write(P + "LavaPool", group("LavaPool", [
        prim("Lava", "Cylinder", [0, 0.03, 0], [5, 0.02, 3.4], "Lava"),
        prim("Crust", "Cylinder", [0, 0.02, 0], [5.8, 0.02, 4.2], "RockDark"),
        prim("Bubble", "Sphere", [0.8, 0.06, 0.4], [0.5, 0.2, 0.5], "Glow"),
    ]))
    write(P + "Banner", group("Banner", [
        prim("Pole", "Cylinder", [0, 1.5, 0], [0.12, 1.5, 0.12], "WoodDark"),
        prim("Cloth", "Cube", [0, 2.3, 0.1], [0.9, 1.2, 0.05], "EnemyCloth"),
        prim("Top", "Sphere", [0, 3.05, 0], [0.2, 0.2, 0.2], "Gold"),
    ]))
    write(P + "Tower", group("Tower", [
        prim("Body", "Cylinder", [0, 2.0, 0], [2.6, 2.0, 2.6], "ArenaStone", shadow=True),
        prim("Ring", "Cylinder", [0, 4.1, 0], [3.0, 0.2, 3.0], "ArenaDark"),
        prim("Roof", "Cone", [0, 5.0, 0], [3.0, 1.6, 3.0], "Roof"),
        prim("Flag", "Cube", [0.4, 6.1, 0], [0.7, 0.4, 0.04], "Banner"),
    ]))


# ---------------------------------------------------------------------------- hole maps
def fence(style, length, along_x):
    """One straight side of the border, centred on the origin: a solid wall plus its looks."""
    kids = []
    n = int(length // 2.5) + 1
    for i in range(n):
        t = -length / 2 + i * length / (n - 1)
        pos = [t, 0, 0] if along_x else [0, 0, t]
        if style == "wood":
            kids.append(prim("Post%d" % i, "Cube", [pos[0], 0.6, pos[2]], [0.22, 1.2, 0.22], "WoodDark"))
        elif style == "sand":
            kids.append(prim("Block%d" % i, "Cube", [pos[0], 0.45, pos[2]], [1.1, 0.9, 1.1] if along_x else [1.1, 0.9, 1.1], "SandDark",
                             rot=[0, 7 * (i % 3), 0]))
        elif style == "ice":
            kids.append(prim("Ice%d" % i, "Cube", [pos[0], 0.55, pos[2]], [1.2, 1.1, 1.0], "Ice", rot=[0, 12 * (i % 4) - 18, 0]))
        elif style == "stone" and i % 2 == 0:
            kids.append(prim("Merlon%d" % i, "Cube", [pos[0], 1.55, pos[2]], [0.9, 0.5, 0.9], "ArenaStone"))
    size = [length, 1.2, 0.5] if along_x else [0.5, 1.2, length]
    if style == "wood":
        for k, y in (("RailLow", 0.45), ("RailHigh", 0.95)):
            s = [length, 0.14, 0.1] if along_x else [0.1, 0.14, length]
            kids.append(prim(k, "Cube", [0, y, 0], s, "Fence"))
    if style == "stone":
        size = [length, 1.3, 0.8] if along_x else [0.8, 1.3, length]
        kids.append(prim("Wall", "Cube", [0, 0.65, 0], size, "Wall", shadow=False))
    # The collider: a little taller than the looks, so nothing hops over.
    wall = {"name": "Collider", "layer": GROUND, "position": [0, 0.8, 0], "scale": [size[0], 1.6, size[2]],
            "components": [{"type": "BoxCollider"}]}
    kids.append(wall)
    return kids


def hole_map(number, look):
    rng = random.Random(1000 + number)
    name = "Map%02d" % number
    kids = [{"name": "Ground", "layer": GROUND, "position": [0, -0.5, 0], "scale": [2 * HALF_W, 1, 2 * HALF_D],
             "components": [{"type": "BoxCollider"}]}]
    # The land around the fence, drawn a hair above the hole's ground (which lies under it all).
    land = look["land"]
    kids.append(group("Land", [
        prim("West", "Cube", [-HALF_W - 22, -0.09, 0], [44, 0.2, 2 * HALF_D + 84], land, ground=True),
        prim("East", "Cube", [HALF_W + 22, -0.09, 0], [44, 0.2, 2 * HALF_D + 84], land, ground=True),
        prim("North", "Cube", [0, -0.09, HALF_D + 21], [2 * HALF_W, 0.2, 42], land, ground=True),
        prim("South", "Cube", [0, -0.09, -HALF_D - 21], [2 * HALF_W, 0.2, 42], land, ground=True),
        # A strip of path along the outside of the fence.
        prim("EdgeW", "Cube", [-HALF_W - 0.6, -0.085, 0], [1.2, 0.2, 2 * HALF_D + 2.4], look["edge"], ground=True),
        prim("EdgeE", "Cube", [HALF_W + 0.6, -0.085, 0], [1.2, 0.2, 2 * HALF_D + 2.4], look["edge"], ground=True),
        prim("EdgeN", "Cube", [0, -0.085, HALF_D + 0.6], [2 * HALF_W, 0.2, 1.2], look["edge"], ground=True),
        prim("EdgeS", "Cube", [0, -0.085, -HALF_D - 0.6], [2 * HALF_W, 0.2, 1.2], look["edge"], ground=True),
    ]))
    style = look["fence"]
    kids.append(group("Border", [
        group("North", fence(style, 2 * HALF_W + 0.5, True), pos=[0, 0, HALF_D + 0.25]),
        group("South", fence(style, 2 * HALF_W + 0.5, True), pos=[0, 0, -HALF_D - 0.25]),
        group("West", fence(style, 2 * HALF_D + 0.5, False), pos=[-HALF_W - 0.25, 0, 0]),
        group("East", fence(style, 2 * HALF_D + 0.5, False), pos=[HALF_W + 0.25, 0, 0]),
    ]))

    # Scenery outside the fence: a belt of the map's big pieces, thinning out with distance.
    scenery = []
    count = 0
    for side in ("W", "E", "N", "S"):
        for i in range(look["density"]):
            while True:
                if side in "WE":
                    x = (HALF_W + rng.uniform(2.5, 16)) * (-1 if side == "W" else 1)
                    z = rng.uniform(-HALF_D - 12, HALF_D + 12)
                else:
                    x = rng.uniform(-HALF_W - 4, HALF_W + 4)
                    z = (HALF_D + rng.uniform(2.5, 12)) * (1 if side == "N" else -1)
                if all((x - px) ** 2 + (z - pz) ** 2 > 9 for px, pz in look.get("_used", [])):
                    break
            look.setdefault("_used", []).append((x, z))
            piece, scale_lo, scale_hi = rng.choice(look["outside"])
            s = rng.uniform(scale_lo, scale_hi)
            scenery.append(inst(P + piece, "%s%d" % (piece, count), [x, 0, z], [0, rng.uniform(0, 360), 0], s))
            count += 1
    for piece, x, z, s in look["features"]:
        scenery.append(inst(P + piece, "%s%d" % (piece, count), [x, 0, z], [0, rng.uniform(0, 360), 0], s))
        count += 1
    kids.append(group("Scenery", scenery))

    # A few low pieces in the corners inside the fence; solid, so items pushed there stop.
    corners = []
    for i, (cx, cz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        piece = look["corner"]
        x, z = cx * (HALF_W - 1.6), cz * (HALF_D - 1.6)
        corners.append(group("Corner%d" % i, [
            inst(P + piece, "Look", [0, 0, 0], [0, rng.uniform(0, 360), 0], 1.0),
            {"name": "Collider", "layer": GROUND, "position": [0, 0.5, 0], "scale": [1.8, 1.0, 1.8],
             "components": [{"type": "BoxCollider"}]},
        ], pos=[x, 0, z]))
    kids.append(group("Corners", corners))

    write("HoleMaps/" + name, group(name, kids, components=[{"type": "HoleMap", "Type": name}]))


LOOKS = {
    1: {"land": "Meadow", "edge": "Dirt", "fence": "wood", "corner": "HayBale", "density": 22,
        "outside": [("Tree", 0.8, 1.3), ("Tree", 1.0, 1.5), ("Bush", 0.8, 1.4), ("Flowers", 1.0, 1.6), ("Rock", 0.6, 1.0)],
        "features": [("Pond", -32, 10, 1.2), ("Pond", 30, -22, 1.0), ("HayBale", 24, 12, 1.0), ("HayBale", 25, 14, 1.1)]},
    2: {"land": "Sand", "edge": "SandDark", "fence": "sand", "corner": "Rock", "density": 16,
        "outside": [("Cactus", 0.8, 1.4), ("Rock", 0.8, 1.6), ("Bones", 1.0, 1.5), ("Palm", 0.9, 1.2)],
        "features": [("Mesa", -34, -14, 1.3), ("Mesa", 33, 20, 1.1), ("Mesa", 0, 42, 1.5)]},
    3: {"land": "Snow", "edge": "Ice", "fence": "ice", "corner": "IceRock", "density": 20,
        "outside": [("Pine", 0.8, 1.4), ("Pine", 1.0, 1.6), ("IceRock", 0.8, 1.4), ("Snowman", 0.9, 1.2)],
        "features": [("Snowman", -24, -33, 1.3), ("Snowman", 25, 33, 1.2)]},
    4: {"land": "ArenaDark", "edge": "ArenaStone", "fence": "stone", "corner": "Rock", "density": 14,
        "outside": [("DeadTree", 0.9, 1.4), ("Rock", 0.8, 1.5), ("Banner", 1.0, 1.2), ("LavaPool", 0.7, 1.1)],
        "features": [("Tower", -HALF_W - 2.5, -HALF_D - 2.5, 1.0), ("Tower", HALF_W + 2.5, -HALF_D - 2.5, 1.0),
                     ("Tower", -HALF_W - 2.5, HALF_D + 2.5, 1.0), ("Tower", HALF_W + 2.5, HALF_D + 2.5, 1.0)]},
}


# ---------------------------------------------------------------------------- arenas
A_W, A_D = 16.0, 21.0  # half extents of an arena's walkable ground


def arena(arena_id, look):
    rng = random.Random(hash(arena_id) % 1000 if False else sum(map(ord, arena_id)))
    kids = [{"name": "Ground", "layer": GROUND, "position": [0, -0.5, 0], "scale": [2 * A_W, 1, 2 * A_D],
             "components": [{"type": "MeshFilter", "mesh": "Cube"},
                            {"type": "MeshRenderer", "material": MAT + look["floor"]},
                            {"type": "BoxCollider"},
                            {"type": "NavBoxSource", "walkable": True}]}]
    # Painted lines where the sides line up (thin boxes just above the floor).
    marks = [prim("Centre", "Cylinder", [0, 0.01, 0], [6, 0.01, 6], look["mark"], ground=True),
             prim("CentreInner", "Cylinder", [0, 0.015, 0], [5.4, 0.01, 5.4], look["floor"], ground=True),
             prim("Line", "Cube", [0, 0.012, 0], [2 * A_W - 2, 0.01, 0.25], look["mark"], ground=True)]
    for i in range(14):
        x, z = rng.uniform(-A_W + 2, A_W - 2), rng.uniform(-A_D + 2, A_D - 2)
        w = rng.uniform(1.5, 4.0)
        marks.append(prim("Patch%d" % i, "Cylinder", [x, 0.006, z], [w, 0.005, w * rng.uniform(0.5, 0.9)], look["patch"],
                          rot=[0, rng.uniform(0, 180), 0], ground=True))
    kids.append(group("Markings", marks))
    # Walls: solid and blocking, with looks.
    walls = []
    for name, pos, size in (("North", [0, 0, A_D + 0.5], [2 * A_W + 2, 1.6, 1]),
                            ("South", [0, 0, -A_D - 0.5], [2 * A_W + 2, 1.6, 1]),
                            ("West", [-A_W - 0.5, 0, 0], [1, 1.6, 2 * A_D]),
                            ("East", [A_W + 0.5, 0, 0], [1, 1.6, 2 * A_D])):
        w = prim(name, "Cube", [pos[0], 0.8, pos[2]], size, look["wall"])
        walls.append(solid(w, nav=True))
    kids.append(group("Walls", walls))
    # Obstacles: cover on the flanks, away from the lanes where the sides meet.
    obstacles = []
    for i, (x, z, sx, sz) in enumerate(look["cover"]):
        o = prim("Cover%d" % i, "Cube", [x, 0.6, z], [sx, 1.2, sz], look["cover_mat"], shadow=False)
        obstacles.append(solid(o, nav=True))
        if look.get("cover_top"):
            obstacles.append(prim("CoverTop%d" % i, "Cube", [x, 1.25, z], [sx + 0.1, 0.1, sz + 0.1], look["cover_top"]))
    kids.append(group("Obstacles", obstacles))
    # Scenery beyond the walls.
    scenery = []
    for i in range(look["density"]):
        side = i % 4
        if side < 2:
            x = (A_W + rng.uniform(3, 12)) * (-1 if side == 0 else 1)
            z = rng.uniform(-A_D - 8, A_D + 8)
        else:
            x = rng.uniform(-A_W - 8, A_W + 8)
            z = (A_D + rng.uniform(3, 10)) * (1 if side == 2 else -1)
        piece, lo, hi = rng.choice(look["outside"])
        scenery.append(inst(P + piece, "%s%d" % (piece, i), [x, 0, z], [0, rng.uniform(0, 360), 0], rng.uniform(lo, hi)))
    for piece, x, z, s in look.get("features", []):
        scenery.append(inst(P + piece, "%s%d" % (piece, len(scenery)), [x, 0, z], [0, 0, 0], s))
    kids.append(group("Scenery", scenery))
    kids.append(group("Surround", [
        prim("Outside", "Cube", [0, -0.12, 0], [2 * A_W + 60, 0.2, 2 * A_D + 60], look["land"], ground=True)]))
    write("Arenas/" + arena_id, group(arena_id, kids, components=[{"type": "Arena", "ID": arena_id}]))


ARENAS = {
    "Arena01": {"floor": "ArenaSand", "patch": "Dirt", "mark": "White", "wall": "Fence", "land": "Meadow", "cover_mat": "Hay",
                "cover": [(-10, 1, 2.2, 1.2), (10, 1, 2.2, 1.2), (-12, -12, 1.2, 2.4), (12, -12, 1.2, 2.4)],
                "outside": [("Tree", 0.9, 1.4), ("Bush", 0.9, 1.3), ("Rock", 0.7, 1.1)], "density": 36},
    "Arena02": {"floor": "SandDark", "patch": "Sand", "mark": "Brick", "wall": "SandDark", "land": "Sand", "cover_mat": "ArenaStone",
                "cover_top": "SandDark",
                "cover": [(-9.5, 7, 1.4, 1.4), (9.5, 7, 1.4, 1.4), (-11, -5, 1.4, 3.0), (11, -5, 1.4, 3.0), (0, 18.5, 4.0, 1.0)],
                "outside": [("Cactus", 0.9, 1.4), ("Palm", 0.9, 1.2), ("Rock", 0.9, 1.5), ("Bones", 1.0, 1.4)], "density": 30,
                "features": [("Mesa", -28, 16, 1.4), ("Mesa", 30, -14, 1.2)]},
    "Arena03": {"floor": "Snow", "patch": "Ice", "mark": "Ice", "wall": "Ice", "land": "Snow", "cover_mat": "Ice", "cover_top": "Snow",
                "cover": [(-10, 8, 2.0, 1.0), (10, 8, 2.0, 1.0), (-9, -19, 1.0, 2.0), (9, -19, 1.0, 2.0)],
                "outside": [("Pine", 0.9, 1.5), ("IceRock", 0.9, 1.4), ("Snowman", 0.9, 1.1)], "density": 34},
    "Arena04": {"floor": "ArenaStone", "patch": "ArenaDark", "mark": "Gold", "wall": "Wall", "land": "ArenaDark", "cover_mat": "Brick",
                "cover_top": "ArenaDark",
                "cover": [(-9.5, 10, 1.2, 1.2), (9.5, 10, 1.2, 1.2), (-10, -2, 1.2, 1.2), (10, -2, 1.2, 1.2)],
                "outside": [("DeadTree", 0.9, 1.4), ("Banner", 1.0, 1.2), ("LavaPool", 0.8, 1.2), ("Rock", 0.9, 1.4)],
                "density": 28,
                "features": [("Tower", -A_W - 3, A_D + 3, 1.1), ("Tower", A_W + 3, A_D + 3, 1.1),
                             ("Tower", -A_W - 3, -A_D - 3, 1.1), ("Tower", A_W + 3, -A_D - 3, 1.1)]},
}


def main():
    pieces()
    for n, look in LOOKS.items():
        hole_map(n, dict(look))
    for arena_id, look in ARENAS.items():
        arena(arena_id, look)
    print("gen_maps: %d hole maps, %d arenas" % (len(LOOKS), len(ARENAS)))


if __name__ == "__main__":
    main()
