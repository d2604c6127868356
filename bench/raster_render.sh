#!/usr/bin/env bash
# Rendering a zoomed-out view of a large raster costs time in proportion to
# the view, not to the raster: GDAL rasters through their overviews, KVR
# pyramids through their levels.
#
# Usage: bench/raster_render.sh SCRATCH_FOLDER [BUILD_FOLDER]
#   SCRATCH_FOLDER  a folder outside the repository for the large files
#                   (about 1.5 GB): they are made once and kept
#   BUILD_FOLDER    a configured build tree; default: build/bench, configured
#                   here as a Release build
#
# Files (made from tests/data/raster/lux_elev_rgb.tif, the 95 x 90 colour
# relief of Luxembourg, upsampled with nearest-pixel resampling):
#   big.tif       12000 x 11368 pixels, tiled GeoTIFF without overviews
#   big_ovr.tif   the same with overviews 2 ... 64 (gdaladdo -r nearest)
#   big.kvr       its KVR pyramid (corvane-cli kvr build, 256-pixel tiles)
# Each file, and the small original for reference, is drawn whole into
# views of 256, 512 and 1024 pixels square: best of RUNS (default 3)
# redraws after a warm-up, with the ratios to the small raster's time and
# to the 256-pixel view's.
set -euo pipefail

[ $# -ge 1 ] || { sed -n '2,21p' "$0"; exit 2; }
SCRATCH=$1
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${2:-$ROOT/build/bench}
RUNS=${RUNS:-3}
SMALL=$ROOT/tests/data/raster/lux_elev_rgb.tif

for tool in gdal_translate gdaladdo; do
  command -v $tool >/dev/null || { echo "raster_render: $tool is missing (gdal-bin)" >&2; exit 1; }
done
mkdir -p "$SCRATCH"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target raster_render corvane-cli >/dev/null

if [ ! -f "$SCRATCH/big.tif" ]; then
  gdal_translate -q --config GDAL_PAM_ENABLED NO -r near -outsize 12000 11368 \
    -co TILED=YES "$SMALL" "$SCRATCH/big.tif"
fi
if [ ! -f "$SCRATCH/big_ovr.tif" ]; then
  cp "$SCRATCH/big.tif" "$SCRATCH/big_ovr.tif.part"
  gdaladdo -q -r nearest "$SCRATCH/big_ovr.tif.part" 2 4 8 16 32 64
  mv "$SCRATCH/big_ovr.tif.part" "$SCRATCH/big_ovr.tif"
fi
if [ ! -f "$SCRATCH/big.kvr" ]; then
  "$BUILD/tools/cli/corvane-cli" kvr build "$SCRATCH/big_ovr.tif" "$SCRATCH/big.kvr" --tile 256
fi

QT_QPA_PLATFORM=offscreen "$BUILD/bench/raster_render" --runs "$RUNS" "$SMALL" \
  "$SCRATCH/big.tif" "$SCRATCH/big_ovr.tif" "$SCRATCH/big.kvr"
