#!/usr/bin/env python3
"""Draws the converter's 48 x 48 icon and writes it as PNG (window icon and desktop icon), a
double-size PNG, and ICO (Windows)."""
import struct
import zlib
from pathlib import Path

SIZE = 48
BG = (32, 36, 40, 255)
LIT = (0, 180, 0, 255)
DIM = (40, 70, 40, 255)

# Segments of a digit "2." drawn on the icon: (x1, y1, x2, y2, lit)
SEGMENTS = [
    (12, 6, 30, 11, True), (12, 21, 30, 26, True), (12, 37, 30, 42, True),
    (7, 10, 12, 22, False), (30, 10, 35, 22, True), (7, 26, 12, 38, True),
    (30, 26, 35, 38, False), (38, 37, 43, 42, True),
]


def pixel(x, y):
    # Rounded square background with a transparent outside.
    r = 7
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    for x1, y1, x2, y2, lit in SEGMENTS:
        if x1 <= x < x2 and y1 <= y < y2:
            return LIT if lit else DIM
    return BG


def rows():
    return [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]


def png(image, size=SIZE):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in image)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(image):
    # One 32-bit BMP entry: BGRA rows bottom-up, then the 1-bit AND mask (rows padded to 4 bytes).
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(image) for (r, g, b, a) in row)
    mask_row = ((SIZE + 31) // 32) * 4
    mask = b""
    for row in reversed(image):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (mask_row * 8 - 1 - x)
        mask += bits.to_bytes(mask_row, "big")
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask),
                       0, 0, 0, 0)
    body = info + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(body), 6 + 16)
    return directory + body


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    image = rows()
    (here / "codeconv.png").write_bytes(png(image))
    (here / "codeconv.ico").write_bytes(ico(image))
    # A double-size rendering for high-density screens, scaled by whole pixels to stay sharp.
    doubled = [[p for p in row for _ in (0, 1)] for row in image for _ in (0, 1)]
    (here / "codeconv-96.png").write_bytes(png(doubled, 2 * SIZE))
