#!/usr/bin/env python3
"""Takes the X server away from under a running match and checks that the game ends in order.

Each run starts a private Xvfb, a windowed autopilot match on it, waits for the match's first line in the log
and a random moment more (after pressing F11 on every other run, when xdotool is there), then kills the X
server (SIGKILL or SIGTERM, alternately). The game must end within 30 s with the documented status, its log
must say the display was lost and the progress saved, no sanitizer may report anything, and the save must open cleanly with nothing
kept aside as damaged.

usage: display_loss.py BINARY --runs N [--seed S]; exits 77 when Xvfb is not installed.
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

DISPLAY_LOST_STATUS = 4
LOST_LINE = "the display was lost (the X server went away); the game ends; progress was saved"
MATCH_UP_LINE = "Banner Hide..."  # the match scene's first frame hides the menu's banner
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def start_xvfb():
    """A private X server on a display it picks itself: (process, display name)."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten",
                             "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as r:
        number = r.readline().strip()
    if not number:
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + number


def wait_for(path, text, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with open(path, errors="replace") as f:
                if text in f.read():
                    return True
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    return False


def one_run(binary, n, rng, work):
    home = os.path.join(work, f"run{n}")
    os.makedirs(home)
    save = os.path.join(home, "save.db")
    log = os.path.join(home, "croptrain", "croptrain.log")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, XDG_STATE_HOME=home, XDG_DATA_HOME=home, XDG_CONFIG_HOME=home,
               SDL_AUDIODRIVER="dummy")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    err_path = os.path.join(home, "stderr")
    with open(err_path, "w") as err:
        game = subprocess.Popen([binary, "--seed", str(n), "play", "--scene", "PlayArea", "--driver", "autopilot",
                                 "--windowed", "--save", save], env=env, stdout=subprocess.DEVNULL, stderr=err)
    problems = []
    fullscreen = n % 2 == 1 and shutil.which("xdotool")
    try:
        if not wait_for(log, MATCH_UP_LINE, 120):
            problems.append("the match did not start")
        if fullscreen:
            pressed = subprocess.run(["xdotool", "search", "--sync", "--limit", "1", "--name", "^Crop Train$",
                                      "windowfocus", "--sync", "key", "F11"], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, timeout=20)
            if pressed.returncode != 0 or not wait_for(log, "fullscreen", 10):
                problems.append("F11 did not reach the game")
        time.sleep(rng.uniform(0.0, 1.5))
        xvfb.send_signal(signal.SIGKILL if n % 4 < 2 else signal.SIGTERM)
        xvfb.wait(timeout=20)
        status = game.wait(timeout=30)
    except subprocess.TimeoutExpired:
        game.kill()
        status = game.wait()
        problems.append("the game did not end within 30 s of the loss")
    finally:
        if xvfb.poll() is None:
            xvfb.kill()
            xvfb.wait()
    if status != DISPLAY_LOST_STATUS:
        problems.append(f"exit status {status}, not {DISPLAY_LOST_STATUS}")
    if not wait_for(log, LOST_LINE, 0.1):
        problems.append("the log does not say the display was lost and the progress saved")
    with open(err_path, errors="replace") as f:
        said = f.read()
    for mark in SANITIZER_MARKS:
        if mark in said:
            at = said.index(mark)
            problems.append("sanitizer: " + said[at:at + 300].replace("\n", " | "))
    kept = [f for f in os.listdir(home) if ".corrupt-" in f]
    if kept:
        problems.append("kept aside as damaged: " + ", ".join(kept))
    if os.path.exists(save):
        db = sqlite3.connect(f"file:{save}?mode=ro", uri=True)
        try:
            check = db.execute("PRAGMA integrity_check").fetchone()[0]
        finally:
            db.close()
        if check != "ok":
            problems.append("integrity check: " + check)
    dump = subprocess.run([binary, "store", "dump", "--save", save], env=env, capture_output=True, text=True,
                          timeout=60)
    if dump.returncode != 0:
        problems.append("store dump failed: " + dump.stderr.strip())
    return problems, bool(fullscreen)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="keep each run's folder here")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        print("Xvfb is not installed: skipped")
        return 77
    rng = random.Random(args.seed)
    work = args.keep or tempfile.mkdtemp(prefix="display_loss_")
    os.makedirs(work, exist_ok=True)
    failed = 0
    fullscreen_runs = 0
    try:
        for n in range(args.runs):
            problems, fullscreen = one_run(os.path.abspath(args.binary), n, rng, work)
            fullscreen_runs += fullscreen
            if problems:
                failed += 1
                print(f"run {n}: " + "; ".join(problems))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print(f"display losses: {args.runs} runs ({fullscreen_runs} after F11), {args.runs - failed} ended in order, "
          f"{failed} did not")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
