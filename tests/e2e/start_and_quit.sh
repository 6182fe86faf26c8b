#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb), waits for its window,
# saves a screenshot, and ends it the way a user does: Alt+K ("Konec" on the
# menu bar), then Enter on "Opravdu konec?" (Ano is the default). The program
# must exit with 0.
# Usage: start_and_quit.sh PROGRAM SCREENSHOT_TOOL SCREENSHOT.png
set -euo pipefail
program=$1 screenshot=$2 picture=$3

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xdotool)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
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
export XDG_CONFIG_HOME="$work/config"  # Qt's settings stay out of the user's

# Started in an empty folder: nothing it might write lands in the tree.
(cd "$work" && exec "$program") &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zorvely$' | head -n1) || {
  echo "the main window did not appear"
  exit 1
}
sleep 0.5  # let it paint before the picture is taken
"$screenshot" "$picture"
echo "screenshot: $picture"

xdotool windowfocus --sync "$window"
xdotool key alt+k
question=$(timeout 10 xdotool search --sync --onlyvisible --name '^Potvrzení$' | head -n1) || {
  echo "the exit confirmation did not appear"
  exit 1
}
xdotool windowfocus --sync "$question"
xdotool key Return

status=0
timeout 10 tail --pid="$app_pid" -f /dev/null || { echo "the program did not end"; exit 1; }
wait "$app_pid" || status=$?
app_pid=""
echo "exit status: $status"
[ "$status" -eq 0 ]
