#!/usr/bin/env python3
"""Writes the unit kinds' stats and templates from the table below.

    tools/gen_units.py            rewrite assets/UnitStats, assets/Armies/<id>, assets/Enemies/<id>Enemy

The figures themselves are authored by hand under assets/Armies/Parts/ (shared pieces) and
assets/Armies/Parts/Models/ (one figure per look). A template is a thin root (Unit, body,
collider, agent) around one model; the enemy copy repaints the model's team-coloured pieces
red, ranks repaint its trim (silver, black steel, gold) and elites get a cape and a gold ring. Re-run after
editing the table or a model's team-coloured pieces; the output is committed.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
MODELS = "Armies/Parts/Models/"
MAT = "@Materials/Units/"

# ---------------------------------------------------------------------------- the kinds
# role: melee | ranged | bomb | siege | tank | boss | gem | pig
# Columns: model, role, rank, Health, Damage, AttackRange, AttackAnimationSpeed, MoveSpeed, Xp,
# size (root scale in battle = FixScale on the hole map).
# rank repaints the trim: base, 2 (silver), 3 (black steel), super/super2 (gold + cape),
# big (black steel), fake (pale cloth, wooden trim).
KINDS = [
    # id                        model               role     rank     H     D   R   AS   MS   Xp   size
    ("Boss1Mat",               "Boss1Mat",         "boss",  "base", 2500,  90,  2, 0.7, 2.4, 12, 1.6),
    ("Boss1Mat2",              "Boss1Mat",         "boss",  "2",    3800, 130,  2, 0.7, 2.5, 16, 1.8),
    ("BossSamurai",            "BossSamurai",      "boss",  "base", 3000, 110,  2, 0.8, 2.8, 14, 1.9),
    ("BossSamurai2",           "BossSamurai",      "boss",  "2",    4500, 150,  2, 0.8, 3.0, 18, 2.1),
    ("BossRobot",              "BossRobot",        "boss",  "base", 3500,  70, 10, 0.45, 2.0, 15, 1.6),
    ("BossRobot2",             "BossRobot",        "boss",  "2",    5200, 100, 11, 0.45, 2.2, 20, 1.8),
    ("BonusPig",               "BonusPig",         "pig",   "base",  600,   0,  0, 1.0, 0.0,  4, 1.1),
    ("Canon",                  "Canon",            "siege", "base",  260,  50, 12, 0.45, 1.6, 3, 1.0),
    ("Canon2",                 "Canon",            "siege", "2",     380,  72, 13, 0.45, 1.7, 4, 1.1),
    ("ChienBinhGun",           "ChienBinhGun",     "ranged", "base", 100,  14,  9, 1.3, 3.2, 1, 1.0),
    ("ChienBinhGun2",          "ChienBinhGun",     "ranged", "2",    150,  21, 10, 1.3, 3.3, 1.5, 1.08),
    ("ChienBinhNemBomb",       "ChienBinhNemBomb", "bomb",  "base",  100,  28,  7, 0.6, 3.0, 1.2, 1.0),
    ("ChienBinhNemBomb2",      "ChienBinhNemBomb", "bomb",  "2",     150,  40,  8, 0.6, 3.1, 1.8, 1.08),
    ("ChienBinhNemBombSuper",  "ChienBinhNemBomb", "bomb",  "super", 280,  60,  8, 0.6, 3.2, 3, 1.2),
    ("ChienBinhNemBombSuper2", "ChienBinhNemBomb", "bomb",  "super2", 380, 80,  9, 0.6, 3.3, 4, 1.28),
    ("GemBoy",                 "GemBoy",           "gem",   "base",   30,   0,  0, 1.0, 3.0,  1, 0.9),
    ("LaMa",                   "LaMa",             "melee", "base",  140,  15,  2, 1.0, 3.2,  1, 1.0),
    ("LaMa2",                  "LaMa",             "melee", "2",     210,  22,  2, 1.0, 3.3, 1.5, 1.08),
    ("LaMaFake",               "LaMa",             "melee", "fake",   45,   5,  2, 0.9, 3.0, 0.5, 0.95),
    ("LaMaSuper",              "LaMa",             "melee", "super", 400,  40,  2, 1.0, 3.4,  3, 1.2),
    ("LaMaSuper2",             "LaMa",             "melee", "super2", 560, 55,  2, 1.0, 3.5,  4, 1.28),
    ("LaMaNgua",               "LaMaNgua",         "cavalry", "base", 260, 24,  2, 1.0, 6.0,  2, 1.0),
    ("LaMaNgua2",              "LaMaNgua",         "cavalry", "2",   380,  34,  2, 1.0, 6.5,  3, 1.08),
    ("MayBanDa",               "MayBanDa",         "siege", "base",  240,  60, 14, 0.35, 1.4, 3, 1.0),
    ("MayBanDa2",              "MayBanDa",         "siege", "2",     350,  85, 15, 0.35, 1.5, 4, 1.1),
    ("Ninja",                  "Ninja",            "melee", "base",   90,  14,  1, 1.4, 4.5,  1, 1.0),
    ("Ninja2",                 "Ninja",            "melee", "2",     150,  22,  1, 1.5, 4.8, 1.5, 1.08),
    ("Rambo",                  "Rambo",            "ranged", "base", 180,  10,  8, 2.5, 3.0, 1.5, 1.0),
    ("Rambo2",                 "Rambo",            "ranged", "2",    260,  14,  9, 2.5, 3.1,  2, 1.08),
    ("RamboSuper",             "Rambo",            "ranged", "super", 420, 20, 10, 2.6, 3.2,  3, 1.2),
    ("RamboSuper2",            "Rambo",            "ranged", "super2", 560, 26, 10, 2.8, 3.3, 4, 1.28),
    ("SamuraiCung",            "SamuraiCung",      "ranged", "base",  80,  12,  8, 1.0, 3.0,  1, 1.0),
    ("SamuraiCung2",           "SamuraiCung",      "ranged", "2",    120,  18,  9, 1.0, 3.1, 1.5, 1.08),
    ("SamuraiCungSuper",       "SamuraiCung",      "ranged", "super", 240, 30, 10, 1.0, 3.2,  3, 1.2),
    ("SamuraiSung",            "SamuraiSung",      "ranged", "base",  85,  16,  9, 0.8, 3.0,  1, 1.0),
    ("SamuraiSung2",           "SamuraiSung",      "ranged", "2",    125,  24, 10, 0.8, 3.1, 1.5, 1.08),
    ("SamuraiSungSuper",       "SamuraiSung",      "ranged", "super", 250, 38, 11, 0.8, 3.2,  3, 1.2),
    ("SamuraiSungSuper2",      "SamuraiSung",      "ranged", "super2", 340, 50, 11, 0.8, 3.3, 4, 1.28),
    ("SamuraiKiem",            "SamuraiKiem",      "melee", "base",  120,  16,  1, 1.0, 3.5,  1, 1.0),
    ("SamuraiKiem2",           "SamuraiKiem",      "melee", "2",     180,  24,  1, 1.0, 3.6, 1.5, 1.08),
    ("SamuraiKiem3",           "SamuraiKiem",      "melee", "3",     260,  32,  1, 1.0, 3.7,  2, 1.12),
    ("SamuraiKiemSuper",       "SamuraiKiem",      "melee", "super", 380,  45,  1, 1.0, 3.8,  3, 1.2),
    ("SamuraiKiemSuper2",      "SamuraiKiem",      "melee", "super2", 520, 60,  1, 1.0, 3.9,  4, 1.28),
    ("SamuraiBomb",            "SamuraiBomb",      "bomb",  "base",  110,  30,  7, 0.6, 3.0, 1.2, 1.0),
    ("SamuraiBomb2",           "SamuraiBomb",      "bomb",  "2",     170,  44,  8, 0.6, 3.1, 1.8, 1.08),
    ("ThoDanCung",             "ThoDanCung",       "ranged", "base",  70,  11,  8, 1.0, 3.2,  1, 1.0),
    ("ThoDanCung2",            "ThoDanCung",       "ranged", "2",    110,  17,  9, 1.0, 3.3, 1.5, 1.08),
    ("ThoDanCungFake",         "ThoDanCung",       "ranged", "fake",  35,   4,  6, 0.9, 3.0, 0.5, 0.95),
    ("TienSuGiao",             "TienSuGiao",       "melee", "base",  130,  16,  2, 1.0, 3.4,  1, 1.0),
    ("TienSuGiaoBig",          "TienSuGiao",       "melee", "big",   300,  34,  2, 0.9, 3.0,  3, 1.4),
    ("TienSuNemDa",            "TienSuNemDa",      "ranged", "base",  90,  15,  7, 0.9, 3.1,  1, 1.0),
    ("TienSuNemDa2",           "TienSuNemDa",      "ranged", "2",    140,  22,  8, 0.9, 3.2, 1.5, 1.08),
    ("TienSuNemDa2Big",        "TienSuNemDa",      "ranged", "big",  300,  42,  8, 0.9, 3.0,  3, 1.4),
    ("TienSuNemDaFake",        "TienSuNemDa",      "ranged", "fake",  40,   5,  6, 0.9, 3.0, 0.5, 0.95),
    ("Tank",                   "Tank",             "tank",  "base",  700,  60, 10, 0.6, 2.2,  5, 1.0),
    ("Tank2",                  "Tank",             "tank",  "2",    1000,  85, 11, 0.6, 2.4,  7, 1.12),
    ("Viking",                 "Viking",           "melee", "base",  160,  20,  1, 0.9, 3.2, 1.2, 1.0),
    ("VikingFake",             "Viking",           "melee", "fake",   50,   6,  1, 0.9, 3.0, 0.5, 0.95),
    ("Viking2",                "Viking",           "melee", "2",     260,  32,  1, 0.9, 3.3,  2, 1.08),
]

# Per model: the collider on the root (in model units), the agent's radius and height, the
# blob shadow's size and where an elite's cape hangs.
SHAPES = {
    "soldier": {"collider": {"type": "CapsuleCollider", "center": [0, 0.72, 0], "radius": 0.3, "height": 1.44, "direction": 1},
                "agent": (0.35, 1.5), "shadow": 1.0, "cape": ([0, 0, 0], [1, 1, 1])},
    "heavy":   {"collider": {"type": "CapsuleCollider", "center": [0, 0.72, 0], "radius": 0.36, "height": 1.44, "direction": 1},
                "agent": (0.4, 1.5), "shadow": 1.2, "cape": ([0, 0, -0.04], [1.2, 1, 1])},
    "gem":     {"collider": {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8, "direction": 1},
                "agent": (0.35, 1.8), "shadow": 1.0},
    "cavalry": {"collider": {"type": "BoxCollider", "center": [0, 0.9, 0.1], "size": [0.62, 1.8, 1.5]},
                "agent": (0.5, 2.0), "shadow": 1.6},
    "canon":   {"collider": {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.0, 1.0, 1.3]},
                "agent": (0.6, 1.2), "shadow": 1.6},
    "catapult": {"collider": {"type": "BoxCollider", "center": [0, 0.65, 0], "size": [1.1, 1.3, 1.6]},
                 "agent": (0.65, 1.5), "shadow": 1.8},
    "tank":    {"collider": {"type": "BoxCollider", "center": [0, 0.55, 0], "size": [1.6, 1.1, 2.1]},
                "agent": (0.9, 1.2), "shadow": 2.2},
    "cyclops": {"collider": {"type": "CapsuleCollider", "center": [0, 1.05, 0], "radius": 0.55, "height": 2.1, "direction": 1},
                "agent": (0.55, 2.2), "shadow": 1.6},
    "robot":   {"collider": {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [1.3, 2.0, 0.8]},
                "agent": (0.6, 2.0), "shadow": 1.6},
    "pig":     {"collider": {"type": "CapsuleCollider", "center": [0, 0.55, 0.1], "radius": 0.45, "height": 1.4, "direction": 2},
                "agent": (0.5, 1.1), "shadow": 1.4},
}
MODEL_SHAPE = {
    "Ninja": "soldier", "SamuraiKiem": "soldier", "LaMa": "soldier", "SamuraiCung": "soldier",
    "SamuraiSung": "soldier", "ThoDanCung": "soldier", "ChienBinhGun": "soldier", "TienSuNemDa": "soldier",
    "ChienBinhNemBomb": "soldier", "SamuraiBomb": "soldier",
    "Viking": "heavy", "Rambo": "heavy", "TienSuGiao": "heavy", "BossSamurai": "heavy",
    "GemBoy": "gem", "LaMaNgua": "cavalry", "Canon": "canon", "MayBanDa": "catapult", "Tank": "tank",
    "Boss1Mat": "cyclops", "BossRobot": "robot", "BonusPig": "pig",
}

# Formation order (larger first): the front line, then those who shoot over it.
SORT_BASE = {"boss": 100, "tank": 90, "cavalry": 74, "melee": 50, "bomb": 34, "ranged": 24,
             "siege": 12, "gem": 0, "pig": 1}
SORT_RANK = {"base": 0, "2": 6, "3": 10, "big": 12, "super": 30, "super2": 34, "fake": -45}
KILL_COIN = {"boss": 150, "tank": 40, "siege": 25, "cavalry": 18, "melee": 10, "ranged": 10,
             "bomb": 12, "gem": 5, "pig": 120}
RANK_COIN = {"base": 1.0, "2": 1.5, "3": 1.8, "big": 2.0, "super": 2.5, "super2": 3.0, "fake": 0.3}
TRIM = {"2": "Trim", "3": "TrimDark", "big": "TrimDark", "super": "Gold", "super2": "Gold", "fake": "Wood"}
ENEMY = {"ArmyCloth": "EnemyCloth", "ArmyDark": "EnemyDark", "ArmyPale": "EnemyPale"}

# Kinds whose root carries a unit class of their own, with its fields and the children those
# fields name (put before the model).
SPECIAL = {
    "BonusPig": {
        "type": "BonusPig",
        "fields": {"deadFX": "DeadFX", "coinPool": "CoinPool", "coinText": "CoinText",
                   "spawnInfo": {"spawnPoint": "CoinSpawn", "minMaxSpeed": [0.25, 0.45], "minMaxAngle": [15, 45]}},
        "children": [
            {"name": "CoinSpawn", "position": [0, 1.2, 0]},
            {"name": "CoinPool", "components": [{"type": "Pool", "ID": "PigCoin", "objectToPool": "Armies/Parts/PigCoin",
                                                 "amountToPool": 20}]},
            {"name": "DeadFX", "position": [0, 0.6, 0], "components": [
                {"type": "ParticleSystem", "duration": 0.8, "looping": False, "playOnAwake": False,
                 "startLifetime": [0.5, 0.9], "startSpeed": [3, 6], "startSize": [0.15, 0.35],
                 "startColor": "#FFD23F", "gravityModifier": 1.0, "maxParticles": 40,
                 "rateOverTime": 0, "bursts": [{"time": 0, "count": 24}], "shape": "Sphere", "radius": 0.4,
                 "colorOverLifetime": True, "endColor": "#FFD23F00"}]},
            {"name": "CoinText", "rect": {"sizeDelta": [200, 60]}, "components": [
                {"type": "Text", "text": "+1", "fontSize": 40, "bold": True, "alignment": "MiddleCenter",
                 "color": "#FFD23F", "raycastTarget": False},
                {"type": "FloatingNumber", "text": "CoinText"}]},
        ],
    },
}


def power(role, h, d, attack_speed):
    """Fighting weight of one unit: the square root of health times damage per second, with a
    premium for those who hit from behind the line or hit many at once."""
    if d == 0:
        return 1 if role == "gem" else 5
    w = math.sqrt(h * d * attack_speed) / 4.2
    # Shells and bombs burst among a packed crowd: they weigh more than one target's worth.
    w *= {"ranged": 1.35, "bomb": 1.45, "siege": 1.8, "tank": 1.7, "boss": 1.0}.get(role, 1.0)
    return max(1, int(round(w)))


def stats(kind):
    uid, model, role, rank, h, d, rng, aspd, move, xp, size = kind
    unit_type = "Boss" if role == "boss" else ("Range" if rng >= 5 else "Melee")
    vib = "Three" if role in ("boss", "tank") or rank in ("super2", "big") else (
        "Two" if role in ("siege", "cavalry", "pig") or rank in ("super", "3") else "One")
    out = {
        "$type": "UnitStats",
        "UnitID": uid,
        "unitType": unit_type,
        "Damage": d,
        "Health": h,
        "AttackRange": rng,
        "AttackAnimationSpeed": aspd,
        "BetweenAttackDuration": round(1.0 / aspd, 2) if aspd else 0,
        "MoveSpeed": move,
        "Xp": xp,
        "SortingIndex": max(0, SORT_BASE[role] + SORT_RANK[rank] + (2 if role == "boss" and rank == "2" else 0)),
        "KillCoin": int(round(KILL_COIN[role] * RANK_COIN[rank])),
        "inBattleScale": 1,
        "VibrateLevel": vib,
        "RagdollPercent": {"boss": 0.2, "tank": 0.3, "siege": 0.5, "pig": 0}.get(role, 1.0),
        "ShadowScale": round(SHAPES[MODEL_SHAPE[model]]["shadow"] * size, 2),
        "IsGemBoy": role == "gem",
        "BonusGem": 5 if role == "gem" else 0,
        "UsingRagdoll": role not in ("boss", "tank", "pig"),
        "Power": power(role, h, d, aspd),
        "FixScale": size,
        "IsSuper": rank in ("super", "super2"),
    }
    return out


# ---------------------------------------------------------------------------- animators
# Per model: the clip set (assets/Animations, written by tools/gen_anims.py) and the animator.
# Crowds of soldiers share baked clips through ShaderAnimator; the one-off models (bosses, the
# pig) play theirs through SimpleAnimator.
MODEL_CLIPS = {
    "Ninja": "Soldier", "SamuraiKiem": "Soldier", "Viking": "Soldier", "BossSamurai": "Soldier",
    "LaMa": "Spearman", "TienSuGiao": "Spearman",
    "SamuraiCung": "Archer", "ThoDanCung": "Archer",
    "ChienBinhGun": "Gunner", "Rambo": "Gunner", "SamuraiSung": "Gunner",
    "ChienBinhNemBomb": "Thrower", "SamuraiBomb": "Thrower", "TienSuNemDa": "Thrower",
    "GemBoy": "GemCarrier", "LaMaNgua": "Cavalry",
    "Canon": "Canon", "MayBanDa": "Catapult", "Tank": "Tank",
    "Boss1Mat": "Cyclops", "BossRobot": "Robot", "BonusPig": "Pig",
}
SIMPLE_ANIMATED = {"Boss1Mat", "BossRobot", "BossSamurai", "BonusPig"}


def animator_components(model):
    """The player and the animator on a template's Model object."""
    player = {"type": "AnimationPlayer", "clips": "@Animations/" + MODEL_CLIPS[model], "playOnStart": "Idle"}
    if model in SIMPLE_ANIMATED:
        return [player, {"type": "SimpleAnimator"}, {"type": "UnitHitEffect"}]
    # Crowds are posed at half the frame rate, half of them each frame.
    player["updateInterval"] = 2
    return [player, {"type": "ShaderAnimator"}]


