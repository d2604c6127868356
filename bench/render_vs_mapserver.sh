#!/usr/bin/env bash
# Drawing large shapefiles to a PNG: corvane-cli render against MapServer's
# map2img (native shapefile reader), measured side by side in the same run.
#
# Usage: bench/render_vs_mapserver.sh [BUILD_FOLDER]
#   BUILD_FOLDER  a configured build tree; default: build/bench, configured here
#                 as a Release build
# Environment:
#   BIGDATA       folder holding countries_coastline_1m_lines.shp,
#                 countries_land_10m.shp and countries_land_10m_rings.shp
#                 (default /tmp/bigdata); built there with
#                 MAKE_BIGDATA (default ../shared/data/make-bigdata.sh beside
#                 the repository) when missing, which takes minutes and
#                 fetches two npm packages
#   RUNS          timed runs per tool and case after one warm-up (default 5);
#                 the best wall time of each is kept
#   KEEP_IMAGES   a folder to copy both tools' pictures and the mapfiles into
#
# Cases: each file at its full extent and over Europe (5,45,10.33,49), drawn
# at 1024x768 with a 1-pixel black outline (and fill c8dcb4 for the
# polygons) on white, first without a spatial index beside the file, then
# with the .qix that corvane-cli index spatial writes (MapServer reads the
# same file); last, the land polygons over Europe on a map in EPSG:3035
# (Lambert azimuthal equal-area; MapServer's map and layer get a PROJECTION,
# corvane-cli --map-crs, so both reproject every vertex through PROJ). The
# data files are linked into a scratch folder, so no index is ever written
# beside the shared data. Both tools get the same extent and fit it to the image
# the same way (centred, larger scale of the two axes). Both draw
# antialiased: MapServer's AGG renderer always antialiases lines and fill
# edges, and corvane-cli draws antialiased unless --no-antialias. Both write
# a PNG, whose encoding is part of each time (whole process wall time).
# map2img comes from the Debian package mapserver-bin, installed here with
# apt-get when missing (a benchmark-only tool), as is strace.
#
# Printed per case: the best times, the ratio corvane / MapServer (below 1:
# corvane is faster), the records corvane decoded (its --stats) next to
# the number of records whose box meets the view, counted independently from
# the .shx and the record boxes by bench/shape_boxes_in_view.py, and the
# system calls each tool made (strace -c -f, one run outside the timing).
#
# Then the desktop's case (bench/redraw_views.cpp): the rings file drawn at
# its full extent, then ten pans over Europe in the same process, each
# with its ratio to the first draw (no .qix: the first pan builds the index
# in memory, the later ones use it).
set -euo pipefail

case ${1:-} in -h|--help) sed -n '2,42p' "$0"; exit 0 ;; esac
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
DATA=${BIGDATA:-/tmp/bigdata}
MAKE_BIGDATA=${MAKE_BIGDATA:-$ROOT/../shared/data/make-bigdata.sh}
RUNS=${RUNS:-5}
WIDTH=1024
HEIGHT=768
FILL=c8dcb4
EUROPE=5,45,10.33,49
# Europe in EPSG:3035 metres.
EUROPE_LAEA=2500000,1300000,7400000,5500000

FILES=(countries_coastline_1m_lines.shp:LINE countries_land_10m.shp:POLYGON
       countries_land_10m_rings.shp:POLYGON)
missing=""
for entry in "${FILES[@]}"; do [ -f "$DATA/${entry%%:*}" ] || missing=yes; done
if [ -n "$missing" ]; then
  [ -x "$MAKE_BIGDATA" ] || { echo "render_vs_mapserver: no data in $DATA and no $MAKE_BIGDATA" >&2; exit 1; }
  "$MAKE_BIGDATA" "$DATA"
