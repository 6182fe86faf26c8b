# Sourced by the tests that need a real X server.

xvfb_pid=""
wm_pid=""

# require_tools "PACKAGE..." TOOL...: ends the script where a tool is
# missing, naming the Debian packages that bring them.
require_tools() {
  local packages=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install $packages)"; exit 1; }
  done
}

# stop_x_server: ends the window manager and the X server started here, if
# they were; for the script's exit trap.
stop_x_server() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# start_x_server WORK SIZE [XVFB_OPTION...]: starts Xvfb with one screen of
# SIZE (WIDTHxHEIGHT) on a free display, which Xvfb picks itself and writes
# to fd 3; logs into WORK, exports DISPLAY and sets xvfb_pid.
start_x_server() {
  local work=$1 size=$2
  shift 2
  Xvfb -displayfd 3 "$@" -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

# start_window_manager WORK: starts openbox on that X server and waits until
# it manages windows (it names the current desktop then); sets wm_pid.
start_window_manager() {
  local work=$1
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do
    xdotool get_desktop >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "openbox did not start"
  cat "$work/openbox.log"
  return 1
}
