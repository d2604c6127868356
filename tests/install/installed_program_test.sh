#!/bin/sh
# Installs corvane-cli and the GDAL drivers' module to a fresh prefix, then
# runs the installed program with the build folder hidden (a private mount
# namespace lays an empty folder over it): a GeoTIFF and a MapInfo file must
# still open. A copy of the program away from its installation must not
# find the module, which shows where the installed one found it.
#
# Usage: installed_program_test.sh BUILD_FOLDER TEST_DATA_FOLDER
set -u
build=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component corvane_cli >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
[ -x "$prefix/bin/corvane-cli" ] || fail "no $prefix/bin/corvane-cli"
[ -f "$prefix/lib/corvane/libcorvane_gdal_drivers.so" ] ||
    fail "no $prefix/lib/corvane/libcorvane_gdal_drivers.so"

if ! unshare -Urm true 2>/dev/null; then
    echo "SKIP: no mount namespace to hide the build folder in"
    exit 77
fi

# Runs the command with an empty folder laid over the build folder.
hidden() {
    unshare -Urm sh -c 'mount -t tmpfs none "$1" && shift && exec "$@"' sh "$build" "$@"
}

hidden test -e "$build/CMakeCache.txt" && fail "the build folder is not hidden"

hidden "$prefix/bin/corvane-cli" render "$data/raster/lux_elev.tif" -o "$work/elev.png" \
    >"$work/render.log" 2>&1 || { cat "$work/render.log" >&2; fail "the installed program cannot draw a GeoTIFF"; }
[ "$(wc -c <"$work/elev.png")" -gt 1000 ] || fail "the GeoTIFF picture is empty"

hidden "$prefix/bin/corvane-cli" info "$data/vector/mapinfo/nc.tab" >"$work/info.log" 2>&1 ||
    { cat "$work/info.log" >&2; fail "the installed program cannot open a MapInfo file"; }
grep -q "100" "$work/info.log" || { cat "$work/info.log" >&2; fail "the MapInfo file shows no features"; }

mkdir "$work/elsewhere"
cp "$prefix/bin/corvane-cli" "$work/elsewhere/"
if hidden "$work/elsewhere/corvane-cli" render "$data/raster/lux_elev.tif" -o "$work/lost.png" \
    >"$work/lost.log" 2>&1; then
    fail "a program outside the installation found a drivers' module"
fi
echo "ok"