def health_bar(team, height):
    """A bar over the unit, hidden until it is set to battle mode."""
    fill = MAT + ("HealthArmy" if team == "Army" else "HealthEnemy")
    quad = lambda name, pos, scale, mat: {"name": name, "position": pos, "scale": scale, "components": [
        {"type": "MeshFilter", "mesh": "Quad"},
        {"type": "MeshRenderer", "material": mat, "receiveShadows": False, "castShadows": False}]}
    return {"name": "HealthBar", "active": False, "position": [0, round(height + 0.35, 2), 0],
            "components": [{"type": "HealthBar", "fillImage": "HealthBar/Fill"}],
            "children": [quad("Back", [0, 0, 0], [0.9, 0.13, 1], MAT + "HealthBack"),
                         quad("Fill", [0, 0, -0.01], [0.84, 0.08, 1], fill)]}


def feedback_unit_fields(model):
    """The unit's hooks into its feedback: the bar shows in battle; one-off models flash."""
    fields = {"onSetModeBattle": [{"target": "HealthBar", "method": "SetActive", "argument": True}]}
    if model in SIMPLE_ANIMATED:
        fields["onHit"] = [{"target": "Model:UnitHitEffect", "method": "HitEffect"}]
    return fields


def animated_model(model, figure_overrides, extras):
    """The Model object: the animator around the figure (as "Figure") and what goes with it."""
    figure = {"prefab": MODELS + model, "name": "Figure"}
    if figure_overrides:
        figure["overrides"] = figure_overrides
    return {"name": "Model", "components": animator_components(model), "children": [figure] + extras}


