#!/usr/bin/env python3
"""Seed inputs for the fuzzers from real shapefiles.

Usage: make_seeds.py DATA_FOLDER OUT_FOLDER

For every NAME.shp in DATA_FOLDER: OUT_FOLDER/shapefile/NAME holds the
first records of the pair in the shapefile fuzzer's input layout (two bytes
.shx length, the .shx, the .shp), and OUT_FOLDER/dbf/NAME the first records
of NAME.dbf. Seeds are kept small so the fuzzers stay fast.
"""
import os
import struct
import sys

RECORDS = 3


def shapefile_seed(shp, shx):
    count = min(RECORDS, (len(shx) - 100) // 8)
    records, index = b"", b""
    offset = 100
    for i in range(count):
        start, words = struct.unpack(">ii", shx[100 + 8 * i:108 + 8 * i])
        record = shp[start * 2:start * 2 + 8 + words * 2]
        index += struct.pack(">ii", offset // 2, words)
        records += record
        offset += len(record)
    shp_out = shp[:24] + struct.pack(">i", offset // 2) + shp[28:100] + records
    shx_out = shx[:24] + struct.pack(">i", (100 + len(index)) // 2) + shx[28:100] + index
    return struct.pack("<H", len(shx_out)) + shx_out + shp_out


def table_seed(dbf):
    header_length, record_length = struct.unpack("<HH", dbf[8:12])
    count = min(RECORDS, struct.unpack("<I", dbf[4:8])[0])
    return (dbf[:4] + struct.pack("<I", count) + dbf[8:header_length] +
            dbf[header_length:header_length + count * record_length])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data, out = sys.argv[1], sys.argv[2]
    for kind in ("shapefile", "dbf"):
        os.makedirs(os.path.join(out, kind), exist_ok=True)
    for name in sorted(os.listdir(data)):
        base, extension = os.path.splitext(name)
        if extension != ".shp":
            continue
        read = lambda ext: open(os.path.join(data, base + ext), "rb").read()
        with open(os.path.join(out, "shapefile", base), "wb") as seed:
            seed.write(shapefile_seed(read(".shp"), read(".shx")))
        with open(os.path.join(out, "dbf", base), "wb") as seed:
            seed.write(table_seed(read(".dbf")))


if __name__ == "__main__":
    main()
