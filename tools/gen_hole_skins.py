#!/usr/bin/env python3
"""Writes the hole's skin models.

    tools/gen_hole_skins.py   rewrite assets/Hole/Skins.json, assets/Hole/Materials/Skins/*

One child per skin of assets/HoleSkinDataList.json, each a HoleSkin that the hole's
HoleSkinManager shows when that skin is worn. The rim's colours come from the skin's gradient
(set on the rim's material at run time); the model adds what sits around the opening, in the
skin's top colour: studs for the plain skins, flames for the elements, ears and fangs for the
pro skins. Everything is in the hole's size space (the opening is 1 across) and has no
collider, so it never stops an item from falling in. The inner face (a disc over the hole's
floor in the gradient's colours) is shared by every skin; skins without "showFixInner" hide it. Re-run after editing; the output is
committed.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def r(v):
    return round(v, 4)


def ring(count, radius, mesh, scale, material, y=0.04, tilt=0.0, phase=0.0):
    parts = []
    for i in range(count):
        a = phase + 2 * math.pi * i / count
        x, z = math.sin(a) * radius, math.cos(a) * radius
        parts.append({"name": f"{mesh}{i}", "position": [r(x), y, r(z)],
                      "rotation": [r(tilt * math.cos(a)), 0, r(-tilt * math.sin(a))],
                      "scale": [r(s) for s in scale],
                      "components": [{"type": "MeshFilter", "mesh": mesh},
                                     {"type": "MeshRenderer", "material": material, "castShadows": False}]})
    return parts


def model(skin, material):
    kind = skin["skinCategory"]
    t = skin["skinType"]
    if t == "None":
        return []
    if kind == "Noob":
        return ring(10, 0.58, "Sphere", (0.09, 0.06, 0.09), material, phase=math.pi / 10)
    if kind == "Pro":
        return ring(6, 0.6, "Cone", (0.1, 0.22, 0.1), material, y=0.1, tilt=12)
    parts = ring(2, 0.55, "Cone", (0.16, 0.3, 0.16), material, y=0.14, tilt=-15, phase=-math.pi * 0.8)
    parts[1]["position"][0] = -parts[0]["position"][0]
    parts[1]["position"][2] = parts[0]["position"][2]
    parts[1]["rotation"][2] = -parts[0]["rotation"][2]
    return parts + ring(12, 0.57, "Sphere", (0.06, 0.04, 0.06), material)


def main():
    skins = json.load(open(os.path.join(ROOT, "HoleSkinDataList.json")))["skinList"]
    mats = os.path.join(ROOT, "Hole", "Materials", "Skins")
    os.makedirs(mats, exist_ok=True)
    children = [{"name": "InnerFace", "position": [0, -1.45, 0], "scale": [0.92, 1, 0.92],
                 "components": [{"type": "MeshFilter", "mesh": "Disc"},
                                {"type": "MeshRenderer", "material": "@Hole/Materials/HoleInner",
                                 "castShadows": False, "receiveShadows": False}]}]
    for s in skins:
        t = s["skinType"]
        with open(os.path.join(mats, t + ".json"), "w") as f:
            json.dump({"$type": "Material", "shader": "Lit", "color": s["gradientColor"]["topColor"]}, f, indent=2)
            f.write("\n")
        children.append({"name": "Skin_" + t, "active": False,
                         "components": [{"type": "HoleSkin", "skinType": t, "innerRender": "InnerFace"}],
                         "children": model(s, "@Hole/Materials/Skins/" + t)})
    with open(os.path.join(ROOT, "Hole", "Skins.json"), "w") as f:
        json.dump({"name": "Skins", "children": children}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
