#!/usr/bin/env bash
# Refreshes the Linguist files from the desktop's sources: new texts are
# added unfinished, texts no longer in the code are dropped, translations of
# texts still there are kept. Translate the new ones (Qt Linguist) before
# committing; the desktop tests fail while any message is unfinished.
set -euo pipefail
app="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
for ts in "$app"/translations/*.ts; do
  "$lupdate" "$app" -ts "$ts" -no-obsolete
done
