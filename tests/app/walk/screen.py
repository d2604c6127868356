#!/usr/bin/python3
"""Windows as pictures, for the desktop walk: reads dumps of a window or of
the screen (`xwd`), finds the program's own icons on them and tells whether
a part of a window changed between two dumps.

    screen.py find SHOT.xwd ICON.xpm SIZE X0 Y0 X1 Y1
        every place, top to bottom, where ICON drawn at SIZE x SIZE pixels
        shows within the rectangle: one "X Y SCORE" line each (X, Y its
        centre, SCORE the mean difference of a colour channel, 0 when
        exact); exit status 1 when there is none
    screen.py same A.xwd B.xwd X0 Y0 X1 Y1
        exit status 0 when both dumps are equal within the rectangle
    screen.py png SHOT.xwd OUT.png
"""

import re
import struct
import sys
import zlib

import numpy as np

# A toolbar shrinks a 16-pixel icon to 15 and smooths it; the template
# shrunk here differs from Qt's by a few levels a channel (under 1 on
# average), the neighbouring zoom icon scores 6. Exact icons score 0.
MATCH_LIMIT = 3.0
# Before the whole icon is compared, each of its three most colourful
# pixels must be within this of a channel.
ANCHOR_LIMIT = 48


def read_xwd(path):
    """The dump as an array of height x width x RGB (int16, for differences)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    step = bits_per_pixel // 8
    # Xvfb at depth 24 may pack three bytes a pixel in lines padded to four
    # bytes a pixel; both layouts are read by the line length.
    if (pixmap_format != 2 or step not in (3, 4) or bytes_per_line < step * width or
            masks != (0xFF0000, 0xFF00, 0xFF)):
        raise ValueError("%s: not a TrueColor dump of 24 or 32 bits a pixel" % path)
    start = header_size + 12 * ncolors
    lines = np.frombuffer(data, np.uint8, height * bytes_per_line, start)
    pixels = lines.reshape(height, bytes_per_line)[:, :step * width].reshape(height, width, step)
    # Least significant byte first is B, G, R (, pad); else (pad,) R, G, B.
    order = [2, 1, 0] if byte_order == 0 else [step - 3, step - 2, step - 1]
    return pixels[:, :, order].astype(np.int16)


def read_xpm(path):
    """The icon as height x width x RGBA floats (alpha 0 or 1)."""
    with open(path) as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    width, height, ncolors, chars = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolors]:
        key, value = line[:chars], line[chars:].split()[-1]
        colours[key] = (0, 0, 0, 0) if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 1)
    rows = strings[1 + ncolors:1 + ncolors + height]
    return np.array([[colours[row[i:i + chars]] for i in range(0, width * chars, chars)]
                     for row in rows], dtype=np.float64)


def area_weights(source, target):
    """target x source matrix: how much of each source pixel each target
    pixel covers, rows summing to 1 (a box filter)."""
    weights = np.zeros((target, source))
    scale = source / target
    for t in range(target):
        left, right = t * scale, (t + 1) * scale
        for s in range(int(left), min(source, int(np.ceil(right)))):
            weights[t, s] = min(right, s + 1) - max(left, s)
    return weights / weights.sum(axis=1, keepdims=True)


def template(icon, size):
    """The icon at size x size: colours where it is opaque, and which pixels
    those are (partly transparent pixels depend on the background)."""
    rows, cols = area_weights(icon.shape[0], size), area_weights(icon.shape[1], size)
    alpha = rows @ icon[:, :, 3] @ cols.T
    premultiplied = [rows @ (icon[:, :, c] * icon[:, :, 3]) @ cols.T for c in range(3)]
    opaque = alpha > 0.999
    colour = np.stack([p / np.maximum(alpha, 1e-9) for p in premultiplied], axis=-1)
    return colour, opaque


def find(shot, icon, size, area):
    x0, y0, x1, y1 = area
    colour, opaque = template(icon, size)
    region = shot[y0:y1, x0:x1]
    height, width = region.shape[0] - size + 1, region.shape[1] - size + 1
    if height <= 0 or width <= 0:
        return []
    # Candidates first: places whose most colourful pixels are about right
    # (a plain background would otherwise be compared everywhere).
    pixels = list(zip(*np.nonzero(opaque)))
    greyness = [-np.ptp(colour[p]) for p in pixels]
    candidates = np.ones((height, width), bool)
    for dy, dx in [pixels[i] for i in np.argsort(greyness, kind="stable")[:3]]:
        window = region[dy:dy + height, dx:dx + width]
        candidates &= (np.abs(window - colour[dy, dx]) <= ANCHOR_LIMIT).all(axis=-1)
    ys, xs = np.nonzero(candidates)
    total = np.zeros(len(ys))
    for dy, dx in pixels:
        total += np.abs(region[ys + dy, xs + dx] - colour[dy, dx]).sum(axis=-1)
    score = total / (3 * len(pixels))
    # Best places first; a place next to a better one is the same icon.
    found = []
    for i in np.argsort(score, kind="stable"):
        if score[i] > MATCH_LIMIT:
            break
        x, y = xs[i], ys[i]
        if all(abs(x - fx) >= size or abs(y - fy) >= size for fx, fy, _ in found):
            found.append((x, y, score[i]))
    return [(x0 + x + size // 2, y0 + y + size // 2, s) for x, y, s in found]


def write_png(shot, path):
    height, width = shot.shape[:2]
    raw = np.zeros((height, 1 + 3 * width), np.uint8)
    raw[:, 1:] = shot.astype(np.uint8).reshape(height, 3 * width)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw.tobytes(), 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "find" and len(argv) == 9:
        shot, icon, size = read_xwd(argv[2]), read_xpm(argv[3]), int(argv[4])
        found = find(shot, icon, size, [int(v) for v in argv[5:9]])
        for x, y, score in sorted(found, key=lambda f: (f[1], f[0])):
            print("%d %d %.1f" % (x, y, score))
        return 0 if found else 1
    if command == "same" and len(argv) == 8:
        x0, y0, x1, y1 = (int(v) for v in argv[4:8])
        a, b = read_xwd(argv[2]), read_xwd(argv[3])
        return 0 if np.array_equal(a[y0:y1, x0:x1], b[y0:y1, x0:x1]) else 1
    if command == "png" and len(argv) == 4:
        write_png(read_xwd(argv[2]), argv[3])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
