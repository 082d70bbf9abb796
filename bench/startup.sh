#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and memory of velmora against the bare Qt window, on an Xvfb
# server of its own with openbox as the window manager, as on a desktop. Both
# programs are launched the same way, alternating, RUNS times each, and timed
# from exec to the first frame they send after their maximised window is
# mapped (frame_shim.so, preloaded, logs each frame). Then velmora is started
# again and driven through every topic window (velmora-bench-interact), and
# through every menu action that opens a window: each interaction is timed
# from the input event to the frame that shows its effect, and the shim logs
# every stretch of 4 ms or more that the program's main thread spent away from
# its event loop (input waits that long). Each walk runs WALK_RUNS times (3)
# on programs of their own, with no history and with a history of 100 000
# entries, so that the first of each kind in a run is measured more than once.
# The peak memory after the first walk with no history is read again.
#
#   bench/startup.sh BUILD_DIR OUT_FILE
#
# Writes to OUT_FILE one line per measurement:
#   run bare|velmora <startup_us> <hwm_kb>
#   history none|100k        (the history the lines below ran with)
#   walk|menus               (a program started for the walk or the menus)
#   go|back|result FORM <us>, prompt FORM K <us>, fail FORM WHAT (interactions)
#   menuopen LETTER first|again <us>
#   menu ACTION first|again <first frame us> <last frame us>
#   step <ns> WHAT FORM      (an input sent, as velmora-bench-interact says)
#   block <end ns> <us>      (the main thread away from its event loop)
#   fail bare|velmora        (a start that did not show its window)
#   baredialog first|again <us>  (the bare window's input dialog, key to its
#                             first frame: the floor of any new window)
#   allwindows <hwm_kb> <windows opened, of 18>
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
make_history=$build/bench/velmora-bench-make-history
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
blocks=$work/blocks.log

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

# Starts a program under the shim, kept running, with fresh frame log; sets
# keeper (the launcher) and pid (the program). False when it did not start.
keep_running() { # title program
    : >"$frames"
    : >"$work/kept"
    LD_PRELOAD=$shim VELMORA_FRAME_LOG=$frames VELMORA_BLOCK_LOG=$blocks "$launch" --keep "$1" -- "$2" >"$work/kept" &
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

# The floor of every new window: the bare window's input dialog opened by a
# key, from the key to the dialog's first frame (velmora-bench-interact --bare).
if keep_running "$bare_title" "$bare"; then
    "$interact" --bare "$frames" >>"$out" || echo "startup.sh: the bare dialogs stopped early" >&2
    stop_kept
else
    echo "fail baredialog" >>"$out"
fi

((have_velmora)) || exit 0

# Starts velmora to be driven, with the history given and a fresh data folder;
# as keep_running.
start_kept() { # none|100k
    rm -rf "$XDG_DATA_HOME"
    if [[ $1 == 100k ]]; then
        cp -r "$work/history100k" "$XDG_DATA_HOME"
    else
        mkdir -p "$XDG_DATA_HOME"
    fi
    keep_running "$menu_title" "$velmora"
}

# A history of 100 000 entries, copied into the data folder of each program
# started over it.
mkdir -p "$work/history100k"
"$make_history" "$work/history100k" || echo "startup.sh: the history of 100 000 entries was not made" >&2

# Where each page starts in the window (below the menu bar, centred) and the
# scale it is laid out at on this screen: the clicks are placed by it.
"$build/bench/velmora-bench-page-offset" >"$work/pages" 2>/dev/null || : >"$work/pages"

# Drives a program started with history ($2) with velmora-bench-interact's
# options ($1: "" for the walk, --menus), recording its lines and the main
# thread's busy stretches from the first input on.
drive() { # options history
    if ! start_kept "$2"; then
        echo "startup.sh: velmora did not start for the ${1:-walk}" >&2
        return 1
    fi
    echo "history $2" >>"$out"
    echo "${1:-walk}" | tr -d - >>"$out"
    : >"$blocks"
    # shellcheck disable=SC2086
    cat <("$layout") "$work/pages" | "$interact" $1 "$frames" >"$work/interactions" || echo "startup.sh: the ${1:-walk} stopped early" >&2
    cat "$work/interactions" >>"$out"
    sed 's/^/block /' "$blocks" >>"$out"
}

# Every window opened once, through the menu: "Vai", the prompts answered
# with the window's worked example, "Ritorna"; each step timed. The memory is
# that of the first walk with no history.
for history in none 100k; do
    for k in $(seq "${WALK_RUNS:-3}"); do
        drive "" "$history" || continue
        if [[ $history == none && $k == 1 ]]; then
            opened=$(grep -c '^go ' "$work/interactions" || true)
            sleep 0.5
            hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
            echo "allwindows $hwm $opened" >>"$out"
        fi
        stop_kept
    done
done

# The menus' windows over Form16's result, on programs of their own: each
# window the first time in the run, and again.
for history in none 100k; do
    for _ in $(seq "${MENU_RUNS:-3}"); do
        drive --menus "$history" || continue
        stop_kept
    done
done
