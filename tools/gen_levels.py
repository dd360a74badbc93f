#!/usr/bin/env python3
"""Writes the level and battle layouts of every level in the level table.

    tools/gen_levels.py            rewrite assets/LevelDatas/LevelNN.json and BattleNN.json
    tools/gen_levels.py --report   also print each level's numbers (XP, sizes, power)

How a level is tuned. The round starts with the hole at 2.0 (size level 1) for 25 s (20 s
plus the 5 s every round gets); the player buys upgrades anew for every level, so a layout is
made for those numbers. Swallowing XP grows the hole in steps (DataManager's tables): a unit
goes in when the hole is wider than it (round things by their width, boxes by about their
diagonal; NEED below), times FixScale and its layout scale. The generator refuses a layout
with anything a good round cannot grow big enough for. So the small soldiers lie where the round starts and all over the map, the wider
ones further out, and the big prizes (tanks, siege engines, a boss) need the XP of most of the
small ones first.

The battle is set by power: the enemies' summed Power is a share of the summed Power of every
soldier on the map (gem boys aside). With a share near 0.5 a round that swallows three
quarters of the map wins comfortably and one that swallows a third loses; the share rises
slowly through the levels. Levels 1 to 6 are laid out by hand below; the later ones from
recipes with a fixed seed each. The output is committed.
"""
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "assets")

# ---------------------------------------------------------------------------- tables
DM = json.load(open(os.path.join(ROOT, "DataManager.json")))
SETTING = json.load(open(os.path.join(ROOT, "GameSetting.json")))
LEVELS = DM["levelDatas"]
START_SIZE = DM["SizeLevels"][0]
GROWTH = DM["increamentSizeByXpLevels"]
NEXT_XP = DM["nextLevelInGameXps"]


def stats(uid):
    return json.load(open(os.path.join(ROOT, "UnitStats", uid + ".json")))


def money(mid):
    return json.load(open(os.path.join(ROOT, "MoneyItemData", mid + ".json")))


# The smallest hole (diameter) each model drops through at scale 1, found by dropping the
# templates over openings of growing size with the game's physics (round things need their
# width, boxes about their diagonal). Times FixScale and the layout scale for a placed unit.
NEED = {"soldier": 0.75, "heavy": 0.8, "cavalry": 1.92, "Canon": 1.69, "MayBanDa": 2.0, "Tank": 2.68,
        "Boss1Mat": 1.2, "BossRobot": 1.61, "BonusPig": 1.6, "GemBoy": 0.75}
MONEY_NEED = {"CoinSmall": 1.0, "CoinPile": 1.5, "CashStack": 0.8, "CashBundle": 1.7, "ChestSmall": 1.3,
              "ChestBig": 1.9, "ChestGold": 2.53}


def need(uid, scale=1.0):
    if uid in MONEY_NEED:
        return MONEY_NEED[uid] * scale
    model = "soldier"
    for prefix in ("Boss1Mat", "BossRobot", "BonusPig", "Canon", "MayBanDa", "Tank", "GemBoy"):
        if uid.startswith(prefix):
            model = prefix
    if uid.startswith("LaMaNgua"):
        model = "cavalry"
    elif uid.startswith(("Viking", "Rambo", "TienSuGiao", "BossSamurai")):
        model = "heavy"
    return NEED[model] * stats(uid)["FixScale"] * scale


def size_after(xp, start=START_SIZE):
    """The hole's size once it has swallowed `xp` (XP level 1), and the steps taken."""
    step, left = 0, xp
    while True:
        need = NEXT_XP[min(step, len(NEXT_XP) - 1)]
        if left < need:
            break
        left -= need
        step += 1
    return start + GROWTH[min(step, len(GROWTH) - 1)], step


# ---------------------------------------------------------------------------- shapes
# Each returns a list of (kind, x, z, scale).
def block(kind, cx, cz, cols, rows, gap=1.2, scale=1.0):
    return [(kind, cx + (c - (cols - 1) / 2) * gap, cz + (r - (rows - 1) / 2) * gap, scale)
            for r in range(rows) for c in range(cols)]


