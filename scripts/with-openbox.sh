#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one command on a display of its own with a real window manager:
#   scripts/with-openbox.sh [--screen WxHxD] COMMAND [ARG...]
# Starts Xvfb on a free display number, then openbox, waits until openbox
# manages the screen, runs COMMAND with DISPLAY set and QT_QPA_PLATFORM=xcb,
# and stops both afterwards, whatever happens. HOME and the XDG folders point
# into a temporary folder. Exits with COMMAND's status; 77 when Xvfb or
# openbox is not installed (ctest counts that as skipped).
set -uo pipefail
screen=1920x1080x24
if [[ ${1:-} == --screen ]]; then
  screen=$2
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: $0 [--screen WxHxD] COMMAND [ARG...]" >&2
  exit 2
fi
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "with-openbox: $tool is not installed" >&2; exit 77; }
done

tmp=$(mktemp -d)
xvfb_pid=
openbox_pid=
cleanup() {
  [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "with-openbox: $1" >&2
  for log in "$tmp"/*.log; do
    [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Xvfb picks a free display number itself and writes it to fd 5: no race with
# other displays started at the same time.
Xvfb -screen 0 "$screen" -nolisten tcp -displayfd 5 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [[ -s $tmp/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start"
  sleep 0.05
done
[[ -s $tmp/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
  XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
openbox_pid=$!
# openbox manages the screen once it has set the root's check window.
managed=0
for _ in $(seq 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    managed=1
    break
  fi
  kill -0 "$openbox_pid" 2>/dev/null || fail "openbox ended at start"
  sleep 0.05
done
[[ $managed == 1 ]] || fail "openbox did not take the screen"

QT_QPA_PLATFORM=xcb "$@"
