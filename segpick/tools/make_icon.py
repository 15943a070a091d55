#!/usr/bin/env python3
"""Draws the program icon (32 x 32, 16 colours) and writes into segpick/resources/
segpick.ico (4 bits per pixel, for the Windows resource), segpick.png (the window
icon) and segpick-64.png (the same pixels doubled, for the desktop).

Run from any folder: python3 segpick/tools/make_icon.py. Needs only the standard
library.
"""

import pathlib
import struct
import zlib

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"

SIZE = 32

# The 16 standard VGA colours; the icon uses a few of them.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, SILVER, GRAY, RED = 0, 1, 7, 8, 9
CLEAR = None


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(x1, y1, x2, y2, colour):
        for y in range(y1, y2):
            for x in range(x1, x2):
                px[y][x] = colour

    # A dark tile with cut corners and a light edge on top and left.
    fill(2, 1, 30, 31, BLACK)
    fill(1, 2, 31, 30, BLACK)
    fill(3, 2, 29, 3, GRAY)
    fill(2, 3, 3, 29, GRAY)

    # Seven segments of a "2" plus the dot: lit red, unlit maroon.
    t = 3
    left, right, top, mid, bottom = 8, 20, 5, 15, 25
    segments = [
        ((left + 1, top, right, top + t), True),                # a
        ((right, top + 1, right + t, mid), True),               # b
        ((right, mid + t, right + t, bottom), False),           # c
        ((left + 1, bottom, right, bottom + t), True),          # d
        ((left - t + 1, mid + t, left + 1, bottom), True),      # e
        ((left - t + 1, top + 1, left + 1, mid), False),        # f
        ((left + 1, mid, right, mid + t), True),                # g
    ]
    for (x1, y1, x2, y2), lit in segments:
        fill(x1, y1, x2, y2, RED if lit else MAROON)
    fill(right + 4, bottom, right + 4 + t, bottom + t, RED)

    # A glint on the tile's lower right, so the edge reads on dark panels.
    fill(29, 4, 30, 29, SILVER)
    return px


def write_ico(px, path):
    xor = bytearray()
    mask = bytearray()
    for row in reversed(px):  # bitmaps are stored bottom-up
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


def write_png(px, path, scale=1):
    size = SIZE * scale
    px = [[c for c in row for _ in range(scale)] for row in px for _ in range(scale)]
    raw = bytearray()
    for row in px:
        raw.append(0)  # no filter
        for c in row:
            raw += bytes(PALETTE[c]) + b"\xff" if c is not None else b"\0\0\0\0"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    pixels = draw()
    write_ico(pixels, RESOURCES / "segpick.ico")
    write_png(pixels, RESOURCES / "segpick.png")
    # Whole-pixel enlargement for desktops that want a bigger icon.
    write_png(pixels, RESOURCES / "segpick-64.png", scale=2)
