#!/usr/bin/env python3
"""png_check.py A.png         prints "WIDTHxHEIGHT COLOURS": the size and how many distinct colours it holds
png_check.py A.png B.png [--except X0 Y0 X1 Y1]...
                           prints the share of pixels that differ between two pictures of one size, 0 to 1;
                           each --except box (corners included) is left out, for parts that move or count
png_check.py A.png --at X Y [RRGGBB]
                           prints the colour at X, Y (from the top left) as RRGGBB; with a colour, exit status 0
                           only when each channel is within 24 of it (blending and tints move it a little)
Reads 8-bit RGB or RGBA PNGs with plain zlib; exit status 1 for anything else."""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


TOLERANCE = 24


def read(path, last_row=None):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB/RGBA, not interlaced")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    # Each row is unfiltered from the one above, so a probe near the top need not decode the rest.
    for y in range(height if last_row is None else min(height, last_row + 1)):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def pixels(rows, bpp):
    for row in rows:
        for x in range(0, len(row), bpp):
            yield row[x:x + 3]


def probe(args):
    try:
        x, y = int(args[2]), int(args[3])
        want = bytes.fromhex(args[4]) if len(args) > 4 else None
        if want is not None and len(want) != 3:
            raise ValueError(f"not a colour: {args[4]}")
        width, height, bpp, rows = read(args[0], last_row=y)
        if not (0 <= x < width and 0 <= y < height):
            raise ValueError(f"{x}, {y} is outside the {width}x{height} picture")
    except (OSError, ValueError, zlib.error, struct.error, TypeError, IndexError) as e:
        print(f"{args[0]}: {e}")
        return 1
    got = rows[y][x * bpp:x * bpp + 3]
    print(got.hex())
    if want is None:
        return 0
    return 0 if all(abs(a - b) <= TOLERANCE for a, b in zip(got, want)) else 1


def main():
    if len(sys.argv) in (5, 6) and sys.argv[2] == "--at":
        return probe(sys.argv[1:])
    boxes, rest = [], sys.argv[3:]
    while rest[:1] == ["--except"] and len(rest) >= 5:
        try:
            boxes.append(tuple(int(v) for v in rest[1:5]))
        except ValueError:
            print(f"not a box: {' '.join(rest[1:5])}")
            return 1
        rest = rest[5:]
    if rest:
        print(__doc__)
        return 2
    pictures = []
    for path in sys.argv[1:3]:
        try:
            pictures.append(read(path))
        except (OSError, ValueError, zlib.error, struct.error, TypeError, IndexError) as e:
            print(f"{path}: {e}")
            return 1
    if len(pictures) == 2:
        (w1, h1, bpp1, rows1), (w2, h2, bpp2, rows2) = pictures
        if (w1, h1) != (w2, h2):
            print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
            return 1
        def kept(i):
            x, y = i % w1, i // w1
            return not any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in boxes)
        pairs = [(a, b) for i, (a, b) in enumerate(zip(pixels(rows1, bpp1), pixels(rows2, bpp2))) if kept(i)]
        changed = sum(a != b for a, b in pairs)
        print(f"{changed / max(1, len(pairs)):.3f}")
        return 0
    width, height, bpp, rows = pictures[0]
    colours = set()
    for row in rows:
        for x in range(0, len(row), bpp):
            colours.add(row[x:x + 3])
    print(f"{width}x{height} {len(colours)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
