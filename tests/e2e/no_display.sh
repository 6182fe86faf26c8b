#!/bin/bash
# Started where no window can be shown (a terminal without a desktop, a
# display that is gone, a platform Qt does not have), the program says so in
# Czech and ends with status 1, rather than being aborted by Qt (a core dump
# and Qt's English advice to reinstall it), and writes nothing.
# Usage: no_display.sh PROGRAM
set -u
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name|environment the program is started with
cases="no display|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
a display that is gone|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4242
a platform Qt does not have|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=zorvely-no-such-platform"

while IFS='|' read -r name environment; do
  run=$work/run
  rm -rf "$run"
  mkdir -p -m 700 "$run" "$run/home"
  # shellcheck disable=SC2086 # the environment's words are env's arguments
  (cd "$run" && ulimit -c 0 && exec env $environment HOME="$run/home" XDG_RUNTIME_DIR="$run/home" \
    "$program") >"$work/stdout" 2>"$work/stderr" </dev/null
  status=$?
  problem=""
  [ "$status" -eq 1 ] || problem="ended with status $status, not 1"
  grep -q '^zorvely: Okno programu nelze otevřít' "$work/stderr" ||
    problem="$problem; said no Czech word of why"
  leftovers=$(cd "$run" && find . -mindepth 1 ! -path './home' ! -path './home/*')
  [ -z "$leftovers" ] || problem="$problem; left $leftovers"
  if [ -n "$problem" ]; then
    echo "FAIL: $name: ${problem#; }"
    cat "$work/stdout" "$work/stderr"
    failures=$((failures + 1))
  fi
done <<<"$cases"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
