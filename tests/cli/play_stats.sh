#!/usr/bin/env bash
# `croptrain play --driver autopilot --stats PATH`: a short scripted match whose frame statistics come out as
# a JSON file a script can read, with wrong drivers and unwritable paths refused.
# shellcheck source=cli.bash
source "$(dirname "${BASH_SOURCE[0]}")/cli.bash" "$1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# The match itself, not its countdown, in which the field stands still.
"$bin" play --scene PlayArea --level 0 --driver autopilot --frames 90 --size 800x600 --seed 3 --no-countdown \
    --stats "$tmp/out/stats.json" >"$tmp/log" 2>&1 || fail "the scripted run exited $?: $(tail -3 "$tmp/log")"
python3 - "$tmp/out/stats.json" <<'PY' || fail "the statistics are not what a script can rely on"
import json, sys
d = json.load(open(sys.argv[1]))
problems = []
if d["frames"] != 90 or len(d["per_frame_ms"]) != 90:
    problems.append("frames %s, per-frame list %d" % (d["frames"], len(d["per_frame_ms"])))
if (d["width"], d["height"], d["level"], d["driver"]) != (800, 600, 0, "autopilot"):
    problems.append("run described as %s" % {k: d[k] for k in ("width", "height", "level", "driver")})
parts = [d["frame_ms"]] + list(d["cpu_ms"].values())
if set(d["cpu_ms"]) != {"simulation", "scene_walk", "draw_submission", "gpu_wait", "swap"}:
    problems.append("CPU parts %s" % sorted(d["cpu_ms"]))
for p in parts:
    if not (0 <= p["median"] <= p["p95"] <= p["worst"]):
        problems.append("summary out of order: %s" % p)
if d["frame_ms"]["median"] < d["cpu_ms"]["simulation"]["median"]:
    problems.append("a frame took less than its simulation")
if d["draw_calls"]["median"] < 1 or d["triangles"]["median"] < 1000:
    problems.append("a match drew %s calls, %s triangles" % (d["draw_calls"]["median"], d["triangles"]["median"]))
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY

# With the countdown: its still frames are not play, and the summary starts where the clock first runs.
"$bin" play --scene PlayArea --level 0 --driver autopilot --frames 200 --size 800x600 --seed 3 \
    --stats "$tmp/out/countdown.json" >"$tmp/log" 2>&1 || fail "the run with a countdown exited $?"
python3 - "$tmp/out/countdown.json" <<'PY' || fail "the statistics do not leave the countdown out"
import json, statistics, sys
d = json.load(open(sys.argv[1]))
problems = []
start = d["play_from"]
if not 60 < start < 200 - 30:
    problems.append("play from frame %s" % start)
play = d["per_frame_ms"][start:]
if abs(statistics.median(play) - d["frame_ms"]["median"]) > 0.01:
    problems.append("median %s is not the play frames' %s" % (d["frame_ms"]["median"], statistics.median(play)))
if not start <= d["settled_from"] < 200:
    problems.append("settled from frame %s" % d["settled_from"])
for key in ("per_frame_process_cpu_ms", "per_frame_main_cpu_ms"):
    if len(d[key]) != 200:
        problems.append("%s holds %d frames" % (key, len(d[key])))
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY

"$bin" play --scene PlayArea --driver sideways --frames 2 >/dev/null 2>&1
[ $? = 2 ] || fail "a wrong driver is not refused with status 2"

touch "$tmp/file"
"$bin" play --frames 2 --stats "$tmp/file/stats.json" >/dev/null 2>"$tmp/err"
[ $? = 1 ] || fail "an unwritable statistics path does not fail the run"
grep -q "frame statistics" "$tmp/err" || fail "no message names the statistics that were not written"

finish "frame statistics"