def ring(kind, cx, cz, radius, n, scale=1.0, phase=0.0):
    return [(kind, cx + radius * math.sin(phase + 2 * math.pi * i / n), cz + radius * math.cos(phase + 2 * math.pi * i / n), scale)
            for i in range(n)]


def line(kind, x0, z0, x1, z1, n, scale=1.0):
    return [(kind, x0 + (x1 - x0) * i / max(1, n - 1), z0 + (z1 - z0) * i / max(1, n - 1), scale) for i in range(n)]


def wedge(kind, cx, cz, rows, gap=1.2, scale=1.0, facing=1):
    """An arrowhead: 1, 2, 3 ... units per row, pointing along z (facing +1 or -1)."""
    out = []
    for r in range(rows):
        for c in range(r + 1):
            out.append((kind, cx + (c - r / 2) * gap, cz - facing * r * gap * 0.9, scale))
    return out


def one(kind, x, z, scale=1.0):
    return [(kind, x, z, scale)]


def mixed(kinds, cx, cz, cols, rows, gap=1.25, scale=1.0):
    """A block whose units cycle through several kinds."""
    pts = block("_", cx, cz, cols, rows, gap, scale)
    return [(kinds[i % len(kinds)], x, z, s) for i, (_, x, z, s) in enumerate(pts)]


# ---------------------------------------------------------------------------- enemy lines
ROW_Z = {"front": 4.5, "mid": 8.5, "back": 12.5, "rear": 16.0}


def band(uid):
    s = stats(uid)
    if s["unitType"] == "Boss":
        return "mid"
    if uid.startswith(("Tank", "Canon", "MayBanDa")):
        return "rear"
    if s["unitType"] == "Range":
        return "back"
    return "front"


def lines(roster):
    """Lays out (kind, count) pairs in bands by role; rows of up to 8, 1.6 apart."""
    bands = {"front": [], "mid": [], "back": [], "rear": []}
    for uid, n in roster:
        bands[band(uid)] += [uid] * n
    out = []
    for b, units in bands.items():
        if b == "mid" and units:
            # Bosses stand alone in the middle, spread out.
            for i, uid in enumerate(units):
                out.append((uid, (i - (len(units) - 1) / 2) * 4.0, ROW_Z["mid"], 1.0))
            continue
        # The siege line stays within two rows, clear of the arena's back edge.
        width = (6 if len(units) <= 12 else 9) if b == "rear" else 8
        gap = 2.2 if b == "rear" else 1.6
        for i, uid in enumerate(units):
            row, col = divmod(i, width)
            in_row = min(width, len(units) - row * width)
            x = (col - (in_row - 1) / 2) * gap
            z = ROW_Z[b] + row * (2.4 if b == "rear" else 1.6)
            out.append((uid, x, z, 1.0))
    return out


# ---------------------------------------------------------------------------- files
def unit(uid, x, z, scale, iid):
    return {"unitID": uid, "positionX": round(x, 2), "positionY": 0, "positionZ": round(z, 2),
            "scale": round(scale, 2), "instanceID": iid}


def dump_layout(obj):
    head = {k: v for k, v in obj.items() if not isinstance(v, list)}
    lines_ = ["{"]
    for k, v in head.items():
        lines_.append("  %s: %s," % (json.dumps(k), json.dumps(v)))
    lists = [(k, v) for k, v in obj.items() if isinstance(v, list)]
    for i, (k, v) in enumerate(lists):
        tail = "," if i < len(lists) - 1 else ""
        if not v:
            lines_.append("  %s: []%s" % (json.dumps(k), tail))
            continue
        lines_.append("  %s: [" % json.dumps(k))
        lines_.append(",\n".join("    " + json.dumps(u) for u in v))
        lines_.append("  ]" + tail)
    lines_.append("}")
    return "\n".join(lines_) + "\n"


def write(name, obj):
    path = os.path.join(ROOT, "LevelDatas", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump_layout(obj))


