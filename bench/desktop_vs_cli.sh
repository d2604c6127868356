#!/usr/bin/env bash
# The desktop program against corvane-cli, in the same run:
#  - Open to the first painted frame, one wheel zoom and one pan, each timed
#    inside the desktop (desktop_bench) and compared with corvane-cli
#    drawing the same view (its own "open" + "draw" figures for Open, "draw"
#    alone for the wheel and the pan, which reopen nothing);
#  - start-up to an empty painted window against a minimal Qt Widgets
#    program that shows an empty main window (minimal_window).
# Best of RUNS (default 3) for every figure; a ratio under 1 means the
# desktop is faster.
#
#   bench/desktop_vs_cli.sh [BUILD]      (default build/release)
#
# BIGDATA names the folder with countries_land_10m.shp and
# countries_land_10m_rings.shp (default /tmp/bigdata), made there with
# MAKE_BIGDATA (default ../shared/data/make-bigdata.sh beside the
# repository) when missing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/release}
RUNS=${RUNS:-3}
DATA=${BIGDATA:-/tmp/bigdata}
MAKE_BIGDATA=${MAKE_BIGDATA:-$ROOT/../shared/data/make-bigdata.sh}
export QT_QPA_PLATFORM=offscreen

cmake --build "$BUILD" --target desktop_bench minimal_window corvane-cli >/dev/null
BENCH=$BUILD/bench/desktop_bench
FLOOR=$BUILD/bench/minimal_window
CLI=$BUILD/tools/cli/corvane-cli
if [ ! -f "$DATA/countries_land_10m_rings.shp" ]; then
  [ -x "$MAKE_BIGDATA" ] || { echo "desktop_vs_cli: no data in $DATA and no $MAKE_BIGDATA" >&2; exit 1; }
  "$MAKE_BIGDATA" "$DATA"
fi
WIDTH=1024 HEIGHT=768

best() { sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }

# Whole-process wall time of a command, in ms.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
}

# corvane-cli's own figures (seconds) for one view: "open+draw" or "draw".
cli_ms() {
  local file=$1 center=$2 scale=$3 what=$4 stats
  stats=$("$CLI" render "$file" --size ${WIDTH}x${HEIGHT} --center "$center" --scale "$scale" \
            -o "$TMP/cli.png" --stats 2>&1 >/dev/null)
  echo "$stats" | awk -v what="$what" '
    /^open:/ { open = $2 } /^draw:/ { draw = $2 }
    END { printf "%.1f\n", 1000 * (what == "open" ? open + draw : draw) }'
}

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

printf '%-34s %-6s %12s %12s %7s\n' "data" "step" "desktop ms" "cli ms" "ratio"
for file in "$DATA/countries_land_10m.shp" "$DATA/countries_land_10m_rings.shp" \
            "$ROOT/samples/sample-map.xml"; do
  for run in $(seq "$RUNS"); do "$BENCH" view "$file" $WIDTH $HEIGHT 2>/dev/null; done >"$TMP/desktop"
  for step in open wheel pan; do
    desktop=$(awk -v s=$step '$1 == s { print $2 }' "$TMP/desktop" | best)
    read -r center scale < <(awk -v s=$step '$1 == s { print $5, $7; exit }' "$TMP/desktop")
    cli=$(for run in $(seq "$RUNS"); do cli_ms "$file" "$center" "$scale" $step; done | best)
    printf '%-34s %-6s %12.1f %12.1f %7.2f\n' "$(basename "$file")" $step "$desktop" "$cli" \
      "$(ratio "$desktop" "$cli")"
  done
done

desktop=$(for run in $(seq "$RUNS"); do wall_ms "$BENCH" startup; done | best)
floor=$(for run in $(seq "$RUNS"); do wall_ms "$FLOOR"; done | best)
printf '\nstart-up to an empty painted window: corvane %.1f ms, empty QMainWindow %.1f ms, ratio %.2f\n' \
  "$desktop" "$floor" "$(ratio "$desktop" "$floor")"
