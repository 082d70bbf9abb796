#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one command on a Wayland compositor of its own:
#   scripts/with-weston.sh [--screen WxH] COMMAND [ARG...]
# Starts weston on its headless back end (a memory surface, no display, no
# input devices; pixman renders, so screenshots work) with the desktop shell,
# waits until a client can connect, runs COMMAND with WAYLAND_DISPLAY set and
# QT_QPA_PLATFORM=wayland, and stops weston afterwards, whatever happens. HOME
# and the XDG folders point into a temporary folder; the compositor's socket
# lives in a private XDG_RUNTIME_DIR. Exits with COMMAND's status; 77 when
# weston or Qt's Wayland platform plugin (qt6-wayland) is not installed (ctest
# counts that as skipped).
#
# The shell runs without a panel, so that the whole output is the area a
# maximised window takes (a Wayland client cannot learn of a panel's share),
# without the on-screen keyboard, screen lock and animations. weston 10 runs as
# root with no option on this back end, and reads nothing from standard input.
set -uo pipefail
screen=1920x1080
if [[ ${1:-} == --screen ]]; then
  screen=$2
  shift 2
fi
if [[ $# -eq 0 || ! $screen =~ ^([0-9]+)x([0-9]+)$ ]]; then
  echo "usage: $0 [--screen WxH] COMMAND [ARG...]" >&2
  exit 2
fi
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}
command -v weston >/dev/null || { echo "with-weston: weston is not installed" >&2; exit 77; }
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null)
[[ -n $plugins ]] || plugins=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/qt6/plugins
compgen -G "$plugins/platforms/libqwayland-*.so" >/dev/null ||
  { echo "with-weston: Qt's Wayland platform plugin (qt6-wayland) is not installed" >&2; exit 77; }

tmp=$(mktemp -d)
weston_pid=
command_pid=
cleanup() {
  [[ -n $command_pid ]] && kill "$command_pid" 2>/dev/null
  if [[ -n $weston_pid ]]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "with-weston: $1" >&2
  [[ -s $tmp/weston.log ]] && { echo "--- weston's log" >&2; cat "$tmp/weston.log" >&2; }
  exit 1
}

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
  XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Clients started here talk to this compositor only.
unset DISPLAY WAYLAND_SOCKET

cat >"$tmp/weston.ini" <<'EOF'
[core]
idle-time=0
require-input=false

[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
EOF

# weston gets SIGTERM should this script be killed outright, with no chance
# to clean up.
deathsig=()
command -v setpriv >/dev/null && deathsig=(setpriv --pdeathsig TERM --)
socket=wayland-velmora
"${deathsig[@]}" weston --backend=headless-backend.so --use-pixman --width="$width" --height="$height" \
  --socket="$socket" --config="$tmp/weston.ini" --log="$tmp/weston.log" </dev/null >/dev/null 2>&1 &
weston_pid=$!

# The socket appears once the compositor listens; weston-info (shipped with
# weston) then proves that a client gets its globals.
ready=0
for _ in $(seq 200); do
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  if [[ -S $XDG_RUNTIME_DIR/$socket ]]; then
    if ! command -v weston-info >/dev/null ||
      WAYLAND_DISPLAY=$socket timeout 5 weston-info 2>/dev/null | grep -q xdg_wm_base; then
      ready=1
      break
    fi
  fi
  sleep 0.05
done
[[ $ready == 1 ]] || fail "weston did not take clients"

# The headless back end has no seat (no keyboard, no pointer). Qt 6.4's
# Wayland text input then dereferences the missing seat when it paints a line
# edit's cursor, and the client crashes at its first prompt: without a seat,
# use Qt's compose input context instead (as a desktop with an input method
# in QT_IM_MODULE does). The clipboard needs a seat too and stays empty.
if [[ -z ${QT_IM_MODULE:-} ]] &&
  ! WAYLAND_DISPLAY=$socket timeout 5 weston-info 2>/dev/null | grep -q "'wl_seat'"; then
  export QT_IM_MODULE=compose
fi

# In the background, so that a signal to this script stops the command and
# weston at once (bash runs traps only after a foreground command ends); its
# standard input stays this script's.
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
