#!/usr/bin/env bash
# The desktop program's attribute table on a table of 920,808 rows against
# the same on the 100 rows of nc.shp, measured in the same run: the cost of
# opening it, of jumping to its last row and of a filter answered from an
# attribute index must not grow with the table.
#
# Usage: bench/attribute_table.sh [BUILD_FOLDER]
#   BUILD_FOLDER  a configured build tree; default: build/bench, configured here
#                 as a Release build
# Environment:
#   BIGDATA       folder holding countries_land_10m_rings.shp (default
#                 /tmp/bigdata); built there with MAKE_BIGDATA (default
#                 ../shared/data/make-bigdata.sh beside the repository) when
#                 missing, which takes minutes and fetches two npm packages.
#                 The first run also builds the attribute index of its A3
#                 field (countries_land_10m_rings.kai, a few minutes), kept
#                 for later runs.
#   RUNS          runs of the program per file (default 3); the best figure of
#                 each kind is kept
#
# Printed: per file the best times in milliseconds (open: the table made and
# its first rows painted; jump: to the last row and painted; filter: A3 =
# 'LUX' / NAME = 'Ashe' from the index, painted), the ratios big / small
# (goal: under 1.5 for open and jump, under 3 for the filter), and the
# resident memory after opening and its peak while the table is scrolled
# from top to bottom in 2,000 steps (goal: the big peak under 1.5 times the
# small one plus 50 MB).
set -euo pipefail

case ${1:-} in -h|--help) sed -n '2,28p' "$0"; exit 0 ;; esac
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
DATA=${BIGDATA:-/tmp/bigdata}
MAKE_BIGDATA=${MAKE_BIGDATA:-$ROOT/../shared/data/make-bigdata.sh}
RUNS=${RUNS:-3}
BIG=$DATA/countries_land_10m_rings.shp

if [ ! -f "$BIG" ]; then
  [ -x "$MAKE_BIGDATA" ] || { echo "attribute_table: no $BIG and no $MAKE_BIGDATA" >&2; exit 1; }
  "$MAKE_BIGDATA" "$DATA"
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target attribute_table >"$BUILD/attribute_table.log" 2>&1 ||
  { cat "$BUILD/attribute_table.log" >&2; exit 1; }
PROGRAM=$BUILD/bench/attribute_table
export QT_QPA_PLATFORM=offscreen

# The small file is copied: its index must not land in the test data.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$ROOT"/tests/data/vector/nc.* "$WORK/"
SMALL=$WORK/nc.shp

# best FILE FIELD VALUE: the program's figures, each the best over RUNS runs
# (times the least, memory the least too: the run least disturbed).
best() {
  for _ in $(seq "$RUNS"); do
    "$PROGRAM" "$@" 2>/dev/null | tail -1
  done | awk '{
      for (i = 1; i <= NF; i++) {
        split($i, kv, "=")
        if (!(kv[1] in best) || kv[2] + 0 < best[kv[1]] + 0) best[kv[1]] = kv[2]
      }
    }
    END { printf "%s %s %s %s %s %s %s %s %s %s\n", best["open_ms"], best["jump_ms"], best["filter_ms"],
          best["open_cpu_ms"], best["jump_cpu_ms"], best["filter_cpu_ms"],
          best["rows"], best["matches"], best["rss_open_kb"], best["rss_scroll_peak_kb"] }'
}

# The first call builds the big file's index when it has none yet.
read -r BO BJ BF BOC BJC BFC BR BM BRSS BPEAK < <(best "$BIG" A3 LUX)
read -r SO SJ SF SOC SJC SFC SR SM SRSS SPEAK < <(best "$SMALL" NAME Ashe)

printf '%-32s %10s %10s %10s %9s %12s %14s\n' file open_ms jump_ms filter_ms matches rss_open_MB rss_scroll_MB
printf '%-32s %10.2f %10.2f %10.2f %9s %12.1f %14.1f\n' "countries_land_10m_rings ($BR)" "$BO" "$BJ" "$BF" "$BM" \
  "$(awk -v k="$BRSS" 'BEGIN { print k / 1024 }')" "$(awk -v k="$BPEAK" 'BEGIN { print k / 1024 }')"
printf '%-32s %10.2f %10.2f %10.2f %9s %12.1f %14.1f\n' "nc ($SR)" "$SO" "$SJ" "$SF" "$SM" \
  "$(awk -v k="$SRSS" 'BEGIN { print k / 1024 }')" "$(awk -v k="$SPEAK" 'BEGIN { print k / 1024 }')"
printf '%-32s %10.2f %10.2f %10.2f   (processor time, ms)\n' "countries_land_10m_rings" "$BOC" "$BJC" "$BFC"
printf '%-32s %10.2f %10.2f %10.2f   (processor time, ms)\n' "nc" "$SOC" "$SJC" "$SFC"
awk -v bo="$BO" -v so="$SO" -v bj="$BJ" -v sj="$SJ" -v bf="$BF" -v sf="$SF" -v bp="$BPEAK" -v sp="$SPEAK" \
    -v boc="$BOC" -v soc="$SOC" -v bjc="$BJC" -v sjc="$SJC" -v bfc="$BFC" -v sfc="$SFC" 'BEGIN {
  printf "ratio big/small, wall:      open %.2f (goal < 1.5), jump %.2f (goal < 1.5), indexed filter %.2f (goal < 3)\n",
         bo / so, bj / sj, bf / sf
  printf "ratio big/small, processor: open %.2f (goal < 1.5), jump %.2f (goal < 1.5), indexed filter %.2f (goal < 3)\n",
         boc / soc, bjc / sjc, bfc / sfc
  limit = 1.5 * sp + 50 * 1024
  printf "scroll memory: big peak %.1f MB, limit 1.5 x small peak + 50 MB = %.1f MB (%s)\n",
         bp / 1024, limit / 1024, bp < limit ? "within" : "over"
}'