# ---------------------------------------------------------------------------- levels 1-6, by hand
# The hole starts near the middle of the map; the near-south half is where a round begins.
HAND = {}

# 1: the swipe lesson. No clock, so everything must be reachable: ninjas and samurai all over,
# a few vikings that go in after the first growth step.
HAND[1] = dict(map=0, arena="Arena01", units=(
    block("Ninja", 0, -4, 3, 2) + block("SamuraiKiem", -7, 2, 2, 3) + block("SamuraiKiem", 7, 2, 2, 3)
    + line("Ninja", -6, 9, 6, 9, 5) + block("SamuraiCung", 0, 15, 3, 2)
    + one("Viking", -4, 19, 1.3) + one("Viking", 4, 19, 1.3) + one("Canon", 0, 24, 1.6)),
    enemies=[("Ninja", 4), ("SamuraiKiem", 4), ("SamuraiCung", 3), ("Viking", 2)])

# 2: two kinds of archers and a shield wall; a gem boy tucked in a corner.
HAND[2] = dict(map=0, arena="Arena01", units=(
    wedge("SamuraiKiem", 0, -2, 3) + block("ThoDanCung", -8, -10, 3, 2) + block("ThoDanCung", 8, -10, 3, 2)
    + line("LaMa", -9, 8, 9, 8, 7, 1.1) + ring("Ninja", 0, 14, 3.0, 8)
    + block("SamuraiCung", -12, 20, 2, 2, 1.3, 1.2) + block("SamuraiCung", 12, 20, 2, 2, 1.3, 1.2)
    + one("LaMaNgua", -4, 23, 1.3) + one("LaMaNgua", 4, 23, 1.3) + one("GemBoy", -15, -24)),
    enemies=[("LaMa", 5), ("Ninja", 4), ("ThoDanCung", 4), ("SamuraiCung", 3), ("Viking", 2)])

# 3: the first prize to grow into: a tank behind a field of cavemen; decoys mixed in.
HAND[3] = dict(map=0, arena="Arena01", units=(
    block("TienSuGiao", 0, -6, 4, 2) + mixed(["Ninja", "VikingFake"], -9, 3, 3, 3)
    + mixed(["SamuraiKiem", "LaMaFake"], 9, 3, 3, 3) + line("ThoDanCung", -10, 12, 10, 12, 8)
    + ring("SamuraiCung", 0, 18, 2.8, 6) + one("Tank", 0, 18, 1.0) + one("Viking", -14, 24, 1.4)
    + one("Viking", 14, 24, 1.4) + one("GemBoy", 16, -25)),
    enemies=[("TienSuGiao", 5), ("Viking", 4), ("ThoDanCung", 4), ("SamuraiCung", 3), ("Canon", 1), ("LaMa", 2)])

# 4: cannons on the flanks, vikings in a ring, cavalry at the far end.
HAND[4] = dict(map=0, arena="Arena01", units=(
    block("Ninja", 0, -12, 4, 2) + ring("Viking", 0, -1, 3.2, 7) + one("SamuraiKiem2", 0, -1, 1.2)
    + block("SamuraiCung", -10, 6, 2, 3) + block("SamuraiCung", 10, 6, 2, 3)
    + one("Canon", -12, 14, 1.3) + one("Canon", 12, 14, 1.3) + line("LaMa", -6, 14, 6, 14, 6)
    + line("LaMaNgua", -8, 22, 8, 22, 4, 1.2) + one("Tank", 0, 25, 1.1)),
    enemies=[("Viking", 5), ("LaMa", 4), ("SamuraiCung", 5), ("Canon", 2), ("Tank", 1), ("Ninja", 3)])

