#!/usr/bin/env python3
"""Fuzz inputs for the KSP reader from KSP file sets.

Usage: ksp_seeds.py OUT_FOLDER NAME.ksp ...

Each NAME.ksp (or NAME.gsf) with its NAME.kpi becomes OUT_FOLDER/NAME in the
ksp fuzzer's input layout: two bytes (little-endian) with the .kpi length,
the .kpi, then the geometry file. Keep the sets small (a few records, written
with `corvane-cli ksp build` from the first features of a shapefile) so the
fuzzer stays fast.
"""
import os
import struct
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for geometry_path in sys.argv[2:]:
        base = os.path.splitext(geometry_path)[0]
        index = open(base + ".kpi", "rb").read()
        geometry = open(geometry_path, "rb").read()
        if len(index) > 0xFFFF:
            sys.exit(base + ".kpi is too large for the input layout")
        with open(os.path.join(out, os.path.basename(base)), "wb") as seed:
            seed.write(struct.pack("<H", len(index)) + index + geometry)


if __name__ == "__main__":
    main()
