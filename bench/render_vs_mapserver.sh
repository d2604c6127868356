#!/usr/bin/env bash
# Drawing large shapefiles to a PNG: corvane-cli render against MapServer's
# map2img (native shapefile reader), measured side by side in the same run.
#
# Usage: bench/render_vs_mapserver.sh [BUILD_FOLDER]
#   BUILD_FOLDER  a configured build tree; default: build/bench, configured here
#                 as a Release build
# Environment:
#   BIGDATA       folder holding countries_coastline_1m_lines.shp and
#                 countries_land_10m.shp (default /tmp/bigdata); built there with
#                 MAKE_BIGDATA (default ../shared/data/make-bigdata.sh beside
#                 the repository) when missing, which takes minutes and
#                 fetches two npm packages
#   RUNS          timed runs per tool and case after one warm-up (default 5);
#                 the best wall time of each is kept
#   KEEP_IMAGES   a folder to copy both tools' pictures and the mapfiles into
#
# Cases: each file at its full extent and over Europe (5,45,10.33,49), and
# the land polygons over Europe on a map in EPSG:3035 (Lambert azimuthal
# equal-area; MapServer's map and layer get a PROJECTION, corvane-cli
# --map-crs, so both reproject every vertex through PROJ), drawn at 1024x768 with a 1-pixel black outline (and fill c8dcb4 for the
# polygons) on white. Both tools get the same extent and fit it to the image
# the same way (centred, larger scale of the two axes). Both draw
# antialiased: MapServer's AGG renderer always antialiases lines and fill
# edges, and corvane-cli draws antialiased unless --no-antialias. Both write
# a PNG, whose encoding is part of each time (whole process wall time).
# map2img comes from the Debian package mapserver-bin, installed here with
# apt-get when missing (a benchmark-only tool).
#
# Printed per case: the best times, the ratio corvane / MapServer (below 1:
# corvane is faster), and the records corvane decoded (its --stats) next to
# the number of records whose box meets the view, counted independently from
# the .shx and the record boxes by bench/shape_boxes_in_view.py.
set -euo pipefail

case ${1:-} in -h|--help) sed -n '2,31p' "$0"; exit 0 ;; esac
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

if [ ! -f "$DATA/countries_coastline_1m_lines.shp" ] || [ ! -f "$DATA/countries_land_10m.shp" ]; then
  [ -x "$MAKE_BIGDATA" ] || { echo "render_vs_mapserver: no data in $DATA and no $MAKE_BIGDATA" >&2; exit 1; }
  "$MAKE_BIGDATA" "$DATA"
fi
if ! command -v map2img >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y mapserver-bin >/dev/null
fi
command -v python3 >/dev/null || { echo "render_vs_mapserver: python3 is missing" >&2; exit 1; }

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target corvane-cli >"$BUILD/render_vs_mapserver.log" 2>&1 ||
  { cat "$BUILD/render_vs_mapserver.log" >&2; exit 1; }
CLI=$BUILD/tools/cli/corvane-cli
BOXES=$ROOT/bench/shape_boxes_in_view.py
export QT_QPA_PLATFORM=offscreen

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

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

printf '%-34s %-7s %9s %9s %7s %9s %9s\n' file view "corvane" "MapServer" ratio decoded "in view"
run_case() {
  local file=$1 kind=$2 view=$3 extent=$4 mapcrs=${5:-} name fill
  name=${file%.shp}_$view
  [ "$kind" = POLYGON ] && fill=$FILL || fill=none
  local shp=$DATA/$file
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
  printf '%-34s %-7s %9.3f %9.3f %7.2f %9s %9s\n' "$file" "$view" "$ours" "$theirs" "$ratio" \
    "$decoded" "$expected"
  if [ -n "${KEEP_IMAGES:-}" ]; then
    mkdir -p "$KEEP_IMAGES"
    cp "$WORK/$name.corvane.png" "$WORK/$name.mapserver.png" "$WORK/$name.map" "$KEEP_IMAGES/"
  fi
}

for entry in countries_coastline_1m_lines.shp:LINE countries_land_10m.shp:POLYGON; do
  file=${entry%%:*}
  kind=${entry##*:}
  full=$(python3 "$BOXES" "$DATA/$file" --extent)
  run_case "$file" "$kind" full "$full"
  run_case "$file" "$kind" europe "$EUROPE"
done
run_case countries_land_10m.shp POLYGON europe-3035 "$EUROPE_LAEA" EPSG:3035
