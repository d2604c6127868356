#!/usr/bin/env bash
# The glyph page of the symbol editor (opening it and one change of face,
# 2 x 256 glyph pictures, the face lists and the list items) against drawing
# the same 512 glyphs straight through the paint surface in the same run.
#
# Usage: bench/symbol_glyphs.sh [BUILD_FOLDER] [FACE OTHER_FACE]
#   BUILD_FOLDER  a configured build tree; default: build/bench, configured
#                 here as a Release build
#   FACE ...      the two faces (default "DejaVu Sans" and "Noto Sans CJK SC")
# RUNS (default 5) sets how many runs the best time is taken of.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
shift || true
RUNS=${RUNS:-5}

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target symbol_glyphs >/dev/null

QT_QPA_PLATFORM=offscreen "$BUILD/bench/symbol_glyphs" --runs "$RUNS" "$@"