# ---------------------------------------------------------------------------- templates
def load(path):
    with open(os.path.join(ROOT, path + ".json")) as f:
        return json.load(f)


def renderers(obj, prefix=""):
    """(path, material) of every mesh renderer below a prefab object, into nested prefabs."""
    out = []
    for c in obj.get("children", []):
        if "prefab" in c:
            nested = load(c["prefab"])
            name = c.get("name", nested.get("name"))
            path = prefix + name
            out += renderers(nested, path + "/")
            for comp in nested.get("components", []):
                if comp.get("type") == "MeshRenderer":
                    out.append((path, comp.get("material", "")))
        else:
            path = prefix + c["name"]
            for comp in c.get("components", []):
                if comp.get("type") == "MeshRenderer":
                    out.append((path, comp.get("material", "")))
            out += renderers(c, path + "/")
    return out


def repaint(paths, mapping):
    ov = {}
    for path, mat in paths:
        name = mat[len(MAT):] if mat.startswith(MAT) else None
        if name in mapping:
            ov[path + ":MeshRenderer"] = {"material": MAT + mapping[name]}
    return ov


def template(kind, team):
    uid, model, role, rank, h, d, rng, aspd, move, xp, size = kind
    shape = SHAPES[MODEL_SHAPE[model]]
    paths = renderers(load(MODELS + model))
    mapping = {}
    if rank == "fake":
        mapping.update({"ArmyCloth": "ArmyPale", "ArmyDark": "ArmyPale"})
    if rank in TRIM:
        mapping["Accent"] = TRIM[rank]
    if role == "boss" and rank == "2":
        mapping["Accent"] = "Gold"
    if team == "Enemy":
        for k in ("ArmyCloth", "ArmyDark", "ArmyPale"):
            mapping[k] = ENEMY[mapping.get(k, k)] if mapping.get(k, k) in ENEMY else mapping.get(k, k)
    ov = repaint(paths, mapping)
    special = SPECIAL.get(uid, {})
    extras = []
    if rank in ("super", "super2"):
        # Elites stand on a gold ring: plain to see from the hole's camera high above.
        extras.append({"name": "EliteRing", "position": [0, 0.02, 0], "scale": [1.15, 1, 1.15],
                       "components": [{"type": "MeshFilter", "mesh": "Disc"},
                                      {"type": "MeshRenderer", "material": MAT + "Gold", "receiveShadows": False}]})
    if rank in ("super", "super2") and "cape" in shape:
        pos, scale = shape["cape"]
        cape = {"prefab": "Armies/Parts/Cape", "name": "Cape", "position": pos, "scale": scale}
        if team == "Enemy":
            cape["overrides"] = {"Cloth:MeshRenderer": {"material": MAT + "EnemyCloth"}}
        extras.append(cape)
    radius, height = shape["agent"]
    children = [json.loads(json.dumps(c)) for c in special.get("children", [])] + [animated_model(model, ov, extras),
                                                                                 health_bar(team, height)]
    attack = attack_part(kind, team)
    if attack:
        children.append(attack)
    collider = dict(shape["collider"])
    unit = {"type": special.get("type", "Unit"), "Stats": "@UnitStats/" + uid, "team": team}
    unit.update(special.get("fields", {}))
    unit.update(feedback_unit_fields(model))
    if role in ("siege", "boss", "bomb"):
        # Slow, heavy attacks: finish the swing before doing anything else.
        unit["waittingAttackForNextAction"] = True
    return {
        "name": uid + ("Enemy" if team == "Enemy" else ""),
        "layer": 8 if team == "Army" else 9,  # Layers.Army / Layers.Enemy
        "scale": size,
        "components": [
            unit,
            {"type": "Rigidbody", "mass": {"tank": 8, "boss": 10, "siege": 4, "cavalry": 3}.get(role, 1),
             "isKinematic": True},
            collider,
            {"type": "NavMeshAgent", "enabled": False, "speed": move, "stoppingDistance": rng,
             "radius": radius, "height": height, "angularSpeed": 540, "acceleration": 20},
        # What the hole swallows tips over as it drops in.
        ] + ([{"type": "HoleAnimator", "model": "Model"}] if team == "Army" else []),
        "children": children,
    }


