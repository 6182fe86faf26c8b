# Sourced by the tests that need a real X server.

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
