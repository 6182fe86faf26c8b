#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb), with a window manager
# (openbox) when one is installed, and drives it from the keyboard as a user
# does: saves a screenshot of the main window, enters two competitors with a
# name, Tab, a surname and Enter, shows "Tisk" and saves a screenshot of the
# preview, leaves it with Tab, Tab and Enter on "Zpět", opens novy.dat by
# typing its name, which the completion list shows too, and Enter, and ends
# the program with Alt+K ("Konec" on the menu bar), which must reach the
# main window, then Enter on "Opravdu konec?". The program must exit with 0,
# having laid each window out once, at start-up, and never again. It runs in
# the C locale, as on a machine where no language was chosen; the window
# titles must reach X with their Czech letters all the same. Started as a
# desktop launcher starts it, with a start-up notice's id, its window must
# end the notice, or the launcher would show it starting for half a minute.
# It keeps no settings of its own.
# Usage: start_and_quit.sh PROGRAM SCREENSHOT_TOOL SCREENSHOT.png PREVIEW.png
set -euo pipefail
program=$1 screenshot=$2 picture=$3 preview=$4

source "$(dirname "$0")/../support/x_server.sh"
require_tools "xvfb xdotool x11-utils" Xvfb xdotool xprop xev
work=$(mktemp -d)
app_pid=""
xev_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null || true
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$work" 1280x1024 || exit 1
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"  # Qt's and openbox's settings stay out of the user's
fail() {
  echo "$1"
  [ -f "$work/program.err" ] && cat "$work/program.err"
  "$screenshot" "${picture%.png}-failure.png" || true
  exit 1
}

# Repeats a condition ($2...) every 0.1 s until it holds or $1 seconds pass.
until_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Prints the ids of the visible windows whose title matches $1; fails when
# there are none. A window that closes while xdotool walks the window tree
# kills it with an X error (BadWindow); the search is then made again.
search() {
  local ids
  for _ in $(seq 20); do
    if ids=$(xdotool search --onlyvisible --name "$1" 2>"$work/search.err"); then
      printf '%s\n' "$ids"
      return 0
    fi
    grep -q 'X Error' "$work/search.err" || return 1
  done
  cat "$work/search.err" >&2
  return 2
}

# Waits up to $2 seconds (10) for a visible window whose title matches $1
# and prints its id.
window() {
  local ids deadline=$((SECONDS + ${2:-10}))
  until ids=$(search "$1"); do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
  head -n1 <<<"$ids"
}

# Whether no visible window's title matches $1; a search that kept failing
# does not say so.
no_window_now() {
  local r=0
  search "$1" >/dev/null || r=$?
  [ "$r" -eq 1 ]
}

# Waits up to 10 seconds until no visible window's title matches $1.
no_window() {
  until_within 10 no_window_now "$1"
}

size_of() {
  stat -c %s "$1" 2>/dev/null || echo none
}

size_is() {
  [ "$(size_of "$1")" = "$2" ]
}

wm_ready() {
  xdotool get_desktop >/dev/null 2>&1
}

if command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # openbox manages windows once it names the current desktop; on a busy
  # machine its start may take seconds
  if ! until_within 30 wm_ready; then
    kill -0 "$wm_pid" 2>/dev/null && echo "openbox runs, but names no desktop"
    cat "$work/openbox.log"
    fail "openbox did not start"
  fi
  echo "window manager: openbox"
fi

# The start-up notice's messages go to the root window, to whoever listens
# for its property changes (as a launcher does); xev listens once it reports
# a change made here.
xev -root -event property >"$work/xev.log" 2>&1 &
xev_pid=$!
xev_hears() {
  xprop -root -f _ZORVELY_E2E 8s -set _ZORVELY_E2E x
  grep -q '_ZORVELY_E2E' "$work/xev.log"
}
until_within 10 xev_hears || fail "xev does not hear the root window"

# Started in an empty folder: nothing it might write lands in the tree.
unset QT_MESSAGE_PATTERN
(cd "$work" && LANG=C LC_ALL=C QT_LOGGING_RULES="zorvely.layout.debug=true" \
  DESKTOP_STARTUP_ID="zorvely-e2e-$$" exec "$program" 2>"$work/program.err") &
