#!/bin/sh
# The program started as a user starts it ignores SIGXFSZ, so that a file
# grown past `ulimit -f` is reported as "Soubor je příliš velký" (the race
# list's tests show that) instead of ending the program and the organiser's
# work with it. Offscreen: no window is needed to read the signal mask.
# Usage: file_size_limit.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$program" >/dev/null 2>&1 &
pid=$!
# Ignored signals as a hex mask; SIGXFSZ is signal 25, bit 24.
for _ in $(seq 50); do
  mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$mask" ] && [ $(((0x$mask >> 24) & 1)) -eq 1 ] && { echo "ok"; exit 0; }
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended"; exit 1; }
  sleep 0.1
done
echo "FAIL: SIGXFSZ is not ignored (SigIgn: ${mask:-none})"
exit 1
