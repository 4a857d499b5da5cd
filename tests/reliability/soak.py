#!/usr/bin/env python3
"""Plays many real matches under AddressSanitizer and UndefinedBehaviorSanitizer and checks every coin.

Matches run in batches of one level and one driver (idle, straight, circle, autopilot) across all ten
levels, each batch a `croptrain sim` on its own save. Every match must pay exactly the reward it reports
(coins_after = coins_before + reward), the next one must start from there, and the save must end holding
the last balance. Any sanitizer report fails the run. Then the game window itself runs under the leak
checker with the suppressions for the GL driver and the desktop's libraries: menu and match offscreen, and
the menu on an X server (Xvfb), as a player starts it. Saves edited into hostile values (indices and levels
past their ends, a balance at the top, upgrade levels of +-2^31) each run a career, the menu and a match.

usage: soak.py ASAN_BINARY SOURCE_DIR [--matches N] [--jobs J] [--seed S]
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

DRIVERS = ["autopilot", "idle", "straight", "circle"]
REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: UndefinedBehavior")


def environment(work, name, source):
    env = dict(os.environ)
    env.update(XDG_STATE_HOME=f"{work}/{name}/state", XDG_DATA_HOME=f"{work}/{name}/data",
               XDG_CONFIG_HOME=f"{work}/{name}/config", SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen",
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=66",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
               LSAN_OPTIONS=f"suppressions={source}/tests/reliability/lsan_gl_driver.supp")
    return env


def batch(binary, source, work, level, driver, matches, seed):
    name = f"level{level}_{driver}"
    env = environment(work, name, source)
    save = f"{work}/{name}/save.db"
    vehicle = (level * 3 + DRIVERS.index(driver)) % 10
    cmd = [binary, "--seed", str(seed), "sim", "--level", str(level), "--vehicle", str(vehicle), "--driver", driver,
           "--matches", str(matches), "--quiet", "--save", save]
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=7200)
    problems = []
    if r.returncode != 0:
        problems.append(f"{name}: exited {r.returncode}")
    reports = [l for l in r.stderr.splitlines() if REPORT.search(l)]
    lines = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]
    if len(lines) != matches:
        problems.append(f"{name}: {len(lines)} of {matches} matches reported")
    paid = 0
    previous = None
    for i, m in enumerate(lines):
        reward = m["reward"]
        if reward != math.trunc(reward) or m["coins_after"] != m["coins_before"] + reward:
            problems.append(f"{name} match {i}: {m['coins_before']} + reward {reward} != {m['coins_after']}")
        if previous is not None and m["coins_before"] != previous:
            problems.append(f"{name} match {i}: started from {m['coins_before']}, the last one left {previous}")
        previous = m["coins_after"]
        paid += int(reward)
    d = subprocess.run([binary, "store", "get", "Total_Coins", "--save", save], env=env, capture_output=True,
                       text=True, timeout=600)
    reports += [l for l in d.stderr.splitlines() if REPORT.search(l)]
    if previous is not None and d.stdout.strip() != str(previous):
        problems.append(f"{name}: the save holds {d.stdout.strip()} coins, the last match left {previous}")
    outcomes = {}
    for m in lines:
        outcomes[m["outcome"]] = outcomes.get(m["outcome"], 0) + 1
    return name, len(lines), paid, reports, problems, outcomes


def window(binary, source, work, name, args, x11=False):
    """The game window under the leak checker: offscreen, or with x11 on a real X server (Xvfb), where SDL
    also loads the desktop's libraries (D-Bus), as the README's command runs it."""
    env = environment(work, name, source)
    cmd = [binary, "play", "--save", f"{work}/{name}/save.db", "--size", "800x600"] + args
    if x11:
        env.pop("SDL_VIDEODRIVER")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"] + cmd
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=1800)
    reports = [l for l in r.stderr.splitlines() if REPORT.search(l) or "leaked in" in l]
    problems = [] if r.returncode == 0 else [f"play {name}: exited {r.returncode}"]
    return reports, problems


# Saves edited by hand into values the game must hold within what it has: indices and levels past the ends,
# a balance at the top, upgrade levels of +-2^31. Each runs a career from the menu and a match.
HOSTILE_SAVES = {
    "vehicle_10": {"Player_Index": 10},
    "vehicle_57": {"Player_Index": 57},
    "vehicle_int_max": {"Player_Index": 2147483647},
    "vehicle_int_min": {"Player_Index": -2147483648},
    "level_int_max": {"Current_Level": 2147483647},
    "level_int_min": {"Current_Level": -2147483648},
    "coins_at_the_top": {"Total_Coins": 2147483400},
    "upgrade_slots_2_31": {"UPG_ROLLER_1_SPEED_SLOT": 2147483647, "UPG_ROLLER_1_SPIKE_SLOT": -2147483648,
                           "UPG_TRACTOR_1_SPEED_SLOT": -2147483648, "Player_Index": 2147483647},
}


def hostile(binary, source, work, name, keys):
    env = environment(work, name, source)
    save = f"{work}/{name}/save.db"
    os.makedirs(os.path.dirname(save), exist_ok=True)
    # The game writes its first-run values, then the hand edit goes in behind its back.
    subprocess.run([binary, "play", "--frames", "3", "--save", save], env=env, capture_output=True, timeout=600)
    db = sqlite3.connect(save)
    with db:
        for key, value in keys.items():
            db.execute("INSERT OR REPLACE INTO prefs VALUES(?, 1, ?)", (key, value))
    db.close()
    reports, problems = [], []
    for args in (["--seed", "3", "sim", "--career", "--matches", "2", "--save", save],
                 ["play", "--frames", "120", "--save", save],
                 ["play", "--scene", "PlayArea", "--driver", "autopilot", "--frames", "300", "--save", save]):
        r = subprocess.run([binary] + args, env=env, capture_output=True, text=True, timeout=3600)
        reports += [f"{name}: {l}" for l in r.stderr.splitlines() if REPORT.search(l)]
        if r.returncode != 0:
            problems.append(f"{name}: {' '.join(args[:3])} exited {r.returncode}")
    return reports, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("source")
    ap.add_argument("--matches", type=int, default=500)
    ap.add_argument("--jobs", type=int, default=max(2, (os.cpu_count() or 2) // 2))
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="croptrain_soak_")
    per = math.ceil(args.matches / (10 * len(DRIVERS)))
    jobs = [(level, driver) for level in range(10) for driver in DRIVERS]

    total = paid = 0
    reports, problems = [], []
    outcomes = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(batch, args.binary, args.source, work, level, driver, per,
                               args.seed + 1000 * i) for i, (level, driver) in enumerate(jobs)]
        futures.append(pool.submit(window, args.binary, args.source, work, "menu", ["--frames", "300"]))
        futures.append(pool.submit(window, args.binary, args.source, work, "match",
                                   ["--scene", "PlayArea", "--driver", "autopilot", "--frames", "1500"]))
        windows = 2
        if shutil.which("xvfb-run"):
            futures.append(pool.submit(window, args.binary, args.source, work, "menu_x11", ["--frames", "300"],
                                       x11=True))
            windows += 1
        futures += [pool.submit(hostile, args.binary, args.source, work, name, keys)
                    for name, keys in HOSTILE_SAVES.items()]
        for f in futures:
            result = f.result()
            if len(result) == 2:
                reports += result[0]
                problems += result[1]
                continue
            name, n, coins, rep, prob, out = result
            total += n
            paid += coins
            reports += rep
            problems += prob
            for k, v in out.items():
                outcomes[k] = outcomes.get(k, 0) + v
    print(f"soak matches {total} ({per} per level and driver, {len(jobs)} batches; outcomes "
          f"{', '.join(f'{k} {v}' for k, v in sorted(outcomes.items()))}); coins paid {paid}; "
          f"sanitizer reports {len(reports)}; ledger problems {len(problems)}; windowed runs {windows}; "
          f"hostile saves {len(HOSTILE_SAVES)}")
    for line in (reports + problems)[:30]:
        print("  " + line)
    if not reports and not problems:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"  runs kept in {work}")
    return 1 if reports or problems else 0


if __name__ == "__main__":
    sys.exit(main())
