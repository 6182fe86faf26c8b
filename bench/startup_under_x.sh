#!/usr/bin/env bash
# The start-up benchmark on a real X server (Xvfb) under a window manager
# (openbox), as a desktop starts the program, rather than offscreen.
# Usage: startup_under_x.sh STARTUP_BENCH [BENCHMARK_OPTION...]
set -euo pipefail
bench=$1
shift

source "$(dirname "$0")/../tests/support/x_server.sh"
require_tools "xvfb xdotool openbox" Xvfb xdotool openbox
work=$(mktemp -d)
trap 'stop_x_server; rm -rf "$work"' EXIT

start_x_server "$work" 1366x768 || exit 1
start_window_manager "$work" || exit 1

"$bench" --platform=xcb "$@"
