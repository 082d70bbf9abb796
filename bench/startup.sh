#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and memory of velmora against the bare Qt window, on an Xvfb
# server of its own, where velmora-bench-launch also stands in for a window
# manager (so that maximised windows take the whole screen). Both programs are
# launched the same way, alternating, RUNS times each; then velmora is started
# once more and every topic window is opened and closed through the menu with
# xdotool, and its peak memory is read again.
#
#   bench/startup.sh BUILD_DIR OUT_FILE
#
# Writes to OUT_FILE one line per measurement:
#   run bare|velmora <startup_us> <hwm_kb>
#   fail bare|velmora        (a start that did not show its window)
#   allwindows <hwm_kb> <windows opened, of 18>
#   missing velmora          (when the program is not built; VELMORA_BUILT=0
#                             says that its build failed)
set -euo pipefail

build=$1
out=$2
runs=${RUNS:-15}
launch=$build/bench/velmora-bench-launch
bare=$build/bench/velmora-bench-bare
layout=$build/bench/velmora-bench-layout
velmora=$build/qt/velmora
menu_title="PROGRAMMI DI VELMORA"
bare_title="FINESTRA QT DI CONFRONTO"

: >"$out"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A server of our own, on the first free display, at 96 dpi so that one
# device-independent pixel is one pixel, and no window manager.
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

measure() { # name title program
    local line
    if ! line=$("$launch" "$2" -- "$3"); then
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

# Every window opened once: select the option, "Vai", wait for the window,
# "Ritorna", wait for the menu. Positions come from the window tables, in
# twips from the window's top left (15 twips a pixel).
regex() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')"; }
visible() { timeout 10 xdotool search --sync --onlyvisible --name "$(regex "$1")" 2>/dev/null | head -n1; }
click() { # window x-twips y-twips
    xdotool mousemove --window "$1" $(($2 / 15)) $(($3 / 15)) click 1
}

"$launch" --keep "$menu_title" -- "$velmora" >"$work/kept" &
keeper=$!
for _ in $(seq 600); do
    [[ -s $work/kept ]] && break
    kill -0 "$keeper" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s $work/kept ]]; then
    echo "startup.sh: velmora did not start for the walk through its windows" >&2
    exit 0
fi
line=$(<"$work/kept")
pid=${line#*pid=}
pid=${pid%% *}
opened=0
while read -r kind option x y form back_x back_y caption; do
    case $kind in
    go)
        go_x=$option go_y=$x
        ;;
    topic)
        menu=$(visible "$menu_title")
        if [[ -z $menu ]]; then
            echo "startup.sh: the menu did not come back before $form" >&2
            break
        fi
        click "$menu" "$x" "$y"
        click "$menu" "$go_x" "$go_y"
        win=$(visible "$caption")
        if [[ -z $win ]]; then
            echo "startup.sh: $form (\"$caption\") did not open from $option" >&2
            continue
        fi
        opened=$((opened + 1))
        click "$win" "$back_x" "$back_y"
        ;;
    esac
done < <("$layout")
visible "$menu_title" >/dev/null || true
sleep 0.5
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
echo "allwindows $hwm $opened" >>"$out"
kill "$pid"
wait "$keeper" || true