# 5: the first boss. A bigger army to swallow, and the one-eyed giant waiting in the arena.
HAND[5] = dict(map=0, arena="Arena01", units=(
    block("SamuraiKiem", -5, -10, 3, 3) + block("Ninja", 5, -10, 3, 3) + wedge("LaMa", 0, 2, 4, 1.2, 1.1)
    + block("ThoDanCung", -12, 8, 2, 4) + block("SamuraiCung", 12, 8, 2, 4)
    + line("Viking", -8, 16, 8, 16, 5, 1.3) + one("Canon", -13, 22, 1.4) + one("Canon", 13, 22, 1.4)
    + one("Tank", 0, 23, 1.1) + one("GemBoy", -16, 26)),
    enemies=[("Boss1Mat", 1), ("Viking", 4), ("LaMa", 3), ("TienSuGiao", 3), ("SamuraiCung", 4), ("Canon", 2)])

# 6: bonus: coins everywhere, cash stacks in the middle, chests at the far end.
HAND_BONUS = {}
HAND_BONUS[6] = (
    block("CoinSmall", -8, -12, 3, 3, 1.5) + block("CoinSmall", 8, -12, 3, 3, 1.5) + ring("CoinPile", 0, -2, 4.0, 8)
    + one("CashStack", 0, -2) + line("CashStack", -12, 8, 12, 8, 7) + block("CashBundle", 0, 15, 3, 1, 2.2)
    + one("ChestSmall", -12, 20) + one("ChestSmall", 12, 20) + one("ChestBig", -5, 24) + one("ChestBig", 5, 24)
    + one("ChestGold", 0, 26.5, 1.5))


# ---------------------------------------------------------------------------- later levels, from recipes
def stage_roster(level):
    """Kinds that may appear, by how far the player has come: (small, mid, big, decoys)."""
    if level <= 12:
        return (["Ninja", "SamuraiKiem", "SamuraiSung", "ChienBinhGun", "TienSuNemDa", "ThoDanCung", "LaMa"],
                ["Viking", "ChienBinhNemBomb", "SamuraiBomb", "LaMaNgua", "SamuraiKiem2", "Ninja2"],
                ["Canon", "MayBanDa", "Tank"], ["VikingFake", "TienSuNemDaFake", "LaMaFake"])
    if level <= 18:
        return (["SamuraiKiem2", "Ninja2", "Rambo", "ChienBinhGun", "SamuraiSung2", "TienSuNemDa2", "SamuraiCung2"],
                ["Viking2", "LaMa2", "LaMaNgua", "ChienBinhNemBomb2", "SamuraiBomb2", "SamuraiKiem3"],
                ["Canon2", "MayBanDa", "Tank", "LaMaSuper", "TienSuGiaoBig"], ["VikingFake", "ThoDanCungFake", "LaMaFake"])
    if level <= 24:
        return (["Ninja2", "SamuraiKiem2", "Rambo2", "ChienBinhGun2", "SamuraiSung2", "ThoDanCung2", "LaMa2"],
                ["SamuraiKiem3", "Viking2", "LaMaNgua2", "ChienBinhNemBomb2", "SamuraiKiemSuper", "RamboSuper"],
                ["Tank2", "Canon2", "MayBanDa2", "TienSuNemDa2Big", "SamuraiSungSuper"], ["TienSuNemDaFake", "VikingFake"])
    return (["Ninja2", "SamuraiKiem3", "Rambo2", "ChienBinhGun2", "SamuraiSung2", "TienSuNemDa2", "LaMa2"],
            ["SamuraiKiemSuper", "LaMaSuper", "RamboSuper", "ChienBinhNemBombSuper", "SamuraiCungSuper", "LaMaNgua2"],
            ["Tank2", "MayBanDa2", "Canon2", "SamuraiKiemSuper2", "RamboSuper2", "LaMaSuper2", "SamuraiSungSuper2"],
            ["LaMaFake", "ThoDanCungFake", "VikingFake"])


