#!/usr/bin/env bash
# Walks through the desktop program as a user does, on a real X server: opens
# the sample map, adds data through the file dialog, zooms and pans with the
# mouse, opens and closes every dialog, then tries New and Exit with a change
# pending. Only key and mouse events reach the program (XTEST, through
# xdotool); windows are recognised by their titles, the layer list and the
# tool buttons by the program's own icons on a dump of the screen.
#
#   walk.sh CORVANE SOURCE_DIR
#
# Fails on a crash, a hang (every wait is bounded, the whole walk too) or a
# window or prompt that does not come; then leaves walk-failure*.png in the
# current folder. Whatever it started is ended on every way out.
set -euo pipefail

corvane=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
screen_tool=$here/screen.py
icons=$source_dir/src/app/resources/icons
data_file=$source_dir/tests/data/vector/nc.shp
out_dir=$PWD

walk_limit=100 # seconds for everything, the program's start included
deadline=$((SECONDS + walk_limit))

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-walk.XXXXXX")
xvfb_pid=""
wm_pid=""
app_pid=""
main_window=""

say() { echo "walk: [${SECONDS}s] $*"; }

fail() {
  echo "walk: FAILED: $*" >&2
  exit 1
}

# ---- Ending ----

stop_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

save_failure_pictures() {
  [ -n "${DISPLAY:-}" ] && [ -n "$xvfb_pid" ] || return 0
  if timeout 10 xwd -root -silent -out "$work/failure.xwd" &&
    timeout 20 "$screen_tool" png "$work/failure.xwd" "$out_dir/walk-failure.png"; then
    echo "walk: the screen is in $out_dir/walk-failure.png" >&2
  fi
  # A window that has just appeared may still be black on the screen's dump;
  # its own dump shows what it drew.
  program_alive || return 0
  local window n=0
  for window in $(program_windows '.'); do
    n=$((n + 1))
    timeout 10 xwd -id "$window" -silent -out "$work/window.xwd" 2>/dev/null &&
      timeout 20 "$screen_tool" png "$work/window.xwd" "$out_dir/walk-failure-window$n.png" &&
      echo "walk: window \"$(window_title "$window")\" is in walk-failure-window$n.png" >&2
  done
  return 0
}