# ---------------------------------------------------------------------------- battle
# What each kind's attack does: the handler child and its settings. Shots come from pools of
# the same name (Projectiles/<pool>, in the gameplay scene's pool manager).
SHOTS = {  # model: (pool, speed)
    "SamuraiCung": ("Arrow", 16), "ThoDanCung": ("Arrow", 16),
    "ChienBinhGun": ("Bullet", 30), "SamuraiSung": ("Bullet", 30), "Rambo": ("Bullet", 32),
    "TienSuNemDa": ("Rock", 12), "ChienBinhNemBomb": ("Bomb", 10), "SamuraiBomb": ("Bomb", 10),
    "Canon": ("Shell", 14), "MayBanDa": ("Boulder", 11), "Tank": ("TankShell", 24),
}
# The robot boss's rockets: damage by rank, and the pool whose layer reaches the other side.
ROCKET_DAMAGE = {"base": 120, "2": 170}


def rocket_damage(rank):
    """Four rockets a volley, each bursting over a packed line: at the table's figures one robot
    alone beat a whole army of seventy. Played down to what a full army can take."""
    return {"base": 45, "2": 60}[rank]


def attack_part(kind, team):
    """The attack handler child of a unit template, or None for kinds that never fight."""
    uid, model, role, rank = kind[0], kind[1], kind[2], kind[3]
    if role in ("gem", "pig"):
        return None
    if model in SHOTS:
        pool, speed = SHOTS[model]
        return {"name": "Attack", "components": [
            {"type": "ProjectileAttackHandler", "ID": pool, "speed": speed, "shootPoint": "Attack/ShootPoint"}],
            "children": [{"name": "ShootPoint", "position": [0, 1.3, 0.5]}]}
    if model == "BossRobot":
        enemy = team == "Enemy"
        return {"name": "Attack", "components": [
            {"type": "RoboBossAttackHandler", "bulletID": "Bullet", "rocketID": "Rocket" if enemy else "RocketArmy",
             "leftHand": "Attack/LeftHand", "rightHand": "Attack/RightHand", "rocketPoint": "Attack/RocketPoint",
             "RocketDamage": rocket_damage(rank), "rocketNumber": 4, "targetRandomRadius": 0.6,
             "armyLayer": 1 << (8 if enemy else 9), "bulletSpeed": 30, "rocketSpeed": 15}],
            "children": [{"name": "LeftHand", "position": [-0.7, 1.3, 0.45]},
                         {"name": "RightHand", "position": [0.7, 1.3, 0.45]},
                         {"name": "RocketPoint", "position": [0, 2.1, 0]}]}
    if role == "boss":
        # A ground-shaking blow in front of the boss: everyone of the other side near it.
        return {"name": "Attack", "position": [0, 0, 1.4], "components": [
            {"type": "MeleeAttackAoeHandler", "radius": 2.2}]}
    return {"name": "Attack", "components": [{"type": "MeleeAttackHandler"}]}


