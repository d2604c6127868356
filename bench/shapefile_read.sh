#!/usr/bin/env bash
# Reading speed of the shapefile readers against GDAL/OGR, measured in the
# same run on the same files.
#
# Usage: bench/shapefile_read.sh DATA_FOLDER [BUILD_FOLDER]
#   DATA_FOLDER   holds countries_land_10m.shp and countries_coastline_1m_lines.shp
#                 (with .shx and .dbf), as ../shared/data/make-bigdata.sh or any
#                 copy of it builds them
#   BUILD_FOLDER  a configured build tree; default: build/bench, configured here as a
#                 Release build
#
# For each file: our reader reads every record through SHPReadObject and DBFReadRow
# (bench/shapefile_read.cpp); GDAL reads every feature with
#   ogrinfo -al -q --config OGR_ORGANIZE_POLYGONS CCW_INNER_JUST_AFTER_CW_OUTER FILE
# Each command runs once to warm the page cache, then RUNS times (default 3); the best
# wall time of each is kept and the ratio GDAL / ours printed (above 1: ours is faster).
set -euo pipefail

[ $# -ge 1 ] || { sed -n '2,17p' "$0"; exit 2; }
DATA=$1
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${2:-$ROOT/build/bench}
RUNS=${RUNS:-3}
FILES=(countries_land_10m.shp countries_coastline_1m_lines.shp)

command -v ogrinfo >/dev/null || { echo "shapefile_read: ogrinfo is missing (gdal-bin)" >&2; exit 1; }
for file in "${FILES[@]}"; do
  [ -f "$DATA/$file" ] || { echo "shapefile_read: $DATA/$file is missing" >&2; exit 1; }
done

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target shapefile_read >/dev/null
READER=$BUILD/bench/shapefile_read

# best_time COMMAND...: the best wall time in seconds over RUNS runs, after one warm-up.
best_time() {
  "$@" >/dev/null
  local best="" start end
  for _ in $(seq "$RUNS"); do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  printf '%s\n' "$best"
}

printf '%-36s %10s %10s %8s\n' file "ours (s)" "GDAL (s)" ratio
for file in "${FILES[@]}"; do
  path=$DATA/$file
  ours=$(best_time "$READER" "$path")
  gdal=$(best_time ogrinfo -al -q --config OGR_ORGANIZE_POLYGONS CCW_INNER_JUST_AFTER_CW_OUTER "$path")
  ratio=$(awk -v g="$gdal" -v o="$ours" 'BEGIN { print g / o }')
  printf '%-36s %10.3f %10.3f %8.2f\n' "$file" "$ours" "$gdal" "$ratio"
done
