#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb), with a window manager
# (openbox) when one is installed, and drives it from the keyboard as a user
# does: saves a screenshot of the main window, enters two competitors with a
# name, Tab, a surname and Enter, shows "Tisk" and saves a screenshot of the
# preview, leaves it with Tab, Tab and Enter on "Zpět", opens novy.dat by
# typing its name, which the completion list shows too, and Enter, and ends
# the program with Alt+K ("Konec" on the menu bar), which must reach the
# main window, then Enter on "Opravdu konec?". The program must exit with 0.
# Usage: start_and_quit.sh PROGRAM SCREENSHOT_TOOL SCREENSHOT.png PREVIEW.png
set -euo pipefail
program=$1 screenshot=$2 picture=$3 preview=$4

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xdotool)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"  # Qt's and openbox's settings stay out of the user's
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
  echo "window manager: openbox"
fi

# Started in an empty folder: nothing it might write lands in the tree.
(cd "$work" && exec "$program") &
app_pid=$!

# Waits up to $2 seconds (10 unless given) for a visible window whose title
# matches $1 and prints its id. It polls rather than using --sync: a search
# dies of an X error (BadWindow) when a window vanishes while it walks the
# windows, as happens while a dialog opens.
window() {
  local id
  for _ in $(seq $((${2:-10} * 5))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}
fail() {
  echo "$1"
  "$screenshot" "${picture%.png}-failure.png" || true
  exit 1
}

main=$(window '^Zorvely$' 20) || fail "the main window did not appear"
sleep 0.5  # let it paint before the picture is taken
"$screenshot" "$picture"
echo "screenshot: $picture"

xdotool windowfocus --sync "$main"
xdotool key alt+s Return  # "Nový", the first item of "Soubor"
sleep 0.3
# The first name's field has the focus; no field is cleared after a command.
xdotool type --delay 20 'Jan'
xdotool key Tab
xdotool type --delay 20 'Novak'
xdotool key Return
sleep 0.3
xdotool key shift+Tab ctrl+a
xdotool type --delay 20 'Bartolomej-Kristian'
xdotool key Tab ctrl+a
xdotool type --delay 20 'Stastnohorsky-Vondra'
xdotool key KP_Enter
sleep 0.5
size=$(stat -c %s "$work/novy.dat" 2>/dev/null || echo none)
[ "$size" = 96 ] || fail "Enter in the fields did not enter two competitors (novy.dat: $size bytes)"

xdotool key alt+s Down Down Down Return  # "Tisk"
tisk=$(window '^Tisk$') || fail "the preview did not appear"
sleep 0.5
"$screenshot" "$preview"
echo "screenshot: $preview"
xdotool windowfocus --sync "$tisk"
xdotool key Tab Tab Return  # from the text to "Tisk", to "Zpět", and Enter
sleep 0.5
if xdotool search --onlyvisible --name '^Tisk$' >/dev/null; then
  fail "Tab, Tab and Enter did not leave the preview"
fi

xdotool windowfocus --sync "$main"
xdotool key alt+s Down Return  # "Otevřít"
question=$(window '^Potvrzení$') || fail "the save prompt did not appear"
xdotool windowfocus --sync "$question"
xdotool key n  # "Ne"
dialog=$(window 'Otev') || fail "the open dialog did not appear"
xdotool windowfocus --sync "$dialog"
sleep 1  # the dialog reads its folder
xdotool type --delay 100 'novy.dat'
sleep 1  # the completion list shows novy.dat under the typed name
"$screenshot" "$work/completion.png"
xdotool key Return
sleep 0.5
if xdotool search --onlyvisible --name '^zorvely$' >/dev/null; then
  cp "$work/completion.png" "${picture%.png}-completion.png"
  fail "the open dialog did not open novy.dat"
fi

xdotool key alt+k
question=$(window '^Potvrzení$') || fail "Alt+K did not reach the main window after the open dialog"
xdotool windowfocus --sync "$question"
xdotool key Return

status=0
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
wait "$app_pid" || status=$?
app_pid=""
echo "exit status: $status"
[ "$status" -eq 0 ]