def child_text(c, indent):
    """One child per line; its overrides and its own children one per line below it."""
    if "overrides" not in c and "children" not in c:
        return indent + json.dumps(c)
    head = {k: v for k, v in c.items() if k not in ("overrides", "children")}
    s = indent + json.dumps(head)[:-1]
    if "overrides" in c:
        s += ', "overrides": {\n'
        s += ",\n".join("%s  %s: %s" % (indent, json.dumps(k), json.dumps(v)) for k, v in c["overrides"].items())
        s += "\n" + indent + "}"
    if "children" in c:
        s += ', "children": [\n'
        s += ",\n".join(child_text(k, indent + "  ") for k in c["children"])
        s += "\n" + indent + "]"
    return s + "}"


def dumps(obj):
    lines = ["{"]
    keys = [k for k in obj if k not in ("components", "children")]
    for k in keys:
        lines.append("  %s: %s," % (json.dumps(k), json.dumps(obj[k])))
    lines.append('  "components": [')
    lines.append(",\n".join("    " + json.dumps(c) for c in obj["components"]))
    lines.append("  ],")
    lines.append('  "children": [')
    kids = [child_text(c, "    ") for c in obj["children"]]
    lines.append(",\n".join(kids))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def write(path, text):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def main():
    ids = [k[0] for k in KINDS]
    if len(ids) != len(set(ids)):
        sys.exit("gen_units: duplicate id in KINDS")
    for kind in KINDS:
        uid = kind[0]
        write("UnitStats/" + uid, json.dumps(stats(kind), indent=2) + "\n")
        write("Armies/" + uid, dumps(template(kind, "Army")))
        write("Enemies/" + uid + "Enemy", dumps(template(kind, "Enemy")))
    print("gen_units: %d kinds" % len(KINDS))


if __name__ == "__main__":
    main()