app_pid=$!

main=$(window '^Zorvely$' 20) || fail "the main window did not appear"
notice_ended() {
  grep -q '_NET_STARTUP_INFO_BEGIN' "$work/xev.log"
}
until_within 10 notice_ended || fail "the main window did not end the start-up notice"
sleep 0.5  # let it paint before the picture is taken
"$screenshot" "$picture"
echo "screenshot: $picture"

xdotool windowfocus --sync "$main"
xdotool key alt+s Return  # "Nový", the first item of "Soubor"
until_within 10 size_is "$work/novy.dat" 0 || fail "Nový did not make novy.dat"
# The first name's field has the focus; no field is cleared after a command.
xdotool type --delay 20 'Jan'
xdotool key Tab
xdotool type --delay 20 'Novak'
xdotool key Return
until_within 10 size_is "$work/novy.dat" 48 || fail "Enter in the surname did not enter a competitor"
xdotool key shift+Tab ctrl+a
xdotool type --delay 20 'Bartolomej-Kristian'
xdotool key Tab ctrl+a
xdotool type --delay 20 'Stastnohorsky-Vondra'
xdotool key KP_Enter
until_within 10 size_is "$work/novy.dat" 96 ||
  fail "Enter in the fields did not enter two competitors (novy.dat: $(size_of "$work/novy.dat") bytes)"

xdotool key alt+s Down Down Down Return  # "Tisk"
tisk=$(window '^Tisk$') || fail "the preview did not appear"
sleep 0.5
"$screenshot" "$preview"
echo "screenshot: $preview"
xdotool windowfocus --sync "$tisk"
xdotool key Tab Tab Return  # from the text to "Tisk", to "Zpět", and Enter
no_window '^Tisk$' || fail "Tab, Tab and Enter did not leave the preview"

xdotool windowfocus --sync "$main"
xdotool key alt+s Down Return  # "Otevřít"
question=$(window '^Potvrzen') || fail "the save prompt did not appear"
# Window managers and tools without _NET_WM_NAME read the title from WM_NAME
# (xdotool's search among them), in the encoding its type names.
wm_name=$(LC_ALL=C.UTF-8 xprop -id "$question" -notype WM_NAME)
[ "$wm_name" = 'WM_NAME = "Potvrzení"' ] || fail "the box's title reaches X as $wm_name"
xdotool windowfocus --sync "$question"
sleep 0.5  # read first: a box takes no key typed on without a pause
xdotool key n  # "Ne"
dialog=$(window 'Otev') || fail "the open dialog did not appear"
xdotool windowfocus --sync "$dialog"
sleep 1  # the dialog reads its folder
xdotool type --delay 100 'novy.dat'
sleep 1  # the completion list shows novy.dat under the typed name
"$screenshot" "$work/completion.png"
xdotool key Return
no_window 'Otev' || fail "the open dialog did not close"
sleep 0.5  # a failure to open would show its message box
if search '^zorvely$' >/dev/null; then
  cp "$work/completion.png" "${picture%.png}-completion.png"
  fail "the open dialog did not open novy.dat"
fi

xdotool key alt+k
question=$(window '^Potvrzení$') || fail "Alt+K did not reach the main window after the open dialog"
xdotool windowfocus --sync "$question"
sleep 0.5
xdotool key Return

status=0
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
wait "$app_pid" || status=$?
app_pid=""
echo "exit status: $status"
[ "$status" -eq 0 ] || fail "the program ended with $status"
for form in Tuvod Tjmena; do
  layouts=$(grep -c "^zorvely.layout: $form:" "$work/program.err" || true)
  [ "$layouts" -eq 1 ] || fail "$form was laid out $layouts times, not once"
done
# The program keeps no settings of its own: the configuration folder holds
# Qt's file dialogs' QtProject.conf, shared by every Qt program, and
# openbox's, nothing else.
kept=$(find "$XDG_CONFIG_HOME" -type f ! -path "$XDG_CONFIG_HOME/openbox/*" ! -name QtProject.conf \
  2>/dev/null || true)
[ -z "$kept" ] || fail "the program kept settings of its own: $kept"
