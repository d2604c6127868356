#!/usr/bin/env python3
"""Counts the records of a .shp whose box meets a view, reading only the
.shx index and each record's box, as an independent check of how many
records a renderer needs to decode for that view.

Usage: shape_boxes_in_view.py FILE.shp MINX,MINY,MAXX,MAXY WIDTHxHEIGHT
       shape_boxes_in_view.py FILE.shp --extent

The view is the extent fitted to the image the way a map view is: centred
on the extent's centre, at the larger of the two map-units-per-pixel
scales, so it may reach a little beyond the extent on one axis. A box meets
the view when it overlaps it with a positive area or length (a box that
only touches the view's edge does not count). Null records have no box and
never count. --extent prints the file header's box as MINX,MINY,MAXX,MAXY.
"""
import struct
import sys

MULTI_PART_OR_POINTS = {3, 5, 8, 13, 15, 18, 23, 25, 28, 31}
POINTS = {1, 11, 21}


def header_box(shp):
    shp.seek(36)
    return struct.unpack("<4d", shp.read(32))


def record_boxes(shp_path):
    shx_path = shp_path[:-4] + ".shx"
    with open(shx_path, "rb") as shx:
        index = shx.read()
    count = (len(index) - 100) // 8
    with open(shp_path, "rb") as shp:
        for i in range(count):
            offset, length = struct.unpack_from(">2i", index, 100 + 8 * i)
            shp.seek(offset * 2 + 8)
            head = shp.read(min(36, length * 2))
            if len(head) < 4:
                continue
            kind = struct.unpack_from("<i", head)[0]
            if kind in POINTS and len(head) >= 20:
                x, y = struct.unpack_from("<2d", head, 4)
                yield (x, y, x, y)
            elif kind in MULTI_PART_OR_POINTS and len(head) >= 36:
                yield struct.unpack_from("<4d", head, 4)


def fitted_view(extent, width, height):
    minx, miny, maxx, maxy = extent
    scale = max((maxx - minx) / width, (maxy - miny) / height)
    cx, cy = (minx + maxx) / 2, (miny + maxy) / 2
    hw, hh = scale * width / 2, scale * height / 2
    return (cx - hw, cy - hh, cx + hw, cy + hh)


def main(argv):
    if len(argv) == 3 and argv[2] == "--extent":
        with open(argv[1], "rb") as shp:
            print(",".join(repr(v) for v in header_box(shp)))
        return 0
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    extent = [float(v) for v in argv[2].split(",")]
    width, height = (int(v) for v in argv[3].split("x"))
    vx0, vy0, vx1, vy1 = fitted_view(extent, width, height)
    meets = 0
    for x0, y0, x1, y1 in record_boxes(argv[1]):
        if not (vx1 <= x0 or vy1 <= y0 or vx0 >= x1 or vy0 >= y1):
            meets += 1
    print(meets)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
