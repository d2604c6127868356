#!/usr/bin/env bash
# The unique-value render page's value reading against one plain read of
# the same field through the engine, measured in the same run
# (bench/layer_values.cpp): Add All Values (every distinct value a row) and
# the opening of the value list (the first 100 distinct texts).
#
# Usage: bench/layer_values.sh [BUILD_FOLDER]
#   BUILD_FOLDER  a configured build tree; default: build/bench, configured here
#                 as a Release build
# Environment:
#   BIGDATA       folder holding countries_land_10m_rings.shp (default
#                 /tmp/bigdata); built there with MAKE_BIGDATA (default
#                 ../shared/data/make-bigdata.sh beside the repository) when
#                 missing, which takes minutes and fetches two npm packages
#   RUNS          timed runs of each measurement on the rings (default 3);
#                 the best is kept
#   SMALL_RUNS    the same for the counties (default 30): a read of a
#                 millisecond needs many runs for a steady best
#
# Cases: the 3,231 US counties of tests/data (field NAME), and the 920,808
# rings of countries_land_10m_rings.shp (A3: about 250 distinct values;
# RING: many, so the question at 100 values is answered No there, as a user
# would). Printed per case: the best times and the ratios to the plain
# read (the goal is below 1.5).
set -euo pipefail

case ${1:-} in -h|--help) sed -n '2,24p' "$0"; exit 0 ;; esac
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
DATA=${BIGDATA:-/tmp/bigdata}
MAKE_BIGDATA=${MAKE_BIGDATA:-$ROOT/../shared/data/make-bigdata.sh}
RUNS=${RUNS:-3}
SMALL_RUNS=${SMALL_RUNS:-30}
RINGS=$DATA/countries_land_10m_rings.shp

if [ ! -f "$RINGS" ]; then
  [ -x "$MAKE_BIGDATA" ] || { echo "layer_values: no $RINGS and no $MAKE_BIGDATA" >&2; exit 1; }
  "$MAKE_BIGDATA" "$DATA"
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target layer_values >"$BUILD/layer_values.log" 2>&1 ||
  { cat "$BUILD/layer_values.log" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
"$BUILD/bench/layer_values" --runs "$SMALL_RUNS" \
  "$ROOT/tests/data/vector/us_counties.shp" NAME 2> >(grep -v XDG_RUNTIME_DIR >&2)
"$BUILD/bench/layer_values" --runs "$RUNS" \
  "$RINGS" A3 \
  "$RINGS" RING:no 2> >(grep -v XDG_RUNTIME_DIR >&2)
