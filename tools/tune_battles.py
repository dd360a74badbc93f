#!/usr/bin/env python3
"""Measures each battle's tuning factor (gen_levels.TUNE) by playing it.

    tools/tune_battles.py [--levels 7-30] [--seeds 3] [--sim build/release/tools/battle_sim]

For each battle level: write the level into a scratch copy of assets/ with a trial factor,
play its battle with tools/battle_sim against the whole army of its map (a map with a champion
without it; several draws of the fight), and bisect the factor until the share of the army left standing meets the level's
TARGET_LEFT (a loss counts the enemies left, negatively). Prints the TUNE table to paste into
gen_levels.py; nothing in assets/ is changed.
"""
import argparse
import concurrent.futures as cf
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_levels  # noqa: E402


def play(sim, root, level, seed):
    # A map with a champion is measured without it: the fight a round that missed it leaves.
    share = "0.99" if level in gen_levels.ARMY_BOSS else "1"
    out = subprocess.run([sim, "--level", str(level), "--seed", str(seed), "--share", share, "--assets", root],
                         capture_output=True, text=True).stdout
    m = re.search(r"army=(\d+) enemies=(\d+) result=(\w+) left=(\d+)", out)
    if not m:
        sys.exit("tune_battles: battle_sim said: " + out)
    army, _, result, left = m.groups()
    return (int(left) if result == "won" else -int(left)) / int(army)


def left_share(sim, root, level, factor, seeds, pool):
    gen_levels.TUNE[level] = factor
    gen_levels.ROOT = root
    gen_levels.build(level, False)
    got = list(pool.map(lambda s: play(sim, root, level, s), range(1, seeds + 1)))
    return sum(got) / len(got)


def tune(level, args):
    root = tempfile.mkdtemp(prefix="tune%02d_" % level)
    try:
        shutil.copytree(os.path.join(HERE, "..", "assets"), root, dirs_exist_ok=True)
        want = gen_levels.TARGET_LEFT[level]
        lo, hi = 0.2, 4.0
        with cf.ThreadPoolExecutor(args.seeds) as pool:
            for _ in range(args.steps):
                mid = (lo + hi) / 2
                if left_share(args.sim, root, level, mid, args.seeds, pool) > want:
                    lo = mid
                else:
                    hi = mid
            factor = round((lo + hi) / 2, 2)
            got = left_share(args.sim, root, level, factor, args.seeds, pool)
        return level, factor, got
    finally:
        shutil.rmtree(root)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--levels", default="1-30")
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--steps", type=int, default=7)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--sim", default=os.path.join(HERE, "..", "build", "release", "tools", "battle_sim"))
    args = ap.parse_args()
    lo, _, hi = args.levels.partition("-")
    levels = [l for l in range(int(lo), int(hi or lo) + 1) if l in gen_levels.TARGET_LEFT]
    # Processes: each level's generator writes its own scratch copy.
    with cf.ProcessPoolExecutor(args.jobs) as ex:
        results = list(ex.map(tune, levels, [args] * len(levels)))
    for level, factor, got in results:
        print("L%02d factor %.2f  left %.2f (target %.2f)" % (level, factor, got, gen_levels.TARGET_LEFT[level]))
    print("TUNE = {%s}" % ", ".join("%d: %.2f" % (l, f) for l, f, _ in results))


if __name__ == "__main__":
    main()
