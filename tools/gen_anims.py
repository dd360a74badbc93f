#!/usr/bin/env python3
"""Writes the unit clip sets, assets/Animations/<Set>.json, from the poses below.

    tools/gen_anims.py

Each set moves the parts of the figures under assets/Armies/Parts/Models, placed in a unit
template as Model/Figure (see tools/gen_units.py): paths are relative to the Model object,
"." being the whole figure. Rotations are Euler degrees about a pivot in the parts' parent
space; a negative x turn swings a hanging arm forward. A set may extend another and replace
some of its clips. The output is committed; re-run after editing.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Animations")
F = "Figure/"

SHOULDER = [0, 0.86, 0]
HIP = [0, 0.38, 0]
FEET = [0, 0, 0]

# Parts that move with each arm of a humanoid: the arm, its hand and whatever it holds.
ARM_R = [F + "Body/ArmR", F + "Body/HandR", F + "Katana", F + "Spear", F + "Axe", F + "Nodachi", F + "Club"]
ARM_L = [F + "Body/ArmL", F + "Body/HandL", F + "Bow", F + "Shield"]
GUN = [F + "Rifle", F + "Gun"]
HELD = [F + "Grenade", F + "Bomb", F + "Rock"]
ARM_UP = [F + "ArmUp"] + HELD
LEG_L = [F + "Body/LegL"]
LEG_R = [F + "Body/LegR"]
WHOLE = ["."]


def track(parts, pivot=None, rotation=None, position=None, scale=None):
    t = {"parts": parts}
    if pivot is not None:
        t["pivot"] = pivot
    for name, keys in (("rotation", rotation), ("position", position), ("scale", scale)):
        if keys:
            t[name] = [[round(v, 4) for v in k] for k in keys]
    return t


def clip(length, tracks, loop=True, events=None):
    c = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = events
    return c


def swing(length, amp, phase=0.0, axis=0, base=0.0, steps=4):
    """A looping back-and-forth turn: keys at quarter periods, amplitude `amp` degrees."""
    keys = []
    for i in range(steps + 1):
        t = length * i / steps
        s = [0, 1, 0, -1][(i + int(phase * steps)) % 4] if steps == 4 else 0
        v = [0.0, 0.0, 0.0]
        v[axis] = base + amp * s
        keys.append([t] + v)
    return keys


def bob(length, height, times=2):
    """A looping rise and fall, `times` per cycle."""
    keys = []
    n = times * 2
    for i in range(n + 1):
        t = length * i / n
        keys.append([t, 0, height if i % 2 else 0, 0])
    return keys


# ---------------------------------------------------------------------------- humanoid
def humanoid():
    walk = 0.6
    clips = {
        "Idle": clip(1.6, [
            track(WHOLE, FEET, scale=[[0, 1, 1, 1], [0.8, 1.015, 0.985, 1.015], [1.6, 1, 1, 1]]),
            track(ARM_R, SHOULDER, rotation=swing(1.6, 3, axis=2, base=0)),
            track(ARM_L, SHOULDER, rotation=swing(1.6, 3, phase=0.5, axis=2)),
        ]),
        "Walk": clip(walk, [
            track(WHOLE, FEET, position=bob(walk, 0.05), rotation=[[0, 6, 0, 0], [walk, 6, 0, 0]]),
            track(LEG_L, HIP, rotation=swing(walk, 30)),
            track(LEG_R, HIP, rotation=swing(walk, 30, phase=0.5)),
            track(ARM_R, SHOULDER, rotation=swing(walk, 22, phase=0.5)),
            track(GUN, None, rotation=swing(walk / 2, 4)),
            track(ARM_L, SHOULDER, rotation=swing(walk, 22)),
            track(ARM_UP, SHOULDER, rotation=swing(walk, 8)),
        ]),
        # A sword-arm swing: wind up overhead, strike down in front at the hit moment.
        "Attack": clip(0.8, [
            track(ARM_R, SHOULDER, rotation=[[0, -20, 0, 0], [0.25, -170, 0, 10], [0.4, -35, 0, -5],
                                             [0.55, -45, 0, 0], [0.8, -20, 0, 0]]),
            track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.25, -6, -12, 0], [0.4, 10, 10, 0], [0.8, 0, 0, 0]],
                  position=[[0, 0, 0, 0], [0.4, 0, 0, 0.12], [0.8, 0, 0, 0]]),
            track(ARM_L, SHOULDER, rotation=[[0, 0, 0, 0], [0.25, 20, 0, -20], [0.4, -20, 0, 0], [0.8, 0, 0, 0]]),
            track(LEG_L, HIP, rotation=[[0, 0, 0, 0], [0.4, -25, 0, 0], [0.8, 0, 0, 0]]),
            track(LEG_R, HIP, rotation=[[0, 0, 0, 0], [0.4, 15, 0, 0], [0.8, 0, 0, 0]]),
        ], events=[{"time": 0.38, "name": "Atk"}]),
        # Knocked backwards: a jolt, then flat on the back; the pose holds.
        "Dead": clip(0.7, [
            track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.12, -12, 0, 0], [0.5, -92, 0, 4], [0.6, -86, 0, 4],
                                         [0.7, -90, 0, 4]],
                  position=[[0, 0, 0, 0], [0.5, 0, 0.1, -0.2], [0.7, 0, 0.12, -0.25]]),
            track(ARM_R + GUN, SHOULDER, rotation=[[0, 0, 0, 0], [0.5, -150, 0, 30], [0.7, -160, 0, 30]]),
            track(ARM_L, SHOULDER, rotation=[[0, 0, 0, 0], [0.5, -150, 0, -30], [0.7, -160, 0, -30]]),
            track(LEG_L, HIP, rotation=[[0, 0, 0, 0], [0.5, -30, 0, 0], [0.7, -20, 0, 0]]),
        ], loop=False),
        # Cheering: hop with both fists up.
        "Victory": clip(0.7, [
            track(WHOLE, FEET, position=[[0, 0, 0, 0], [0.15, 0, -0.04, 0], [0.35, 0, 0.35, 0], [0.55, 0, 0, 0],
                                         [0.7, 0, 0, 0]],
                  scale=[[0, 1, 1, 1], [0.15, 1.06, 0.9, 1.06], [0.35, 0.97, 1.05, 0.97], [0.55, 1.05, 0.93, 1.05],
                         [0.7, 1, 1, 1]]),
            track(ARM_R + GUN, SHOULDER, rotation=[[0, -150, 0, -10], [0.35, -175, 0, -20], [0.7, -150, 0, -10]]),
            track(ARM_L + ARM_UP, SHOULDER, rotation=[[0, -150, 0, 10], [0.35, -175, 0, 20], [0.7, -150, 0, 10]]),
            track(LEG_L, HIP, rotation=[[0, 0, 0, 0], [0.35, -20, 0, 0], [0.7, 0, 0, 0]]),
            track(LEG_R, HIP, rotation=[[0, 0, 0, 0], [0.35, -20, 0, 0], [0.7, 0, 0, 0]]),
        ]),
        # Dropping into the hole (mixed in by the hole's falling blend): tipped, limbs flailing.
        "Fall": clip(0.5, [
            track(WHOLE, FEET, rotation=[[0, 70, 0, 0], [0.5, 70, 0, 0]]),
            track(ARM_R + GUN, SHOULDER, rotation=swing(0.5, 25, axis=2, base=-150)),
            track(ARM_L + ARM_UP, SHOULDER, rotation=swing(0.5, 25, phase=0.5, axis=2, base=-150)),
            track(LEG_L, HIP, rotation=swing(0.5, 30)),
            track(LEG_R, HIP, rotation=swing(0.5, 30, phase=0.5)),
        ]),
    }
    return {"$type": "AnimationSet", "sampleRate": 30, "clips": clips}


def archer():
    # Draw: bow arm out in front, string hand pulled back to the chin, loose at the hit moment.
    return {"$type": "AnimationSet", "extends": "Animations/Soldier", "clips": {
        "Attack": clip(1.0, [
            track(ARM_L, SHOULDER, rotation=[[0, -20, 0, 0], [0.3, -90, 25, 0], [0.75, -90, 25, 0], [1.0, -20, 0, 0]]),
            track(ARM_R, SHOULDER, rotation=[[0, -20, 0, 0], [0.3, -90, -20, 0], [0.6, -95, -60, 0],
                                             [0.65, -80, 10, 0], [1.0, -20, 0, 0]]),
            track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.3, 0, -20, 0], [0.65, -5, -25, 0], [1.0, 0, 0, 0]]),
        ], events=[{"time": 0.62, "name": "Atk"}]),
    }}


def gunner():
    # Raise the gun to the shoulder still pointing ahead, fire with a kick, lower it.
    return {"$type": "AnimationSet", "extends": "Animations/Soldier", "clips": {
        "Attack": clip(0.7, [
            track(GUN, None, position=[[0, 0, 0, 0], [0.2, 0, 0.22, 0.04], [0.3, 0, 0.24, -0.06], [0.4, 0, 0.22, 0.04],
                                       [0.7, 0, 0, 0]],
                  rotation=[[0, 0, 0, 0], [0.28, 0, 0, 0], [0.31, -12, 0, 0], [0.45, 0, 0, 0], [0.7, 0, 0, 0]]),
            track([F + "Body/ArmR", F + "Body/HandR"], SHOULDER,
                  rotation=[[0, 0, 0, 0], [0.2, -55, 0, 0], [0.4, -55, 0, 0], [0.7, 0, 0, 0]]),
            track(ARM_L, SHOULDER, rotation=[[0, 0, 0, 0], [0.2, -60, -25, 0], [0.4, -60, -25, 0], [0.7, 0, 0, 0]]),
            track(WHOLE, FEET, position=[[0, 0, 0, 0], [0.28, 0, 0, 0], [0.32, 0, 0, -0.08], [0.5, 0, 0, 0], [0.7, 0, 0, 0]],
                  rotation=[[0, 0, 0, 0], [0.28, 0, 0, 0], [0.32, -5, 0, 0], [0.5, 0, 0, 0], [0.7, 0, 0, 0]]),
        ], events=[{"time": 0.3, "name": "Atk"}]),
    }}


def thrower():
    # Overarm throw of what the raised hand holds.
    throw = [[0, 0, 0, 0], [0.35, 50, 0, 0], [0.5, -100, 0, 0], [0.65, -110, 0, 0], [0.9, 0, 0, 0]]
    return {"$type": "AnimationSet", "extends": "Animations/Soldier", "clips": {
        "Attack": clip(0.9, [
            track([F + "ArmUp"], SHOULDER, rotation=throw),
            # What leaves the hand shrinks away as it goes, and is back for the next throw.
            track(HELD, SHOULDER, rotation=throw,
                  scale=[[0, 1, 1, 1], [0.49, 1, 1, 1], [0.5, 0.2, 0.2, 0.2], [0.8, 0.2, 0.2, 0.2], [0.9, 1, 1, 1]]),
            track(ARM_L + ARM_R, SHOULDER, rotation=[[0, 0, 0, 0], [0.35, -60, 0, 0], [0.55, 20, 0, 0], [0.9, 0, 0, 0]]),
            track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.35, -10, 15, 0], [0.55, 12, -10, 0], [0.9, 0, 0, 0]]),
        ], events=[{"time": 0.5, "name": "Atk"}]),
    }}


def spearman():
    # A lunge: the spear arm drives forward with the body.
    return {"$type": "AnimationSet", "extends": "Animations/Soldier", "clips": {
        "Attack": clip(0.7, [
            track(ARM_R, SHOULDER, rotation=[[0, -20, 0, 0], [0.2, 10, 0, 0], [0.35, -70, 0, 0], [0.5, -60, 0, 0],
                                             [0.7, -20, 0, 0]]),
            track(WHOLE, FEET, position=[[0, 0, 0, 0], [0.2, 0, 0, -0.1], [0.35, 0, 0, 0.3], [0.7, 0, 0, 0]],
                  rotation=[[0, 0, 0, 0], [0.2, -5, 0, 0], [0.35, 12, 0, 0], [0.7, 0, 0, 0]]),
            track(LEG_L, HIP, rotation=[[0, 0, 0, 0], [0.35, -35, 0, 0], [0.7, 0, 0, 0]]),
            track(LEG_R, HIP, rotation=[[0, 0, 0, 0], [0.35, 20, 0, 0], [0.7, 0, 0, 0]]),
        ], events=[{"time": 0.34, "name": "Atk"}]),
    }}


def gem():
    # The gem carrier never fights: arms stay up holding the gem.
    up = [F + "ArmUpL", F + "ArmUpR", F + "Gem", F + "GemCore"]
    return {"$type": "AnimationSet", "extends": "Animations/Soldier", "clips": {
        "Idle": clip(1.2, [track(up, [0, 0.98, 0], position=bob(1.2, 0.05, 1))]),
    }}


# ---------------------------------------------------------------------------- cavalry
def cavalry():
    R = F + "Rider/"
    H = F + "Horse/"
    legs_f = [H + "LegFL", H + "LegBR"]
    legs_b = [H + "LegFR", H + "LegBL"]
    lance = [R + "Lance", R + "Body/ArmR", R + "Body/HandR"]
    gallop = 0.45
    return {"$type": "AnimationSet", "sampleRate": 30, "clips": {
        "Idle": clip(2.0, [track([H + "HeadH", H + "Neck", H + "Mane", H + "EarL", H + "EarR"], [0, 1.0, 0.4],
                                 rotation=swing(2.0, 6)),
                           track([H + "Tail"], [0, 0.95, -0.6], rotation=swing(2.0, 15, axis=2))]),
        "Walk": clip(gallop, [
            track(WHOLE, FEET, position=bob(gallop, 0.12, 1), rotation=swing(gallop, 4)),
            track(legs_f, [0, 0.6, 0], rotation=swing(gallop, 35)),
            track(legs_b, [0, 0.6, 0], rotation=swing(gallop, 35, phase=0.5)),
            track([R + "Body/LegL", R + "Body/LegR"], HIP, rotation=[[0, -40, 0, 0], [gallop, -40, 0, 0]]),
        ]),
        "Attack": clip(0.8, [
            track(lance, [0, 0.86, 0], rotation=[[0, 0, 0, 0], [0.25, 25, 0, 0], [0.4, -30, 0, 0], [0.8, 0, 0, 0]],
                  position=[[0, 0, 0, 0], [0.25, 0, 0, -0.2], [0.4, 0, 0, 0.35], [0.8, 0, 0, 0]]),
            track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.2, -12, 0, 0], [0.45, 4, 0, 0], [0.8, 0, 0, 0]]),
        ], events=[{"time": 0.4, "name": "Atk"}]),
        "Dead": clip(0.8, [track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.6, 0, 0, 92], [0.8, 0, 0, 88]],
                                 position=[[0, 0, 0, 0], [0.8, 0.3, 0.2, 0]])], loop=False),
        "Victory": clip(0.9, [track(WHOLE, [0, 0, -0.5], rotation=[[0, 0, 0, 0], [0.35, -30, 0, 0], [0.9, 0, 0, 0]]),
                              track(lance, [0, 0.86, 0], rotation=[[0, 0, 0, 0], [0.35, -120, 0, 0], [0.9, 0, 0, 0]])]),
        "Fall": clip(0.5, [track(WHOLE, FEET, rotation=[[0, 70, 0, 0], [0.5, 70, 0, 0]]),
                           track(legs_f + legs_b, [0, 0.6, 0], rotation=swing(0.5, 30))]),
    }}


# ---------------------------------------------------------------------------- machines
def machine(name, recoil_parts, recoil, wheels, wheel_pivot_y, atk_time, extra_attack=()):
    """Siege engines and tanks: roll on their wheels, kick back when they fire, tip over."""
    def wheel_spin(length):
        return [[0, 0, 0, 0], [length / 2, 180, 0, 0], [length, 360, 0, 0]]
    walk_tracks = [track(WHOLE, FEET, position=bob(0.5, 0.03, 2))]
    for w in wheels:
        walk_tracks.append(track([F + w], None, rotation=wheel_spin(0.5)))
    attack = [track(recoil_parts, None, position=recoil)] + list(extra_attack) + [
        track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [atk_time, 0, 0, 0], [atk_time + 0.05, -5, 0, 0], [atk_time + 0.3, 0, 0, 0],
                                     [1.2, 0, 0, 0]])]
    return {"$type": "AnimationSet", "sampleRate": 30, "clips": {
        "Idle": clip(1.5, [track(WHOLE, FEET, scale=[[0, 1, 1, 1], [0.75, 1.01, 0.99, 1.01], [1.5, 1, 1, 1]])]),
        "Walk": clip(0.5, walk_tracks),
        "Attack": clip(1.2, attack, events=[{"time": atk_time, "name": "Atk"}]),
        "Dead": clip(0.8, [track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.15, -8, 0, 6], [0.6, 0, 0, 40], [0.8, 0, 0, 35]],
                                 position=[[0, 0, 0, 0], [0.2, 0, 0.3, 0], [0.6, 0, 0, 0], [0.8, 0, -0.05, 0]])], loop=False),
        "Victory": clip(0.8, [track(WHOLE, FEET, position=[[0, 0, 0, 0], [0.3, 0, 0.25, 0], [0.55, 0, 0, 0], [0.8, 0, 0, 0]])]),
        "Fall": clip(0.5, [track(WHOLE, FEET, rotation=[[0, 70, 0, 0], [0.5, 70, 0, 0]])]),
    }}


def canon():
    kick = [[0, 0, 0, 0], [0.4, 0, 0, 0], [0.45, 0, 0, -0.25], [0.9, 0, 0, 0], [1.2, 0, 0, 0]]
    return machine("Canon", [F + "Barrel", F + "Breech", F + "Muzzle", F + "Bore"], kick, ["WheelL", "WheelR"], 0.3, 0.4)


def catapult():
    arm = [F + "Arm", F + "Bucket", F + "Boulder"]
    fling = track(arm, [0, 0.95, 0.12], rotation=[[0, 0, 0, 0], [0.3, 8, 0, 0], [0.5, -100, 0, 0], [0.7, -100, 0, 0],
                                                   [1.2, 0, 0, 0]])
    hide = track([F + "Boulder"], None, scale=[[0, 1, 1, 1], [0.49, 1, 1, 1], [0.5, 0.01, 0.01, 0.01], [1.0, 0.01, 0.01, 0.01],
                                               [1.2, 1, 1, 1]])
    s = machine("MayBanDa", [], None, ["WheelFL", "WheelFR", "WheelBL", "WheelBR"], 0.22, 0.5)
    s["clips"]["Attack"]["tracks"] = [t for t in s["clips"]["Attack"]["tracks"] if t["parts"] == ["."]]
    # The boulder turns with the arm and vanishes as it leaves; two tracks may not move it.
    fling["parts"] = [F + "Arm", F + "Bucket"]
    boulder = track([F + "Boulder"], [0, 0.95, 0.12], rotation=fling["rotation"], scale=hide["scale"])
    s["clips"]["Attack"]["tracks"] += [fling, boulder]
    return s


def tank():
    kick = [[0, 0, 0, 0], [0.5, 0, 0, 0], [0.55, 0, 0, -0.3], [1.0, 0, 0, 0], [1.2, 0, 0, 0]]
    turret = track([F + "Turret", F + "Hatch", F + "Star"], [0, 0.86, -0.12],
                   rotation=[[0, 0, 0, 0], [0.3, 0, 8, 0], [0.5, 0, 0, 0], [1.2, 0, 0, 0]])
    return machine("Tank", [F + "Barrel", F + "Muzzle"], kick, [], 0.3, 0.5, extra_attack=[turret])


# ---------------------------------------------------------------------------- bosses
def cyclops():
    club = [F + "ArmR", F + "Club"]
    sh = [0, 1.2, 0]
    return {"$type": "AnimationSet", "sampleRate": 30, "clips": {
        "Idle": clip(2.0, [track(WHOLE, FEET, scale=[[0, 1, 1, 1], [1.0, 1.02, 0.98, 1.02], [2.0, 1, 1, 1]]),
                           track(club, sh, rotation=swing(2.0, 5))]),
        "Walk": clip(0.9, [track(WHOLE, FEET, position=bob(0.9, 0.08), rotation=swing(0.9, 5, axis=2)),
                           track([F + "LegL"], [0, 0.56, 0], rotation=swing(0.9, 25)),
                           track([F + "LegR"], [0, 0.56, 0], rotation=swing(0.9, 25, phase=0.5)),
                           track([F + "ArmL"], sh, rotation=swing(0.9, 15))]),
        "Attack": clip(1.3, [track(club, sh, rotation=[[0, 0, 0, 0], [0.5, -170, 0, 0], [0.7, -60, 0, 0], [0.9, -55, 0, 0],
                                                       [1.3, 0, 0, 0]]),
                             track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.5, -8, 0, 0], [0.7, 12, 0, 0], [1.3, 0, 0, 0]])],
                     events=[{"time": 0.68, "name": "Atk"}]),
        "Dead": clip(1.0, [track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.3, 8, 0, 0], [0.8, 90, 0, 0], [1.0, 86, 0, 0]])],
                     loop=False),
        "Victory": clip(1.0, [track(club + [F + "ArmL"], sh, rotation=[[0, -160, 0, 0], [0.5, -175, 0, 0], [1.0, -160, 0, 0]]),
                              track(WHOLE, FEET, position=bob(1.0, 0.2, 1))]),
        "Fall": clip(0.5, [track(WHOLE, FEET, rotation=[[0, 70, 0, 0], [0.5, 70, 0, 0]])]),
    }}


def robot():
    cannons = [F + "CannonL", F + "CannonR", F + "MuzzleL", F + "MuzzleR"]
    return {"$type": "AnimationSet", "sampleRate": 30, "clips": {
        "Idle": clip(2.0, [track([F + "HeadR", F + "Visor", F + "Antenna", F + "Tip"], None, rotation=swing(2.0, 15, axis=1))]),
        "Walk": clip(0.8, [track(WHOLE, FEET, position=bob(0.8, 0.06)),
                           track([F + "LegL", F + "FootL"], [0, 0.6, 0], rotation=swing(0.8, 20)),
                           track([F + "LegR", F + "FootR"], [0, 0.6, 0], rotation=swing(0.8, 20, phase=0.5))]),
        "Attack": clip(1.0, [track(cannons, None, position=[[0, 0, 0, 0], [0.4, 0, 0, 0], [0.45, 0, 0, -0.2], [0.8, 0, 0, 0],
                                                            [1.0, 0, 0, 0]]),
                             track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.4, 0, 0, 0], [0.45, -4, 0, 0], [1.0, 0, 0, 0]])],
                     events=[{"time": 0.42, "name": "Atk"}]),
        "Dead": clip(1.0, [track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.8, -90, 0, 0], [1.0, -86, 0, 0]])], loop=False),
        "Victory": clip(1.2, [track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.6, 0, 180, 0], [1.2, 0, 360, 0]])]),
        "Fall": clip(0.5, [track(WHOLE, FEET, rotation=[[0, 70, 0, 0], [0.5, 70, 0, 0]])]),
    }}


def pig():
    fl = [F + "LegFL", F + "LegBR"]
    fr = [F + "LegFR", F + "LegBL"]
    hip = [0, 0.28, 0]
    return {"$type": "AnimationSet", "sampleRate": 30, "clips": {
        "Idle": clip(1.2, [track(WHOLE, FEET, scale=[[0, 1, 1, 1], [0.6, 1.03, 0.97, 1.03], [1.2, 1, 1, 1]]),
                           track([F + "Tail"], None, rotation=swing(1.2, 30, axis=1))]),
        "Walk": clip(0.4, [track(WHOLE, FEET, position=bob(0.4, 0.06), rotation=swing(0.4, 6, axis=2)),
                           track(fl, hip, rotation=swing(0.4, 30)), track(fr, hip, rotation=swing(0.4, 30, phase=0.5))]),
        "Attack": clip(0.8, [track(WHOLE, FEET, position=bob(0.8, 0.2, 1))], events=[{"time": 0.4, "name": "Atk"}]),
        "Dead": clip(0.8, [track(WHOLE, FEET, rotation=[[0, 0, 0, 0], [0.6, 0, 0, 180], [0.8, 0, 0, 175]],
                                 position=[[0, 0, 0, 0], [0.3, 0, 0.5, 0], [0.6, 0, 1.1, 0], [0.8, 0, 1.0, 0]])], loop=False),
        "Victory": clip(0.5, [track(WHOLE, FEET, position=bob(0.5, 0.3, 1))]),
        "Fall": clip(0.5, [track(WHOLE, FEET, rotation=[[0, 70, 0, 0], [0.5, 70, 0, 0]]),
                           track(fl + fr, hip, rotation=swing(0.5, 35))]),
    }}


SETS = {
    "Soldier": humanoid, "Archer": archer, "Gunner": gunner, "Thrower": thrower, "Spearman": spearman,
    "GemCarrier": gem, "Cavalry": cavalry, "Canon": canon, "Catapult": catapult, "Tank": tank,
    "Cyclops": cyclops, "Robot": robot, "Pig": pig,
}


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, fn in SETS.items():
        with open(os.path.join(ROOT, name + ".json"), "w") as f:
            json.dump(fn(), f, indent=1)
            f.write("\n")
    print("gen_anims: %d sets" % len(SETS))


if __name__ == "__main__":
    main()