BOSSES = {12: ["BossSamurai"], 17: ["BossRobot"], 24: ["Boss1Mat2"], 30: ["BossSamurai2", "BossRobot2"]}
PIGS = {8, 14, 20, 26}
GEMS = {7, 10, 13, 15, 19, 22, 25, 27, 29}
# Army prizes: a boss of the player's own at the far end of a few late maps.
# The boss levels add a champion of the player's own, the prize that turns their battle.
ARMY_BOSS = {12: "Tank2", 17: "Boss1Mat", 20: "Boss1Mat", 23: "BossSamurai", 24: "BossSamurai", 26: "BossRobot",
             29: "Boss1Mat2", 30: "BossRobot"}
PRIZES = {}  # level: the numbers of its prize entries


def recipe_level(level):
    rng = random.Random(7919 * level)
    small, mid, big, decoys = stage_roster(level)
    stage = (level - 1) // 6
    units = []
    # South and middle: small soldiers in varied formations.
    shapes = ["block", "ring", "wedge", "line", "mixed"]
    slots = [(-9, -20), (0, -20), (9, -20), (-10, -9), (0, -8), (10, -9), (-9, 3), (9, 3), (0, 4)]
    rng.shuffle(slots)
    n_small = 5 + min(2, stage)
    for (cx, cz) in slots[:n_small]:
        kind = rng.choice(small)
        shape = rng.choice(shapes)
        if shape == "block":
            units += block(kind, cx, cz, rng.choice([2, 3, 4]), rng.choice([2, 3]), 1.2, rng.choice([1.0, 1.1]))
        elif shape == "ring":
            units += ring(kind, cx, cz, 2.6, rng.choice([6, 7, 8]), phase=rng.uniform(0, 1))
        elif shape == "wedge":
            units += wedge(kind, cx, cz + 1.5, 3, 1.2, 1.0, facing=rng.choice([1, -1]))
        elif shape == "line":
            units += line(kind, cx - 3.5, cz, cx + 3.5, cz, 6)
        else:
            units += mixed([kind, rng.choice(small), rng.choice(decoys)], cx, cz, 3, 3)
    # North: the wider kinds.
    for cx in (-9, 0, 9):
        kind = rng.choice(mid)
        units += block(kind, cx, rng.uniform(12, 15), 2, 2, 1.6, 1.2)
    # Far end: the prizes.
    prizes = rng.sample(big, 2 if stage < 2 else 3)
    xs = [-10, 10] if len(prizes) == 2 else [-12, 0, 12]
    xp_small = sum(stats(k)["Xp"] for k, *_ in units)
    PRIZES[level] = set(range(len(units), len(units) + len(prizes) + (level in ARMY_BOSS)))
    for x, kind in zip(xs, prizes):
        units += one(kind, x, rng.uniform(21, 24), prize_scale(kind, xp_small, level))
    if level in ARMY_BOSS:
        boss = ARMY_BOSS[level]
        units += one(boss, 0 if len(prizes) == 2 else rng.choice([-6, 6]), 26, prize_scale(boss, xp_small, level, 3.6))
    if level in GEMS:
        cx, cz = rng.choice([(-16, -25), (16, -25), (-16, 25), (16, 25), (-17, 0), (17, 0)])
        units += one("GemBoy", cx, cz)
    return units


def max_enemies(level):
    """The late maps' armies outgrow a field of 30, however heavy."""
    return 30 if level <= 18 else 38


def recipe_enemies(level, army_power, share):
    rng = random.Random(104729 * level)
    small, mid, big, _ = stage_roster(level)
    roster = []
    power = 0.0
    for b in BOSSES.get(level, []):
        roster.append([b, 1])
        power += stats(b)["Power"]
    if level in PIGS:
        roster.append(["BonusPig", 1])
        power += stats("BonusPig")["Power"]
    # The rest: a front line, shooters, and a few heavies, in the ratio 4 : 3 : 2 : 1.
    picks = [rng.choice(small), rng.choice(small), rng.choice(mid), rng.choice(big)]
    weights = [4, 3, 2, 1]
    counts = [0, 0, 0, 0]
    target = share * army_power
    cap = max_enemies(level) - sum(n for _, n in roster)
    while power < target and sum(counts) < cap:
        j = min(range(4), key=lambda j: ((counts[j] + 1) / weights[j], j))
        counts[j] += 1
        power += stats(picks[j])["Power"]
    # Still short with a full field: trade soldiers for heavier kinds.
    while power < target:
        j = next((j for j in (0, 1) if counts[j] > 0), None)
        if j is None:
            break
        counts[j] -= 1
        heavy = 2 if counts[2] <= 2 * counts[3] else 3
        counts[heavy] += 1
        power += stats(picks[heavy])["Power"] - stats(picks[j])["Power"]
    for k, n in zip(picks, counts):
        if n:
            roster.append([k, n])
    merged = {}
    for k, n in roster:
        merged[k] = merged.get(k, 0) + n
    return list(merged.items())


