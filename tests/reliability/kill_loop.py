#!/usr/bin/env python3
"""Kills the real game with SIGKILL at random moments and checks what the save holds afterwards.

Each round runs `croptrain sim` (autopilot matches on the first level, saving to one file), a first start on
a fresh folder, or a reset, and kills it part-way. Then the save must open cleanly (no file kept aside as
damaged, SQLite's integrity check passes) and its coins must be exactly what the finished matches paid:
the matches the run reported, plus the one whose end it logged if, and only if, that match's advance of the
level reached the file too (coins and progress are committed together). With --play, some rounds kill a
windowed match (offscreen) instead; those check the file only.

usage: kill_loop.py BINARY --kills N [--seed S] [--play] [--keep DIR]
"""
import argparse
import json
import math
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

FIRST_RUN_COINS = 500
END_LINE = re.compile(r"match end: level (\d+), \S+ pickups, (complete|not complete), reward ([0-9.]+)")


def dump(binary, save, env):
    """The save's keys as `store dump` reads them, or None when it fails."""
    r = subprocess.run([binary, "store", "dump", "--save", save], env=env, capture_output=True, text=True,
                       timeout=60)
    if r.returncode != 0:
        return None, r.stderr.strip()
    keys = {}
    for line in r.stdout.splitlines():
        key, _, value = line.split(" ", 2)
        keys[key] = float(value)
    return keys, ""


def integrity(save):
    if not os.path.exists(save):
        return "ok"
    db = sqlite3.connect(f"file:{save}?mode=ro", uri=True)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def run_and_kill(cmd, env, delay, log_path):
    open(log_path, "w").close()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    time.sleep(delay)
    killed = proc.poll() is None
    if killed:
        proc.send_signal(signal.SIGKILL)
    out, _ = proc.communicate()
    lines = []
    for line in out.splitlines():
        try:
            lines.append(json.loads(line))
        except json.JSONDecodeError:
            pass  # a line cut by the kill
    with open(log_path, encoding="utf-8", errors="replace") as f:
        ends = [END_LINE.search(l) for l in f]
    ends = [m for m in ends if m]
    return killed, lines, ends


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--kills", type=int, default=30)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--play", action="store_true")
    ap.add_argument("--keep")
    args = ap.parse_args()
    rng = random.Random(args.seed)

    work = args.keep or tempfile.mkdtemp(prefix="croptrain_kills_")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, XDG_STATE_HOME=f"{work}/state", XDG_DATA_HOME=f"{work}/data",
               XDG_CONFIG_HOME=f"{work}/config", SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    log_path = f"{work}/state/croptrain/croptrain.log"
    os.makedirs(os.path.dirname(log_path), exist_ok=True)
    folder = f"{work}/save"
    save = f"{folder}/save.db"

    kills = rounds = 0
    integrity_failures = lost = extra = torn = 0
    problems = []
    coins = None  # what the save holds; None when the next start writes first-run values
    counts = {"matches": 0, "first start": 0, "reset": 0, "play": 0}

    def problem(text):
        problems.append(f"round {rounds}: {text}")

    while kills < args.kills:
        rounds += 1
        pick = rng.random()
        if pick < 0.15 or rounds == 1:
            kind = "first start"
            shutil.rmtree(folder, ignore_errors=True)
            coins = None
            delay = rng.uniform(0.0, 0.15)
        elif pick < 0.22:
            kind = "reset"
            delay = rng.uniform(0.0, 0.06)
        elif args.play and pick < 0.32:
            kind = "play"
            delay = rng.uniform(0.2, 4.0)
        else:
            kind = "matches"
            delay = rng.uniform(0.05, 2.5)
        os.makedirs(folder, exist_ok=True)
        seed = rng.randrange(1 << 62)
        if kind == "reset":
            cmd = [args.binary, "store", "reset", "--save", save]
        elif kind == "play":
            cmd = [args.binary, "--seed", str(seed), "play", "--save", save, "--scene", "PlayArea", "--driver",
                   "autopilot", "--frames", "100000", "--size", "800x600"]
        else:
            cmd = [args.binary, "--seed", str(seed), "sim", "--driver", "autopilot", "--level", "0", "--matches",
                   "50", "--quiet", "--save", save]
        killed, lines, ends = run_and_kill(cmd, env, delay, log_path)
        kills += killed
        counts[kind] += 1

        kept = [n for n in os.listdir(folder) if ".corrupt-" in n]
        check = integrity(save)
        keys, why = dump(args.binary, save, env)
        if kept or check != "ok" or keys is None:
            integrity_failures += 1
            problem(f"{kind} after {delay:.3f} s: kept aside {kept}, integrity {check!r}, dump {why!r}")
            for n in kept:
                os.remove(os.path.join(folder, n))
            coins = None
            continue
        saved = int(keys.get("Total_Coins", 0))
        first_run_done = keys.get("Default_Values") == 100
        if kind in ("reset", "play") or not first_run_done:
            # Nothing to account for: take the file's word from here on.
            coins = saved if first_run_done else None
            continue

        # Coins as the run reported them, then the match whose end it logged without reporting it.
        base = coins if coins is not None else FIRST_RUN_COINS
        for i, line in enumerate(lines):
            if line["coins_before"] != base:
                problem(f"match {i} started from {line['coins_before']} coins, the save held {base}")
            base = line["coins_after"]
        expected = {base}
        level = int(keys.get("Current_Level", 0))
        if len(ends) > len(lines):
            reward = math.trunc(float(ends[-1].group(3)))
            if ends[-1].group(2) == "complete":
                # Killed before that frame's commit: neither coins nor the level's advance; after it: both.
                expected = {base + reward} if level == 1 else {base}
                if level == 1 and saved == base and reward > 0:
                    torn += 1
                    problem(f"the level advanced but its {reward} coins were not saved")
            else:
                # A lost match pays without moving the level: the file alone cannot say which side of the
                # commit the kill fell, and either is whole.
                expected = {base, base + reward}
        if saved not in expected:
            want = min(expected)
            if saved < want:
                lost += want - saved
            else:
                extra += saved - max(expected)
            problem(f"{kind} after {delay:.3f} s: {saved} coins, expected {sorted(expected)}")
        coins = saved

    print(f"kills {kills} in {rounds} rounds ({', '.join(f'{k} {v}' for k, v in counts.items())}); "
          f"integrity failures {integrity_failures}; coins lost {lost}; coins extra {extra}; "
          f"progress without its coins {torn}; seed {args.seed}")
    for p in problems[:20]:
        print("  " + p)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
