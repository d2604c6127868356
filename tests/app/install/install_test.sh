#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop sees of
# it: a valid menu entry, and map documents (and only they) recognised as
# application/x-corvane-map.
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/corvane"
test -f "$prefix/share/pixmaps/corvane.xpm"
desktop-file-validate "$prefix/share/applications/corvane.desktop"
update-mime-database "$prefix/share/mime"

files=$prefix/files
mkdir "$files"
cp "$source/samples/sample-map.xml" "$files/sample.xml"
printf '<CVDOC VERSION="1.0"><MAP/></CVDOC>\n' >"$files/bare.xml"
printf '<?xml version="1.0"?>\n<note><CVDOC/></note>\n' >"$files/nested.xml"
printf '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$files/svg.xml"
printf '<plain/>\n' >"$files/plain.xml"

failed=0
expect() {
  local file=$1 want=$2 got
  got=$(XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME \
        xdg-mime query filetype "$files/$file" 2>/dev/null)
  if [ "$got" = "$want" ]; then
    echo "ok: $file is $got"
  else
    echo "FAILED: $file is $got, not $want"
    failed=1
  fi
}
expect sample.xml application/x-corvane-map
expect bare.xml application/x-corvane-map
expect nested.xml application/xml
expect svg.xml application/xml
expect plain.xml application/xml
exit $failed