# Each battle's tuning: a factor on its enemies' power (on the counts of a hand-drawn one). The
# power sum misjudges whole rosters (a line of gunners behind tanks is worth far more than its
# sum), so the factors are measured: tools/tune_battles.py plays each battle against the whole
# army of its map with tools/battle_sim and sets the factor that leaves the share of the army
# standing that the level's place in the curve asks for (TARGET_LEFT). A map with a champion is
# measured without it: on a boss level a near thing that the champion, a skill or a second try
# wins.
TUNE = {1: 1.85, 2: 1.49, 3: 0.63, 4: 0.45, 5: 0.63, 7: 0.81, 8: 0.45, 10: 0.60, 11: 0.72, 12: 0.92, 13: 0.88, 14: 0.93,
        15: 1.00, 16: 0.60, 17: 0.36, 19: 3.99, 20: 1.05, 22: 1.00, 23: 0.99, 24: 1.08, 25: 1.14, 26: 1.46, 27: 0.85,
        29: 1.11, 30: 0.48}
TARGET_LEFT = {1: 0.7, 2: 0.65, 3: 0.55, 4: 0.5, 5: 0.2, 7: 0.45, 8: 0.42, 10: 0.4, 11: 0.38, 12: 0.06, 13: 0.36,
               14: 0.34, 15: 0.33, 16: 0.32, 17: 0.06, 19: 0.3, 20: 0.15, 22: 0.28, 23: 0.15, 24: 0.06, 25: 0.26,
               26: 0.15, 27: 0.24, 29: 0.12, 30: 0.06}


def share_for(level):
    """The enemies' power as a share of the map's army power."""
    if level <= 6:
        return {1: 0.40, 2: 0.45, 3: 0.48, 4: 0.50, 5: 0.52}.get(level, 0.5)
    return min(0.56, 0.48 + 0.004 * (level - 6))


# ---------------------------------------------------------------------------- reachability
# Share of the rest of the map's XP a round is expected to have swallowed before it takes the
# biggest things: everything on level 1 (its round has no clock), a good round elsewhere.
def reach_share(level):
    return 1.0 if level == 1 else 0.6


PROBLEMS = []


def check_reach(level, placed, xp_of, start, prizes=()):
    """The entries numbered in `prizes` are checked at the level's prize upgrade."""
    total = sum(xp_of(k) for k, *_ in placed)
    for i, (k, x, z, sc) in enumerate(placed):
        prize = i in prizes and prize_size_level(level) > 1
        share = PRIZE_ROUND if prize else reach_share(level)
        size, _ = size_after(share * (total - xp_of(k)), prize_start(level) if prize else start)
        if need(k, sc) > size + 1e-6:
            PROBLEMS.append("L%02d: %s x%.2f at (%g, %g) needs a hole of %.2f; %d%% of the rest grows it to %.2f" %
                            (level, k, sc, x, z, need(k, sc), 100 * share, size))


# The size upgrade a level's prizes are made for. The coins of a won level buy about size 3
# (with the time and XP steps beside it); the bosses' prizes want size 4, which the coins of a
# lost try add. Without the upgrade the round ends with the prizes still on the map.
PRIZE_SIZE_LEVEL = {12: 3, 17: 4, 24: 4, 30: 4}
PRIZE_ROUND = 0.9  # the share of the rest a round has swallowed before it takes an upgraded prize


