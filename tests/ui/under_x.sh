#!/usr/bin/env bash
# Runs window tests in a real X server (Xvfb), where the desktop has a
# selection that the middle mouse button pastes and Qt's print dialog
# proposes a PDF's name.
# Usage: under_x.sh UI_TESTS GTEST_FILTER
set -euo pipefail
tests=$1 filter=$2

source "$(dirname "$0")/../support/x_server.sh"
require_tools xvfb Xvfb
work=$(mktemp -d)
trap 'stop_x_server; rm -rf "$work"' EXIT

start_x_server "$work" 1366x768 || exit 1

QT_QPA_PLATFORM=xcb "$tests" --gtest_filter="$filter"
