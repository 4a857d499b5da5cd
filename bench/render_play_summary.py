#!/usr/bin/env python3
"""Sums up `croptrain play --stats` files over their frames of play, for render_play_compare.sh.

    render_play_summary.py FILE FRAMES line NAME TAG          one run, one line
    render_play_summary.py DIR FRAMES table REPEATS NAME...   a Markdown table of medians over the repeats

A run counts FRAMES - 30 frames from where its play begins: the file's play_from, or for files of builds
from before it, the first frame after a countdown's still frames (cheap frames, then the first real one),
or frame 30 when the run has no countdown. The CPU columns come from the per-frame lists where the file has
them; older files give only their own summary, which includes the countdown (marked with *).
"""
import json
import os
import statistics
import sys

WARM_UP = 30


def play_from(d):
    if "play_from" in d:
        return d["play_from"]
    per = d["per_frame_ms"]
    for i in range(100, min(len(per), 400)):
        before = statistics.median(per[WARM_UP:i])
        if per[i] > 4 * before and per[i] > 40:
            return i
    return WARM_UP


def quantile(values, q):
    v = sorted(values)
    at = q * (len(v) - 1)
    lo = int(at)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (at - lo)


def summarise(path, frames):
    d = json.load(open(path))
    start = play_from(d)
    end = start + frames - WARM_UP
    ms = d["per_frame_ms"][start:end]
    s = {"d": d, "start": start, "count": len(ms), "median": quantile(ms, 0.5), "p95": quantile(ms, 0.95)}
    settled = d.get("settled_from")
    if settled is not None and settled < end:
        tail = d["per_frame_ms"][max(settled, start):end]
        s["p95_settled"] = quantile(tail, 0.95)
        s["settled_at"] = max(settled, start) - start
    if "per_frame_process_cpu_ms" in d:
        s["process"] = quantile(d["per_frame_process_cpu_ms"][start:end], 0.5)
        s["main"] = quantile(d["per_frame_main_cpu_ms"][start:end], 0.5)
        s["cpu_marked"] = ""
    else:
        s["process"] = d["cpu_time_ms"]["process"]["median"]
        s["main"] = d["cpu_time_ms"]["main_thread"]["median"]
        s["cpu_marked"] = "*"
    return s


def line(path, frames, name, tag):
    s = summarise(path, frames)
    d = s["d"]
    scale = d.get("render_scale", {}).get("median", float("nan"))
    settled = " p95 settled %6.1f (from play frame %d)" % (s["p95_settled"], s["settled_at"]) \
        if "p95_settled" in s else ""
    print("%-22s %-6s load %5.1f  play from %3d  median %6.1f  p95 %6.1f%s | main %.1f process %.1f ms%s | "
          "ends at %s, scale %s | %d tris %d shadow" % (
              name, tag, d["load_average"], s["start"], s["median"], s["p95"], settled, s["main"], s["process"],
              s["cpu_marked"], d["quality"], "%.2f" % scale if scale == scale else "—", d["triangles"]["median"], d["shadow_triangles"]["median"]))


def table(out, frames, repeats, names):
    print()
    print("| size | render threads | quality | build | median ms | p95 ms | p95 / median | p95 settled ms "
          "| main-thread CPU ms per frame | process CPU ms per frame | preset at the end, median scale | load |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for n in names:
        size, threads, quality = n.split("-")
        for tag in ("before", "after"):
            runs = []
            for r in range(1, repeats + 1):
                p = os.path.join(out, "%s-%s-%d.json" % (n, tag, r))
                if os.path.exists(p):
                    runs.append(summarise(p, frames))
            if not runs:
                continue
            med = statistics.median(s["median"] for s in runs)
            p95 = statistics.median(s["p95"] for s in runs)
            settled = [s["p95_settled"] for s in runs if "p95_settled" in s]
            main = statistics.median(s["main"] for s in runs)
            proc = statistics.median(s["process"] for s in runs)
            mark = runs[0]["cpu_marked"]
            scale = statistics.median(s["d"].get("render_scale", {}).get("median", float("nan")) for s in runs)
            loads = [s["d"]["load_average"] for s in runs]
            print("| %s | %s | %s | %s | %.1f | %.1f | %.2f | %s | %.1f%s | %.0f%s | %s, %s | %.0f–%.0f |" % (
                size.replace("x", "×"), threads.replace("thr", ""), quality.capitalize(), tag, med, p95,
                p95 / med, "%.1f" % statistics.median(settled) if settled else "—", main, mark, proc, mark,
                runs[-1]["d"]["quality"], "%.2f" % scale if scale == scale else "—", min(loads), max(loads)))


if __name__ == "__main__":
    where, frames, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if mode == "line":
        line(where, frames, sys.argv[4], sys.argv[5])
    else:
        table(where, frames, int(sys.argv[4]), sys.argv[5:])
