#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and memory of velmora against the bare Qt window, on an Xvfb
# server of its own with openbox as the window manager, as on a desktop. Both
# programs are launched the same way, alternating, RUNS times each, and timed
# from exec to the first frame they send after their maximised window is
# mapped (frame_shim.so, preloaded, logs each frame). Then velmora is started
# once more and driven through every topic window (velmora-bench-interact):
# each interaction is timed from the input event to the frame that shows its
# effect, and the peak memory after the walk is read again.
#
#   bench/startup.sh BUILD_DIR OUT_FILE
#
# Writes to OUT_FILE one line per measurement:
#   run bare|velmora <startup_us> <hwm_kb>
#   go|back|result FORM <us>, prompt FORM K <us>, fail FORM WHAT (interactions)
#   fail bare|velmora        (a start that did not show its window)
#   allwindows <hwm_kb> <windows opened, of 18>
#   menu schedule|history first|again <first frame us> <last frame us>
#                            (MENU_RUNS programs, 5 unless set)
#   missing velmora          (when the program is not built; VELMORA_BUILT=0
#                             says that its build failed)
set -euo pipefail

build=$1
out=$2
runs=${RUNS:-31}
launch=$build/bench/velmora-bench-launch
bare=$build/bench/velmora-bench-bare
layout=$build/bench/velmora-bench-layout
interact=$build/bench/velmora-bench-interact
shim=$(realpath "$build/bench/frame_shim.so")
velmora=$build/qt/velmora
menu_title="PROGRAMMI DI VELMORA"
bare_title="FINESTRA QT DI CONFRONTO"

: >"$out"
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    if [[ -n $wm_pid ]]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A server of our own, on the first free display, at 96 dpi so that one
# device-independent pixel is one pixel, with openbox managing its windows.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { echo "startup.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "startup.sh: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
frames=$work/frames.log

measure() { # name title program
    local line
    if ! line=$(LD_PRELOAD=$shim VELMORA_FRAME_LOG=$frames "$launch" --frames "$frames" "$2" -- "$3"); then
        echo "fail $1" >>"$out"
        return 0
    fi
    local us=${line#startup_us=}
    us=${us%% *}
    local hwm=${line#*hwm_kb=}
    hwm=${hwm%% *}
    echo "run $1 $us $hwm" >>"$out"
}

have_velmora=1
if [[ ${VELMORA_BUILT:-1} == 0 || ! -x $velmora ]]; then
    have_velmora=0
    echo "missing velmora" >>"$out"
fi

# One unrecorded start of each fills the page cache.
"$launch" "$bare_title" -- "$bare" >/dev/null || true
((have_velmora)) && { "$launch" "$menu_title" -- "$velmora" >/dev/null || true; }

for k in $(seq "$runs"); do
    if ((k % 2)); then
        measure bare "$bare_title" "$bare"
        ((have_velmora)) && measure velmora "$menu_title" "$velmora"
    else
        ((have_velmora)) && measure velmora "$menu_title" "$velmora"
        measure bare "$bare_title" "$bare"
    fi
done

((have_velmora)) || exit 0

# Starts velmora to be driven, kept running, with a fresh frame log; sets
# keeper (the launcher) and pid (the program). False when it did not start.
start_kept() {
    : >"$frames"
    : >"$work/kept"
    LD_PRELOAD=$shim VELMORA_FRAME_LOG=$frames "$launch" --keep "$menu_title" -- "$velmora" >"$work/kept" &
    keeper=$!
    for _ in $(seq 600); do
        [[ -s $work/kept ]] && break
        kill -0 "$keeper" 2>/dev/null || break
        sleep 0.1
    done
    [[ -s $work/kept ]] || return 1
    local line
    line=$(<"$work/kept")
    pid=${line#*pid=}
    pid=${pid%% *}
}

stop_kept() {
    kill "$pid"
    wait "$keeper" || true
}

# Every window opened once, through the menu: "Vai", the prompts answered
# with the window's worked example, "Ritorna"; each step timed.
if ! start_kept; then
    echo "startup.sh: velmora did not start for the walk through its windows" >&2
    exit 0
fi
# The pages start below the window's menu bar: the clicks are moved by as much.
origin=$("$build/bench/velmora-bench-page-offset" 2>/dev/null || echo "0 0")
# shellcheck disable=SC2086
"$layout" | "$interact" "$frames" $origin >"$work/interactions" || echo "startup.sh: the walk stopped early" >&2
cat "$work/interactions" >>"$out"
opened=$(grep -c '^go ' "$work/interactions" || true)
sleep 0.5
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
echo "allwindows $hwm $opened" >>"$out"
stop_kept

# The Strumenti menu's windows, on programs of their own (so that the memory
# above stays that of the topic windows): Form16's result, then each window
# the first time and again. The first time is once per program, so the
# program is started MENU_RUNS times (default 5).
for _ in $(seq "${MENU_RUNS:-5}"); do
    if ! start_kept; then
        echo "startup.sh: velmora did not start for the menu windows" >&2
        continue
    fi
    # shellcheck disable=SC2086
    "$layout" | "$interact" --menus "$frames" $origin | grep -e '^menu ' -e '^fail ' >>"$out" ||
        echo "startup.sh: the menu windows were not timed" >&2
    stop_kept
done
