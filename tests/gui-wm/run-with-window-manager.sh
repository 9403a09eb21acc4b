#!/usr/bin/env bash
# Runs a window test on a real X server (Xvfb) under a real window manager
# (openbox), where activation and keyboard focus behave as on a desktop:
# the offscreen platform of the other window tests has no window manager.
# With --bare the X server has no window manager at all: nothing but the
# program itself moves the input focus.
set -euo pipefail
window_manager=openbox
if [[ "${1:-}" == --bare ]]; then
  window_manager=
  shift
fi
test_program="$1"
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  wm=
  if [[ -n "$1" ]]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  fi
  status=0
  QT_QPA_PLATFORM=xcb "$0" || status=$?
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null
  exit "$status"' "$test_program" "$window_manager"
