#!/usr/bin/env python3
"""Draws the two pictures of the layer properties' "Render" page as XPM
files: icons/render-simple.xpm (every region in one colour) and
icons/render-unique.xpm (each region in a colour of its own).

Both show the same small map: regions around fixed seed points (each pixel
belongs to its nearest seed), with dark borders between them. Run it again
after changing a picture; the XPM files are kept in the repository.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 120, 90
SEEDS = [(14, 12), (52, 8), (96, 16), (28, 44), (70, 40), (108, 58),
         (16, 78), (54, 74), (88, 84)]
BACKGROUND = "#ffffff"
BORDER = "#404040"
SIMPLE_FILL = "#b4dcc8"
UNIQUE_FILLS = ["#e6a0a0", "#a0c8e6", "#f0d28c", "#b4dcb4", "#d2aadc",
                "#f5b982", "#96d2c8", "#dcdc96", "#c8b4a0"]


def regions():
    """The index of the nearest seed for every pixel (rows of columns)."""
    def nearest(x, y):
        return min(range(len(SEEDS)),
                   key=lambda i: (SEEDS[i][0] - x) ** 2 + (SEEDS[i][1] - y) ** 2)
    return [[nearest(x, y) for x in range(W)] for y in range(H)]


def picture(fills):
    """Colours of the pixels: a one-pixel frame, borders, region fills."""
    area = regions()
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            if x in (0, W - 1) or y in (0, H - 1):
                row.append(BORDER)
            elif area[y][x] != area[y][x + 1] or area[y][x] != area[y + 1][x]:
                row.append(BORDER)
            else:
                row.append(fills[area[y][x]])
        rows.append(row)
    return rows


def write_xpm(name, rows):
    colours = sorted({c for row in rows for c in row})
    keys = "abcdefghijklmnopqrstuvwxyz"
    key_of = {c: keys[i] for i, c in enumerate(colours)}
    variable = name.replace("-", "_")
    lines = ["/* XPM */", "static const char *%s[] = {" % variable,
             '"%d %d %d 1",' % (W, H, len(colours))]
    lines += ['"%s c %s",' % (key_of[c], c) for c in colours]
    body = ['"%s"' % "".join(key_of[c] for c in row) for row in rows]
    lines.append(",\n".join(body))
    lines.append("};")
    with open(os.path.join(HERE, "icons", name + ".xpm"), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    write_xpm("render-simple", picture([SIMPLE_FILL] * len(SEEDS)))
    write_xpm("render-unique", picture(UNIQUE_FILLS))


if __name__ == "__main__":
    main()