fi
# Benchmark-only tools, installed when missing: map2img and strace.
missing_tools=()
command -v map2img >/dev/null || missing_tools+=(mapserver-bin)
command -v strace >/dev/null || missing_tools+=(strace)
if [ ${#missing_tools[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y "${missing_tools[@]}" >/dev/null
fi
command -v python3 >/dev/null || { echo "render_vs_mapserver: python3 is missing" >&2; exit 1; }

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target corvane-cli redraw_views >"$BUILD/render_vs_mapserver.log" 2>&1 ||
  { cat "$BUILD/render_vs_mapserver.log" >&2; exit 1; }
CLI=$BUILD/tools/cli/corvane-cli
BOXES=$ROOT/bench/shape_boxes_in_view.py
export QT_QPA_PLATFORM=offscreen

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The data, linked: the .qix files of the cases are written here.
mkdir "$WORK/data"
for entry in "${FILES[@]}"; do
  for part in "$DATA/${entry%%:*}" "$DATA/${entry%.shp:*}".{shx,dbf,prj,cpg}; do
    [ -f "$part" ] && ln -s "$part" "$WORK/data/"
  done
done

# best_time COMMAND...: the best wall time in seconds over RUNS runs, after one warm-up.
best_time() {
  "$@" >/dev/null 2>&1
  local best="" start end
  for _ in $(seq "$RUNS"); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  printf '%s\n' "$best"
}

# write_mapfile NAME SHP KIND EXTENT [MAPCRS]: a mapfile drawing SHP (LINE or
# POLYGON, in longitude and latitude) over EXTENT (minx,miny,maxx,maxy) into a
# PNG of WIDTH x HEIGHT; with MAPCRS ("EPSG:3035") the map is in that system.
write_mapfile() {
  local name=$1 shp=$2 kind=$3 extent=$4 mapcrs=${5:-} style map_projection="" layer_projection=
  local fill_rgb
  fill_rgb=$(printf '%d %d %d' "0x${FILL:0:2}" "0x${FILL:2:2}" "0x${FILL:4:2}")
  if [ "$kind" = POLYGON ]; then
    style="COLOR $fill_rgb
        OUTLINECOLOR 0 0 0
        WIDTH 1"
  else
    style="COLOR 0 0 0
        WIDTH 1"
  fi
  if [ -n "$mapcrs" ]; then
    map_projection="PROJECTION
    \"$mapcrs\"
  END"
    layer_projection="PROJECTION
      \"EPSG:4326\"
    END"
  fi
  cat >"$WORK/$name.map" <<MAPFILE
MAP
  NAME "$name"
  SIZE $WIDTH $HEIGHT
  EXTENT ${extent//,/ }
  $map_projection
  IMAGECOLOR 255 255 255
  IMAGETYPE "png"
  OUTPUTFORMAT
    NAME "png"
    DRIVER "AGG/PNG"
    MIMETYPE "image/png"
    IMAGEMODE RGB
    EXTENSION "png"
  END
  LAYER
    NAME "data"
    TYPE $kind
    STATUS DEFAULT
    DATA "${shp%.shp}"
    $layer_projection
    CLASS
      STYLE
        $style
      END
    END
  END
END
MAPFILE
}

# syscalls COMMAND...: the system calls of one run, all threads and children.
syscalls() {
  strace -c -f -o "$WORK/strace.txt" "$@" >/dev/null 2>&1
  awk '$NF == "total" { print $4 }' "$WORK/strace.txt"
}

printf '%-30s %-7s %-4s %8s %9s %6s %8s %8s %9s %9s\n' file view qix corvane MapServer ratio \
  decoded "in view" "calls c" "calls M"
run_case() {
  local file=$1 kind=$2 view=$3 extent=$4 qix=$5 mapcrs=${6:-} name fill
  name=${file%.shp}_${view}_$qix
  [ "$kind" = POLYGON ] && fill=$FILL || fill=none
  local shp=$WORK/data/$file
  write_mapfile "$name" "$shp" "$kind" "$extent" "$mapcrs"
  local cli_args=(render "$shp" -o "$WORK/$name.corvane.png" --size "${WIDTH}x$HEIGHT"
                  --pen 000000,1 --fill "$fill" --extent "$extent")
  [ -n "$mapcrs" ] && cli_args+=(--map-crs "$mapcrs")
  local ours theirs ratio decoded expected
  ours=$(best_time "$CLI" "${cli_args[@]}")
  theirs=$(best_time map2img -m "$WORK/$name.map" -o "$WORK/$name.mapserver.png")
  ratio=$(awk -v o="$ours" -v t="$theirs" 'BEGIN { print o / t }')
  decoded=$("$CLI" "${cli_args[@]}" --stats 2>&1 >/dev/null | awk -F': ' '/^records decoded/ { print $2 }')
  # The boxes are counted in the file's own system only.
  expected=-
  [ -z "$mapcrs" ] && expected=$(python3 "$BOXES" "$shp" "$extent" "${WIDTH}x$HEIGHT")
  local our_calls their_calls
  our_calls=$(syscalls "$CLI" "${cli_args[@]}")
  their_calls=$(syscalls map2img -m "$WORK/$name.map" -o "$WORK/$name.mapserver.png")
  printf '%-30s %-7s %-4s %8.3f %9.3f %6.2f %8s %8s %9s %9s\n' "${file%.shp}" "$view" "$qix" \
    "$ours" "$theirs" "$ratio" "$decoded" "$expected" "$our_calls" "$their_calls"
  if [ -n "${KEEP_IMAGES:-}" ]; then
    mkdir -p "$KEEP_IMAGES"
    cp "$WORK/$name.corvane.png" "$WORK/$name.mapserver.png" "$WORK/$name.map" "$KEEP_IMAGES/"
  fi
}

for qix in no yes; do
  for entry in "${FILES[@]}"; do
    file=${entry%%:*}
    kind=${entry##*:}
    rm -f "$WORK/data/${file%.shp}.qix"
    [ "$qix" = yes ] && "$CLI" index spatial "$WORK/data/$file" >/dev/null
    full=$(python3 "$BOXES" "$DATA/$file" --extent)
    run_case "$file" "$kind" full "$full" "$qix"
    run_case "$file" "$kind" europe "$EUROPE" "$qix"
  done
done
run_case countries_land_10m.shp POLYGON europe-3035 "$EUROPE_LAEA" yes EPSG:3035

echo
echo "Desktop redraws, one process, countries_land_10m_rings.shp without .qix:"
rm -f "$WORK/data/countries_land_10m_rings.qix"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/redraw_views" --size "${WIDTH}x$HEIGHT" \
  "$WORK/data/countries_land_10m_rings.shp"