def prize_size_level(level):
    if level <= 6:
        return 1
    return PRIZE_SIZE_LEVEL.get(level, 2 if level <= 11 else 3)


def prize_start(level):
    return DM["SizeLevels"][prize_size_level(level) - 1]


def prize_scale(uid, xp_others, level, most=1.8):
    """The layout scale (1.0 .. `most`) at which a prize fits a good round's hole at the level's
    prize upgrade, and not a whole round's at the step below it."""
    k = prize_size_level(level)
    fits, _ = size_after((reach_share(level) if k == 1 else PRIZE_ROUND) * xp_others, DM["SizeLevels"][k - 1])
    if k == 1:
        return max(1.0, min(1.5, round(0.97 * fits / need(uid, 1.0), 2)))
    below, _ = size_after(xp_others, DM["SizeLevels"][k - 2])
    target = (below + fits) / 2 if fits > below + 0.1 else 0.97 * fits
    if most > 1.8 and level in PRIZE_SIZE_LEVEL:
        # A boss map's champion never fits the hole a round grows without an upgrade.
        plain, _ = size_after(xp_others, START_SIZE)
        target = min(max(target, plain + 0.6), 0.995 * fits)
    return max(1.0, min(most, round(target / need(uid, 1.0), 2)))


# ---------------------------------------------------------------------------- build
def army_power(units):
    return sum(stats(u[0])["Power"] for u in units if u[0] != "GemBoy")


# The hole starts at (0, -18): the hand layouts were drawn around the middle and are pulled
# toward the start so the first soldiers are near at hand.
def toward_start(placed):
    return [(k, x, max(-26.5, min(26.5, 1.15 * z - 7)), sc) for k, x, z, sc in placed]


# Nothing within reach of the widest opening the hole can start with (every size upgrade
# bought) plus an item's half width, or it is swallowed while the home screen is up; the
# content checker refuses such a layout. What lies closer moves straight out to the edge.
HOLE_START = (0.0, -18.0)
START_CLEAR = max(DM["SizeLevels"]) / 2 + 0.75


def keep_start_clear(placed, spacing=1.0):
    out = list(placed)
    inside = [i for i, p in enumerate(out) if math.hypot(p[1] - HOLE_START[0], p[2] - HOLE_START[1]) < START_CLEAR]
    for i in inside:
        k, x, z, sc = out[i]
        a = math.atan2(z - HOLE_START[1], x - HOLE_START[0])
        others = [o for j, o in enumerate(out) if j != i and j not in inside[inside.index(i):]]
        # Along the edge, the nearest free spot either way round; a wider ring when full.
        for ring in range(8):
            r = START_CLEAR + 0.15 + ring * spacing
            turns = [0.0] + [s_ * n * spacing / r for n in range(1, int(math.pi * r / spacing) + 1) for s_ in (1, -1)]
            spots = [(HOLE_START[0] + r * math.cos(a + t), HOLE_START[1] + r * math.sin(a + t)) for t in turns]
            free = [q for q in spots if all(math.hypot(q[0] - o[1], q[1] - o[2]) >= spacing for o in others)]
            if free:
                x, z = free[0]
                break
        out[i] = (k, x, z, sc)
    return out


