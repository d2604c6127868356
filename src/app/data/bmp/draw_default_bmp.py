#!/usr/bin/env python3
"""Draws default.bmp, the picture of a new bitmap marker: a 16 x 16 blue
disc with a dark rim and a white centre dot on a white background (white is
the marker's transparent colour, so only the disc shows on the map).

Writes a plain 24-bit Windows bitmap with the standard library only.
Usage: draw_default_bmp.py [OUT]   (default: default.bmp beside this script)
"""
import os
import struct
import sys

SIZE = 16
WHITE = (255, 255, 255)
RIM = (20, 40, 90)
FILL = (40, 110, 220)


def pixel(x, y):
    # Distance from the centre of the 16 x 16 grid, in pixels.
    dx, dy = x - 7.5, y - 7.5
    d2 = dx * dx + dy * dy
    if d2 <= 1.6 * 1.6:
        return WHITE
    if d2 <= 5.6 * 5.6:
        return FILL
    if d2 <= 7.0 * 7.0:
        return RIM
    return WHITE


def bmp_bytes():
    row_size = (SIZE * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(SIZE)):  # bottom row first
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "default.bmp")
    with open(out, "wb") as f:
        f.write(bmp_bytes())


if __name__ == "__main__":
    main()
