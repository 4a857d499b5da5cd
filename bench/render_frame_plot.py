#!/usr/bin/env python3
"""Frame-time plot of one `croptrain play --stats` run, as a PNG, with nothing beyond python3 itself.

    bench/render_frame_plot.py STATS.json OUT.png [--title TEXT] [--max-ms N]

Each frame is one column: its time in milliseconds, with the 60 and 30 fps budgets as dashed lines and
the run's median as a solid one. Several stats files may be given (comma-separated) to draw one line each.
"""

import argparse
import json
import struct
import sys
import zlib

# A 3x5 pixel font: enough for the axis labels.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", " ": "000000000000000",
    "m": "000111111101101", "s": "000011010001110", "f": "011010111010010", "p": "000111101111100",
    "r": "000110101100100", "a": "000011101101011", "e": "000111111100011", "d": "001011101101011",
    "i": "010000010010010", "n": "000110101101101", "x": "000101010101101", "t": "010111010010011",
    "h": "100100111101101", "l": "010010010010010", "o": "000111101101111", "u": "000101101101111",
    "g": "000111101011110", "c": "000111100100111", "w": "000101101111111", "k": "100101110101101",
    "b": "100111101101111", "y": "000101111001110", "v": "000101101101010", "/": "001001010100100",
    "-": "000000111000000", "=": "000111000111000", ":": "000010000010000", "(": "010100100100010",
    ")": "010001001001010", ",": "000000000010100",
}
COLOURS = [(220, 80, 40), (40, 110, 200), (60, 160, 70), (150, 80, 170)]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray([255] * (w * h * 3))

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(c)

    def hline(self, x0, x1, y, c, dash=0):
        for x in range(x0, x1 + 1):
            if not dash or (x // dash) % 2 == 0:
                self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def text(self, x, y, s, c, scale=2):
        for ch in s.lower():
            g = GLYPHS.get(ch, GLYPHS[" "])
            for i, bit in enumerate(g):
                if bit == "1":
                    for dx in range(scale):
                        for dy in range(scale):
                            self.set(x + (i % 3) * scale + dx, y + (i // 3) * scale + dy, c)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\0" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("stats", help="stats JSON file(s), comma-separated")
    ap.add_argument("out")
    ap.add_argument("--title", default="")
    ap.add_argument("--max-ms", type=float, default=0)
    args = ap.parse_args()

    runs = []
    for path in args.stats.split(","):
        with open(path) as f:
            d = json.load(f)
        runs.append((path, d))
    w, h = 960, 420
    left, right, top, bottom = 70, 20, 40, 50
    pw, ph = w - left - right, h - top - bottom
    frames = max(len(d["per_frame_ms"]) for _, d in runs)
    top_ms = args.max_ms or max(40.0, 1.15 * max(max(d["per_frame_ms"][d["warm_up_frames"]:] or [0])
                                                  for _, d in runs))
    c = Canvas(w, h)
    grey, dark = (200, 200, 200), (60, 60, 60)

    def y_of(ms):
        return top + ph - round(min(ms, top_ms) / top_ms * ph)

    step = 10 if top_ms <= 120 else 25
    ms = 0
    while ms <= top_ms:
        c.hline(left, left + pw, y_of(ms), grey)
        c.text(left - 8 - 4 * 2 * len(str(ms)), y_of(ms) - 5, str(ms), dark)
        ms += step
    for budget in (1000 / 60, 1000 / 30):
        if budget < top_ms:
            c.hline(left, left + pw, y_of(budget), (120, 120, 120), dash=6)
            c.text(left + pw - 70, y_of(budget) - 13, "%.1f ms" % budget, (120, 120, 120))
    c.vline(left, top, top + ph, dark)
    c.hline(left, left + pw, top + ph, dark)
    for f in range(0, frames + 1, max(1, frames // 6 // 100 * 100 or 100)):
        x = left + round(f / max(frames - 1, 1) * pw)
        c.vline(x, top + ph, top + ph + 4, dark)
        c.text(x - 4 * len(str(f)), top + ph + 10, str(f), dark)
    c.text(left + pw // 2 - 40, top + ph + 30, "frame", dark)
    c.text(8, 12, "ms", dark)

    legend_x = left + 10
    for i, (path, d) in enumerate(runs):
        colour = COLOURS[i % len(COLOURS)]
        values = d["per_frame_ms"]
        prev = None
        for f, v in enumerate(values):
            p = (left + round(f / max(frames - 1, 1) * pw), y_of(v))
            if prev:
                c.line(prev[0], prev[1], p[0], p[1], colour)
            prev = p
        med = d["frame_ms"]["median"]
        c.hline(left, left + pw, y_of(med), colour)
        label = "%dx%d %s threads %s: median %.1f p95 %.1f ms" % (
            d["width"], d["height"], d["quality"], d["render_threads"], med, d["frame_ms"]["p95"])
        c.text(legend_x, top + 6 + 14 * i, label, colour)
    if args.title:
        c.text(left + 120, 12, args.title, dark)
    with open(args.out, "wb") as f:
        f.write(c.png())
    return 0


if __name__ == "__main__":
    sys.exit(main())