def build(level, report):
    row = LEVELS[level - 1]
    name = "%02d" % level
    bonus = row["levelType"] == "Bonus"
    stage = (level - 1) // 6
    base_id = level * 1000
    hole_map = HAND.get(level, {}).get("map", stage % 4)
    if bonus:
        items = keep_start_clear(toward_start(HAND_BONUS[level]) if level in HAND_BONUS else bonus_items(level))
        layout = {"HoleMapType": hole_map, "jsonUnits": [],
                  "moneyItems": [unit(k, x, z, s, base_id + i) for i, (k, x, z, s) in enumerate(items)]}
        write("Level" + name, layout)
        stale = os.path.join(ROOT, "LevelDatas", "Battle" + name + ".json")
        if os.path.exists(stale):
            os.remove(stale)
        bonus_size = DM["SizeLevels"][SETTING["levelSizeForBonus"] - 1]
        check_reach(level, items, lambda k: money(k)["Xp"], bonus_size)
        if report:
            xp = sum(money(k)["Xp"] for k, *_ in items)
            coins = sum(money(k)["moneyValue"] for k, *_ in items)
            widest = max(need(k, s) for k, _, _, s in items)
            print("L%02d bonus  map %d  items %2d  xp %5.1f  coins %4d  biggest needs %.2f (starts at %.1f)" %
                  (level, hole_map + 1, len(items), xp, coins, widest, bonus_size))
        return
    if level in HAND:
        plan = HAND[level]
        units = toward_start(plan["units"])
        # The hand-drawn armies grow or shrink with the level's tuning; bosses stay one.
        k = TUNE.get(level, 1.0)
        enemies = [(uid, n if stats(uid)["unitType"] == "Boss" else int(round(n * k))) for uid, n in plan["enemies"]]
        enemies = [(uid, n) for uid, n in enemies if n > 0] or plan["enemies"][:1]
        arena = plan["arena"]
    else:
        units = recipe_level(level)
        arena = "Arena%02d" % (stage % 4 + 1)
        enemies = recipe_enemies(level, army_power(units), share_for(level) * TUNE.get(level, 1.0))
    units = keep_start_clear(units)
    layout = {"HoleMapType": hole_map,
              "jsonUnits": [unit(k, x, z, s, base_id + i) for i, (k, x, z, s) in enumerate(units)],
              "moneyItems": []}
    placed = lines(enemies)
    battle = {"ArenaID": arena,
              "jsonUnits": [unit(k, x, z, s, base_id + 500 + i) for i, (k, x, z, s) in enumerate(placed)]}
    write("Level" + name, layout)
    write("Battle" + name, battle)
    check_reach(level, units, lambda k: stats(k)["Xp"], START_SIZE, PRIZES.get(level, ()))
    if report:
        a = army_power(units)
        e = sum(stats(k)["Power"] * n for k, n in enemies)
        xp = sum(stats(k)["Xp"] for k, *_ in units)
        size_all, steps = size_after(xp)
        size_70, _ = size_after(0.7 * xp)
        widest = max(need(k, s) for k, _, _, s in units)
        print("L%02d %-6s map %d %s  units %2d  xp %5.1f  size %.2f/%.2f(70%%)  biggest needs %.2f  army %4d  enemy %4d (%.2f)  foes %d" %
              (level, row["levelType"], hole_map + 1, arena, len(units), xp, size_all, size_70, widest, a, e, e / a,
               len(placed)))


def bonus_items(level):
    rng = random.Random(31 * level)
    items = []
    items += block("CoinSmall", rng.choice([-9, 9]), -14, 3, 3, 1.5)
    items += ring("CoinPile", 0, -4, 4.5, 8, phase=rng.uniform(0, 1))
    items += line("CashStack", -13, 6, 13, 6, 8)
    items += block("CoinSmall", rng.choice([-8, 8]), 12, 4, 2, 1.5)
    items += line("CashBundle", -8, 17, 8, 17, 4)
    items += [("ChestSmall", -13, 22, 1.0), ("ChestSmall", 13, 22, 1.0), ("ChestBig", -6, 25, 1.0), ("ChestBig", 6, 25, 1.0),
              ("ChestGold", 0, 26.5, 1.5)]
    if level >= 18:
        items += ring("CashStack", 0, 12, 2.5, 6)
    return items


def main():
    report = "--report" in sys.argv
    for level in range(1, len(LEVELS) + 1):
        build(level, report)
    for p in PROBLEMS:
        print(p, file=sys.stderr)
    print("gen_levels: %d levels" % len(LEVELS))
    if PROBLEMS:
        sys.exit("gen_levels: %d things a round cannot swallow" % len(PROBLEMS))


if __name__ == "__main__":
    main()
