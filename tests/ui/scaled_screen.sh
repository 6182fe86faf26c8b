#!/usr/bin/env bash
# Runs the window tests that need a real screen at a desktop scale: an X
# server (Xvfb) of the given size in device pixels, the desktop's text scale
# set as X desktops set it (Xft.dpi: 96 is 100 %, 120 is 125 %, 144 is
# 150 %), and a window manager (openbox) that puts a frame with a title bar
# around each window.
# Usage: scaled_screen.sh UI_TESTS WIDTHxHEIGHT DPI
set -euo pipefail
tests=$1 size=$2 dpi=$3

source "$(dirname "$0")/../support/x_server.sh"
require_tools "xvfb x11-utils xdotool openbox" Xvfb xprop xdotool openbox
work=$(mktemp -d)
trap 'stop_x_server; rm -rf "$work"' EXIT

# -noreset keeps the resources set below when their client leaves.
start_x_server "$work" "$size" -noreset || exit 1
export XDG_CONFIG_HOME="$work/config"

xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"

start_window_manager "$work" || exit 1

QT_QPA_PLATFORM=xcb ZORVELY_SCREEN="$size" ZORVELY_DPI="$dpi" \
  "$tests" --gtest_also_run_disabled_tests --gtest_filter='ScaledScreen.*'
