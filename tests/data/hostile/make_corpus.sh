#!/bin/sh
# Makes the malformed inputs of tests/cli/hostile_inputs_test.cpp from the
# sound fixtures of tests/data (see PROVENANCE.md). Run from this folder with
# the built corvane-cli as $1; needs ogr2ogr and python3.
set -eu
CLI=$1
DATA=..
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# A sound three-county piece of nc.shp, the base of every vector case.
ogr2ogr -q -f "ESRI Shapefile" "$TMP/s.shp" "$DATA/vector/nc.shp" -where "FID < 3" \
    -select "NAME,CNTY_ID"
rm -f "$TMP/s.cpg"

patch() {  # FILE OFFSET HEXBYTES: writes the bytes at the offset
    python3 - "$1" "$2" "$3" <<'PY'
import sys
path, offset, data = sys.argv[1], int(sys.argv[2]), bytes.fromhex(sys.argv[3])
with open(path, "r+b") as f:
    f.seek(offset)
    f.write(data)
PY
}
cut() {  # FILE BYTES: keeps the first bytes of the file
    python3 -c "import sys; p=sys.argv[1]; d=open(p,'rb').read(); open(p,'wb').write(d[:int(sys.argv[2])])" "$1" "$2"
}
set_of() {  # NAME: a fresh copy of the sound shapefile under the name
    for e in shp shx dbf prj; do cp "$TMP/s.$e" "$1.$e"; done
}

rm -f ./*.shp ./*.shx ./*.dbf ./*.prj ./*.ksp ./*.kpi ./*.kdb ./*.kvr ./*.tif ./*.tab \
    ./*.dat ./*.map ./*.id ./*.dxf ./*.xml ./*.kai ./*.KAI

set_of sound
set_of shp_cut;        cut shp_cut.shp 100
set_of shx_short;      cut shx_short.shx 12
set_of shx_code;       patch shx_code.shx 0 00000000
set_of shx_count;      patch shx_count.shx 24 7fffffff
set_of shx_offsets;    patch shx_offsets.shx 100 7ffffff0
# The first record's stored box begins with a NaN (its vertices are sound).
set_of shp_nan_box;    patch shp_nan_box.shp 112 000000000000f87f
set_of shp_parts;      patch shp_parts.shp 144 ffffff7f
set_of dbf_length;     patch dbf_length.dbf 10 0400
set_of dbf_cut;        cut dbf_cut.dbf 120
set_of dbf_count;      patch dbf_count.dbf 4 ffffff7f
# A datum shift whose grid is named by a path (a table, not a grid).
set_of prj_grid;       printf '%s' "BOUNDCRS[SOURCECRS[$(gdalsrsinfo -o wkt2 --single-line EPSG:4267)],TARGETCRS[$(gdalsrsinfo -o wkt2 --single-line EPSG:4326)],ABRIDGEDTRANSFORMATION[\"NAD27 to WGS 84\",METHOD[\"NTv2\",ID[\"EPSG\",9615]],PARAMETERFILE[\"Latitude and longitude difference file\",\"./prj_grid.dbf\"]]]" > prj_grid.prj
set_of kai_garbage;    python3 -c "open('kai_garbage.kai','wb').write(bytes(range(256))*2)"
# An index built for the set, then its table changed under it: its header
# now lists two records.
set_of kai_stale
"$CLI" index build kai_stale.shp NAME > /dev/null
mv kai_stale.KAI kai_stale.kai
patch kai_stale.dbf 4 02

# KSP sets written by corvane-cli itself, then damaged.
"$CLI" ksp build sound.shp "$TMP/k.ksp" > /dev/null
for name in ksp_header ksp_cut kpi_cut kdb_cut; do
    for e in ksp kpi kdb prj; do cp "$TMP/k.$e" "$name.$e"; done
done
cut ksp_header.ksp 40
cut ksp_cut.ksp 120
cut kpi_cut.kpi 20
cut kdb_cut.kdb 40

# Rasters: the 730-byte GeoTIFF, cut; a KVR pyramid of it, cut and bent.
cp "$DATA/raster/geomatrix.tif" tif_cut.tif; cut tif_cut.tif 400
"$CLI" kvr build --tile 8 --levels 1 "$DATA/raster/geomatrix.tif" "$TMP/g.kvr" > /dev/null
cp "$TMP/g.kvr" kvr_cut.kvr; cut kvr_cut.kvr 200
# The number of levels (offset 72) far beyond what the file holds.
cp "$TMP/g.kvr" kvr_levels.kvr; patch kvr_levels.kvr 72 ffffff7f

# MapInfo: the sound piece as a TAB set, its .dat cut in its second record.
ogr2ogr -q -f "MapInfo File" "$TMP/m.tab" sound.shp
for e in tab dat map id; do cp "$TMP/m.$e" "tab_dat_cut.$e"; done
cut tab_dat_cut.dat 120

# DXF: nc.dxf cut inside its entities.
cp "$DATA/vector/dxf/nc.dxf" dxf_cut.dxf; cut dxf_cut.dxf 3000

# Map documents.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<CVDOC VERSION="1.0"><MAP>%s%s</MAP></CVDOC>\n' \
    "$(python3 -c "print('<a>'*200, end='')")" "$(python3 -c "print('</a>'*200, end='')")" \
    > doc_deep.xml
printf '<?xml version="1.0"?>\n<CVDOC VERSION="1.0"><MAP><LAYER1 NAME="x"' > doc_cut.xml
printf '<?xml version="1.0"?>\n<CVDOC VERSION="1.0"><MAP CENTER="-79,35.5" SCALE="0.01"><LAYER1 NAME="caf\351"><DATASET NAME="sound"><DATASOURCE DIR="." DRIVER="SHAPE"/></DATASET></LAYER1></MAP><RENDER/></CVDOC>\n' \
    > doc_latin1.xml
printf '<?xml version="1.0"?>\n<CVDOC VERSION="1.0"><MAP><LAYER1 NAME="gone"><DATASET NAME="missing"><DATASOURCE DIR="." DRIVER="SHAPE"/></DATASET></LAYER1></MAP><RENDER/></CVDOC>\n' \
    > doc_missing.xml
printf '<?xml version="1.0"?>\n<CVDOC VERSION="1.0"><MAP><LAYER1 NAME="cut"><DATASET NAME="shx_short"><DATASOURCE DIR="." DRIVER="SHAPE"/></DATASET></LAYER1><LAYER2 NAME="ok"><DATASET NAME="sound"><DATASOURCE DIR="." DRIVER="SHAPE"/></DATASET></LAYER2></MAP><RENDER/></CVDOC>\n' \
    > doc_one_bad.xml
printf '<?xml version="1.0"?>\n<CVDOC VERSION="1.0"><MAP><LAYER1 NAME="three"><DATASET NAME="sound"><DATASOURCE DIR="." DRIVER="SHAPE"/></DATASET><LABEL EXPRESSION="NAME"/><LABEL EXPRESSION="CNTY_ID"/><LABEL EXPRESSION="NAME"/></LAYER1></MAP><RENDER/></CVDOC>\n' \
    > doc_labels.xml