finish() {
  local status=$?
  trap - EXIT INT TERM
  set +e
  if [ "$status" -ne 0 ]; then
    save_failure_pictures
    if [ -s "$work/corvane.log" ]; then
      echo "walk: corvane's output:" >&2
      tail -n 40 "$work/corvane.log" >&2
    fi
  fi
  stop_process "$app_pid"
  stop_process "$wm_pid"
  stop_process "$xvfb_pid"
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# ---- Waiting ----

program_alive() {
  local state
  [ -n "$app_pid" ] || return 1
  state=$(awk '{print $3}' "/proc/$app_pid/stat" 2>/dev/null) || return 1
  [ "$state" != Z ]
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails
# the walk after SECONDS, at the walk's deadline or when corvane has ended.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit)) status
  ((end <= deadline)) || end=$deadline
  until "$@"; do
    if [ -n "$app_pid" ] && ! program_alive; then
      wait "$app_pid" && status=0 || status=$?
      app_pid=""
      fail "corvane ended (status $status) while waiting for $what"
    fi
    ((SECONDS < end)) || fail "no $what after ${limit}s"
    sleep 0.1
  done
}

# ---- Windows ----

xdo() { timeout 10 xdotool "$@"; }

# The visible windows of the program whose titles match the expression.
program_windows() {
  xdo search --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null || true
}

window_title() { xdo getwindowname "$1" 2>/dev/null || true; }

is_popup() { timeout 10 xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }

# A window the program opened over its main window (not a menu) whose title
# matches the expression; its id on stdout.
dialog_named() {
  local window
  for window in $(program_windows "$1"); do
    if [ "$window" != "$main_window" ] && ! is_popup "$window"; then
      echo "$window"
      return 0
    fi
  done
  return 1
}

no_dialog() { ! dialog_named '.' >/dev/null; }

popup_shown() {
  local window
  for window in $(program_windows '.'); do
    is_popup "$window" && return 0
  done
  return 1
}

# The main window: titled, and not a window over another one.
find_main_window() {
  local window
  for window in $(program_windows 'Corvane'); do
    if ! is_popup "$window" && ! timeout 10 xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null |
      grep -q 'window id'; then
      main_window=$window
      return 0
    fi
  done
  return 1
}

main_title_matches() { window_title "$main_window" | grep -Eq "$1"; }

main_geometry() {
  local info
  info=$(timeout 10 xwininfo -id "$main_window")
  win_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  win_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  win_w=$(sed -n 's/.*Width: *//p' <<<"$info")
  win_h=$(sed -n 's/.*Height: *//p' <<<"$info")
}

activate_main_window() {
  xdo windowactivate --sync "$main_window" >/dev/null 2>&1 ||
    fail "the main window cannot be activated"
}

# Waits for the named dialog, then closes it with Escape (its Cancel).
close_dialog() {
  local title=$1
  wait_until 20 "window \"$title\"" dialog_named "^$title\$" >/dev/null
  xdo key Escape
  wait_until 10 "closing of \"$title\"" no_dialog
}

# A menu of the menu bar by its mnemonic, then one of its items.
menu_command() {
  activate_main_window
  xdo key "alt+$1"
  wait_until 10 "menu alt+$1" popup_shown
  xdo key "$2"
}

# Right-clicks at x, y (root coordinates), then walks the menu by keys.
context_command() {
  local x=$1 y=$2
  shift 2
  xdo mousemove "$x" "$y" click 3
  wait_until 10 "context menu at $x,$y" popup_shown
  xdo key "$@"
}

# ---- The main window's picture ----
# Dumps are of the main window alone (a window just mapped may still be
# black on a dump of the whole screen); places on them are relative to the
# window, and become screen places by adding its corner.

shot_count=0
shot=""

# Dumps the main window into a new file, named in $shot; the dump before
# goes unless it is kept ($1 = keep).
take_shot() {
  if [ -n "$shot" ] && [ "${1:-}" != keep ] && [ "$shot" != "$kept_shot" ]; then
    rm -f "$shot"
  fi
  shot_count=$((shot_count + 1))
  shot=$work/shot-$BASHPID-$shot_count.xwd
  timeout 10 xwd -id "$main_window" -silent -out "$shot" || fail "cannot dump the main window"
}
kept_shot=""

# find_icon NAME SIZE X0 Y0 X1 Y1: where the icon shows on the last dump,
# within that part of the window: "X Y SCORE" lines on the screen, top to
# bottom.
find_icon() {
  { timeout 20 "$screen_tool" find "$shot" "$icons/$1.xpm" "$2" "$3" "$4" "$5" "$6" || true; } |
    awk -v dx="$win_x" -v dy="$win_y" '{ print $1 + dx, $2 + dy, $3 }'
}

# The layer list is in the left half. Unselected layers show the
# visible-layer picture exactly; the selected one is tinted.
layer_rows() {
  take_shot
  find_icon layer-visible 16 0 0 $((win_w / 2)) "$win_h"
}

layer_list_shown() {
  take_shot
  root_row=$(find_icon layers 16 0 0 $((win_w / 2)) "$win_h" | head -n 1)
  [ -n "$root_row" ]
}

layer_count_is() { [ "$(layer_rows | wc -l)" -eq "$1" ]; }

# A part of the map view, away from the layer list and the bars.
map_area() { echo "$((win_w / 2 - 120)) $((win_h / 3)) $((win_w - 20)) $((win_h - 60))"; }
map_point_x() { echo $((win_x + win_w * 2 / 3)); }
map_point_y() { echo $((win_y + win_h * 3 / 5)); }

same_map() {
  # shellcheck disable=SC2046
  timeout 20 "$screen_tool" same "$1" "$2" $(map_area)
}

# The map has settled when two dumps a moment apart show the same map; the
# second is kept in $kept_shot, to compare later dumps with.
map_settled() {
  local previous=$shot
  sleep 0.3
  take_shot keep
  if [ -n "$previous" ] && same_map "$previous" "$shot"; then
    rm -f "$previous" "$kept_shot"
    kept_shot=$shot
    return 0
  fi
  rm -f "$previous"
  return 1
}

wait_map_settled() {
  shot=""
  wait_until 20 "a settled map" map_settled
}

map_changed() {
  take_shot
  ! same_map "$kept_shot" "$shot"
}

# The centre of a tool button, found by its picture on the toolbars (the
# top quarter of the window); empty when it is not there.
tool_button() {
  take_shot
  find_icon "$1" 15 0 0 "$win_w" $((win_h / 4)) | sort -n -k3 | head -n 1 | cut -d' ' -f1,2
}

# Clicks a tool button, then leaves it before its tooltip shows.
click_tool() {
  local button
  button=$(tool_button "$1")
  [ -n "$button" ] || fail "no button $1 on the toolbars"
  xdo mousemove "${button% *}" "${button#* }" click 1 mousemove "$(map_point_x)" "$(map_point_y)"
  echo "$button"
}

# ---- The environment ----

start_x() {
  for tool in Xvfb openbox xdotool xwd xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
  done
  # The server picks a free display and tells its number.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_until 20 "X server" test -s "$work/display"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  say "X server on display $DISPLAY"

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_until 20 "window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# The program sees a home of its own: the user's settings stay untouched.
prepare_home() {
  mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/map"
  chmod 700 "$work/runtime"
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  # The plain X platform: no desktop's theme, no settings from the
  # environment that change the look or the buttons' order, and no session
  # bus (neither the user's nor one started on demand, whose failed start
  # also leaves memory behind in the bus library).
  export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
  unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
    XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
  # English, whatever the user's language: windows are known by their
  # English titles. The texts stay UTF-8, as the sample map's names are.
  export LC_ALL=C.UTF-8
  unset LANGUAGE
  # A copy of the sample map, so that a wrong answer to a prompt cannot
  # write over the one in the sources.
  cp "$source_dir/samples/sample-map.xml" "$work/map/sample-map.xml"
  ln -s "$source_dir/samples/data" "$work/map/data"
}

# ---- The steps ----

open_sample_map() {
  (cd "$work/map" && exec "$corvane" sample-map.xml) >"$work/corvane.log" 2>&1 &
  app_pid=$!
  wait_until 40 "main window" find_main_window
  main_geometry
  wait_until 20 "layer list" layer_list_shown
  local layers
  layers=$(layer_rows | wc -l)
  ((layers >= 3)) || fail "the layer list shows $layers layers of the sample map's four"
  main_title_matches '^sample-map\.xml - Corvane$' ||
    fail "the main window is titled \"$(window_title "$main_window")\", not after the document"
  say "1. opened the sample map: main window \"$(window_title "$main_window")\""
}

add_data() {
  local before
  before=$(layer_rows | wc -l)
  menu_command f d
  local dialog
  wait_until 20 "file dialog of Add Data" dialog_named '.' >/dev/null
  dialog=$(window_title "$(dialog_named '.')")
  # The file name field has the focus; a typed path is the answer.
  xdo type --delay 5 "$data_file"
  xdo key Return
  wait_until 20 "closing of the file dialog" no_dialog
  wait_until 20 "new layer in the layer list" layer_count_is $((before + 1))
  main_title_matches '^sample-map\.xml\* - Corvane$' ||
    fail "after Add Data the main window is titled \"$(window_title "$main_window")\", not as modified"
  say "2. added $(basename "$data_file") through the dialog \"$dialog\": the layer list grew, title \"$(window_title "$main_window")\""
}

# drag X0 Y0 X1 Y1: the left button held from one place to the other, in
# steps, as a hand moves.
drag() {
  local step
  xdo mousemove "$1" "$2" mousedown 1
  for step in 1 2 3 4 5 6; do
    xdo mousemove $(($1 + ($3 - $1) * step / 6)) $(($2 + ($4 - $2) * step / 6))
    sleep 0.05
  done
  xdo mouseup 1
}

zoom_and_pan() {
  local x y button
  x=$(map_point_x)
  y=$(map_point_y)
  wait_map_settled
  xdo mousemove "$x" "$y"
  xdo click --repeat 3 --delay 80 4
  wait_until 20 "map zoomed by the wheel" map_changed
  say "3. zoomed with the mouse wheel at $x,$y"

  button=$(click_tool zoomin)
  wait_map_settled
  xdo click 1
  wait_until 20 "map zoomed by a click of the Zoom In tool" map_changed
  say "3. zoomed in with a plain click of the Zoom In tool (its button at $button)"
  wait_map_settled
  drag $((x - 60)) $((y - 40)) $((x + 60)) $((y + 40))
  wait_until 20 "map zoomed by the Zoom In tool's rectangle" map_changed
  say "3. zoomed in by dragging a rectangle with the Zoom In tool"

  button=$(click_tool pan)
  wait_map_settled
  drag "$x" "$y" $((x - 120)) $((y - 60))
  wait_until 20 "map panned by dragging" map_changed
  say "3. panned by dragging with the Pan tool (its button at $button)"
}

open_every_dialog() {
  # The rows of the layer list: the root, then the first layer (the
  # legend of a layer sits one row under it, one indentation further).
  wait_until 20 "layer list" layer_list_shown
  local root_x=${root_row%% *} root_y
  root_y=$(cut -d' ' -f2 <<<"$root_row")
  local first
  first=$(layer_rows | head -n 1)
  [ -n "$first" ] || fail "no layer in the layer list"
  local layer_x=${first%% *} layer_y
  layer_y=$(cut -d' ' -f2 <<<"$first")
  local text_dx=30 # from an item's picture to its text

  # Feature layer menu: Open Attributes Table, Up, Down, Remove, Properties.
  context_command $((layer_x + text_dx)) "$layer_y" Down Down Down Down Down Return
  close_dialog "Layer Properties"
  say "4. Layer Properties opened from the layer's menu and closed"

  context_command $((root_x + text_dx)) "$root_y" Down Return
  close_dialog "Map Properties"
  say "4. Map Properties opened from the root's menu and closed"

  context_command $((layer_x + text_dx)) "$layer_y" Down Return
  close_dialog "Attributes Table"
  say "4. the attribute table opened from the layer's menu and closed"

  xdo mousemove $((2 * layer_x - root_x)) $((layer_y + 20)) click 1
  close_dialog "Symbol Property Editor"
  say "4. the symbol editor opened from a legend swatch and closed"

  menu_command h a
  close_dialog "About Corvane"
  say "4. About opened from the Help menu and closed"

  menu_command f v
  close_dialog "Print Preview"
  program_alive || fail "corvane ended after Print Preview"
  say "4. Print Preview opened from the File menu and closed"
}

prompt_shown() { dialog_named '^Corvane$' >/dev/null; }

new_with_change_pending() {
  local layers
  layers=$(layer_rows | wc -l)
  activate_main_window
  xdo key ctrl+n
  wait_until 20 "prompt to save changes on New" prompt_shown
  xdo key Escape
  wait_until 10 "closing of the prompt" no_dialog
  main_title_matches '^sample-map\.xml\* - Corvane$' ||
    fail "after Cancel the main window is titled \"$(window_title "$main_window")\""
  wait_until 10 "the layers kept after Cancel" layer_count_is "$layers"
  say "5. New asked to save changes; Cancel kept the map (\"$(window_title "$main_window")\")"
}

exit_discarding_changes() {
  activate_main_window
  xdo key ctrl+q
  wait_until 20 "prompt to save changes on Exit" prompt_shown
  # Save has the focus; Discard is the next button.
  xdo key Tab space
  local end=$((SECONDS + 30)) status=0
  while program_alive; do
    ((SECONDS < end && SECONDS < deadline)) || fail "corvane still runs 30s after Discard"
    sleep 0.1
  done
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "corvane ended with status $status"
  cmp -s "$source_dir/samples/sample-map.xml" "$work/map/sample-map.xml" ||
    fail "the map document changed although its changes were discarded"
  say "6. Exit asked to save changes; Discard ended corvane with status 0, the document untouched"
}

# Pictures of an earlier failure would tell of this walk.
rm -f "$out_dir"/walk-failure*.png
prepare_home
start_x
open_sample_map
add_data
zoom_and_pan
open_every_dialog
new_with_change_pending
exit_discarding_changes
say "done in ${SECONDS}s"
