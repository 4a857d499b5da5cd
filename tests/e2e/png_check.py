#!/usr/bin/env python3
"""png_check.py A.png         prints "WIDTHxHEIGHT COLOURS": the size and how many distinct colours it holds
png_check.py A.png B.png   prints the share of pixels that differ between two pictures of one size, 0 to 1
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


def read(path):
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
    for y in range(height):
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


def main():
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
        changed = sum(a != b for a, b in zip(pixels(rows1, bpp1), pixels(rows2, bpp2)))
        print(f"{changed / (w1 * h1):.3f}")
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
