#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb and openbox with Italian regional settings,
# drives it with its own script language (velmora --script, fed one step at a
# time through a pipe), and writes one PNG per window, each showing the result of
# its worked example:
#   scripts/screenshots.sh [--docs] [BUILD-DIR]      (default: build)
# The images go to BUILD-DIR/screenshots: form1.png (the menu) ... form19.png,
# form16-menu.png (the File menu open), schedule.png (the amortisation schedule
# of Form16), history.png (when the program has a history window) and
# form10-prompt.png, a prompt open over its window. With --docs the ones the
# README shows are copied to docs/screenshots as well.
#
# The script language answers every prompt itself, so the one open prompt and
# the open menu are the only steps done with xdotool, as keys and a click.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=0
if [[ ${1:-} == --docs ]]; then
  docs=1
  shift
fi
build=${1:-build}
out=$build/screenshots
readme_images=(form1.png form3.png form10-prompt.png form14.png)

for tool in Xvfb openbox xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
[[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target velmora velmora-replay velmora-grab-screen
velmora=$build/qt/velmora
replay=$build/velmora-replay
grab=$build/tests/qt/velmora-grab-screen

tmp=$(mktemp -d)
xvfb_pid=
openbox_pid=
velmora_pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [[ -n $velmora_pid ]] && kill "$velmora_pid" 2>/dev/null
  [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "screenshots: $*" >&2
  exit 1
}

# The user's own history, settings and documents are never touched.
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache"
mkdir -m 700 "$tmp/runtime"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config \
  XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/runtime
export QT_QPA_PLATFORM=xcb
# Italian numbers in the program (set for it alone: the shell has no such locale).
italian=(env LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8)

# A display of our own: Xvfb picks a free number and writes it to fd 5.
Xvfb -screen 0 1920x1080x24 -nolisten tcp -displayfd 5 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $tmp/display ]] && break
  sleep 0.1
done
[[ -s $tmp/display ]] || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
display=$(cat "$tmp/display")
export DISPLAY=:$display

# A real window manager places, decorates and focuses the windows; it is ready
# once it has published its desktops on the root window.
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do
  xdotool get_num_desktops >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool get_num_desktops >/dev/null 2>&1 || { cat "$tmp/openbox.log" >&2; fail "openbox did not start"; }

# The captions of the windows, from their own tables: they are the window titles.
for n in $(seq 1 19); do echo "dump Form$n"; done | "$replay" >"$tmp/layout"
caption_of() { # FORM
  sed -n "s/^{\"event\":\"window\",\"form\":\"$1\",\"caption\":\"\([^\"]*\)\".*/\1/p" "$tmp/layout"
}

# The id of the visible window titled exactly TITLE, waiting for it up to 20 s.
window_titled() { # TITLE
  local pattern id
  pattern="^$(sed 's/[][\\.*^$?+(){}|]/\\&/g' <<<"$1")\$"
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window titled \"$1\""
}

# Writes the PNG of a window; what lies over it (a prompt, a menu) is in it too.
shoot() { # WINDOW-ID FILE
  "$grab" "$out/$2" "$1" 2>/dev/null || fail "could not grab $2"
  echo "  $out/$2"
}

mkdir -p "$out"
rm -f "$out"/*.png
echo "screenshots in $out:"

# --- The prompt: the script language answers every prompt itself, so this one
# is opened by keys in the program run by hand: from "Vai", two Tabs reach the
# first topic, eight Downs "Quota di deprezzamento", two Backtabs "Vai" again.
"${italian[@]}" "$velmora" >"$tmp/by-hand.log" 2>&1 &
velmora_pid=$!
xdotool windowactivate --sync "$(window_titled "$(caption_of Form1)")" 2>/dev/null || true
xdotool key --delay 60 Tab Tab space Down Down Down Down Down Down Down Down BackTab BackTab space
form10=$(window_titled "$(caption_of Form10)")
xdotool key space
window_titled Velmora >/dev/null
xdotool type --delay 30 1000
sleep 0.4
shoot "$form10" form10-prompt.png
kill "$velmora_pid"
wait "$velmora_pid" 2>/dev/null || true
velmora_pid=

# --- Everything else: one session of velmora --script, its script written a
# step at a time into a pipe, its events read back from a file.
mkfifo "$tmp/script"
"${italian[@]}" "$velmora" --script - <"$tmp/script" >"$tmp/events" 2>"$tmp/velmora.log" &
velmora_pid=$!
exec 3>"$tmp/script"
send() { printf '%s\n' "$@" >&3; }

# Lines of the events file read so far; a step looks only at what came after.
seen=0
# Waits for the first new event matching the extended regular expression and
# consumes the events up to it; fails on a script error or if the program ends.
await() { # REGEX
  local n
  for _ in $(seq 300); do
    n=$(tail -n "+$((seen + 1))" "$tmp/events" | grep -n -m 1 -E -e "$1" | cut -d: -f1 || true)
    if [[ -n $n ]]; then
      seen=$((seen + n))
      return 0
    fi
    if tail -n "+$((seen + 1))" "$tmp/events" | grep -q '"event":"script-error"'; then
      fail "script error: $(grep '"event":"script-error"' "$tmp/events" | head -n 1)"
    fi
    kill -0 "$velmora_pid" 2>/dev/null || fail "the program ended early: $(tail -n 3 "$tmp/velmora.log")"
    sleep 0.1
  done
  tail -n 5 "$tmp/events" >&2
  fail "no event matching $1 within 30 s"
}

# The steps from here on: a dump is the marker that everything before it has
# been done, and the wait after it keeps the program painting while its window
# is grabbed (in the pipe the next step is not written yet).
settle() { # FORM
  send "dump $1" "wait 2000"
  await "^\\{\"event\":\"window\",\"form\":\"$1\","
  sed -n "${seen}p" "$tmp/events" | grep -q '"state":"visible"' || fail "$1 is not visible"
  sleep 0.5
}

# One topic: its option on the menu, the boxes to tick, the answers in the order
# the window asks them and its data-entry button; then the window with its
# result, and back to the menu with "Ritorna".
topic() { # OPTION FORM BUTTON "CHECKS" ANSWER...
  local option=$1 form=$2 button=$3 checks=$4 start=$seen
  shift 4
  send "select $option" "click Form1 Command1"
  for c in $checks; do send "check $form $c 1"; done
  for a in "$@"; do send "answer $a"; done
  send "click $form $button"
  settle "$form"
  local batch
  batch=$(sed -n "$((start + 1)),${seen}p" "$tmp/events")
  if grep -q '"event":"message"' <<<"$batch"; then
    fail "$form showed a message: $(grep '"event":"message"' <<<"$batch" | head -n 1)"
  fi
  grep -q "\"event\":\"caption\",\"form\":\"$form\"" <<<"$batch" || fail "$form showed no result"
  shoot "$(window_titled "$(caption_of "$form")")" "$(tr 'F' 'f' <<<"$form").png"
  if [[ $form == Form16 ]]; then extras; fi
  send "close $form"
}

# On the loan window with a result: its File menu open, then its schedule.
extras() {
  local id geometry left top
  id=$(window_titled "$(caption_of Form16)")
  send "wait 2500"
  # The menu bar is the top row of the window: "File" is its first title.
  geometry=$(LC_ALL=C xwininfo -id "$id")
  left=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
  top=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
  xdotool mousemove $((left + 15)) $((top + 9))
  sleep 0.2
  xdotool click 1
  sleep 0.6
  shoot "$id" form16-menu.png
  xdotool key Escape
  sleep 0.3
  send "menu Form16 schedule" "wait 2500"
  await '^\{"event":"show","form":"Schedule","from":"Form16"\}'
  sleep 1
  shoot "$(window_titled "PIANO DI AMMORTAMENTO")" schedule.png
  send "menu Schedule close"
}

await '^\{"event":"show","form":"Form1"\}'
settle Form1
shoot "$(window_titled "$(caption_of Form1)")" form1.png

topic Option1 Form2 Command3 "Check2 Check3 Check4 Check5" 1000 5 12 10
topic Option2 Form3 Command2 "Check2 Check3 Check4 Check5" 100 5 12 10
topic Option3 Form4 Command4 "" 15528,23 5 12 10
topic Option4 Form5 Command4 "" 10000 5 12 10
topic Option5 Form6 Command4 "" 10000 5 12 10
topic Option6 Form7 Command4 "" 100 5 12 10
topic Option7 Form8 Command4 "" 1000 1647,01 12 10
topic Option8 Form9 Command4 "" 1000 1647,01 10
topic Option10 Form10 Command4 "" 1000 500 5
topic Option11 Form11 Command4 "" 10000 20 3
topic Option12 Form12 Command4 "" 10000 20 3
topic Option13 Form13 Command4 "" 1000 10 90
topic Option14 Form14 Command4 "" 500 6 12 10
topic Option15 Form15 Command4 "" 45036,73 6 12 10
topic Option16 Form16 Command4 "" 500 45000 6 12 10
topic Option17 Form17 Command4 "" 500 45036,73 6 12 60
topic Option18 Form18 Command4 "" 500 45036,73 6 12
topic Option19 Form19 Command4 "" 10000 1000 1 12

# The history, from the topic menu. A build without a history window says so in
# a message box, which the script language cannot close: a key does.
send "menu Form1 history" "dump Form1" "wait 2000"
await '^\{"event":"show","form":"History","from":"Form1"\}'
sleep 1
if box=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) && [[ -n $box ]]; then
  echo "  (no history window in this build, only a message: history.png not made)"
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
else
  shoot "$(xdotool getactivewindow)" history.png
fi
await '^\{"event":"window","form":"Form1",'

# "Esci" ends the program.
send "close Form1"
await '^\{"event":"exit"\}'
exec 3>&-
status=0
for _ in $(seq 50); do
  kill -0 "$velmora_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$velmora_pid" 2>/dev/null && fail "the program did not end on \"Esci\""
wait "$velmora_pid" || status=$?
velmora_pid=
((status == 0)) || fail "the program ended with status $status: $(tail -n 3 "$tmp/velmora.log")"

if ((docs)); then
  mkdir -p docs/screenshots
  for image in "${readme_images[@]}"; do cp "$out/$image" docs/screenshots/; done
  echo "copied ${readme_images[*]} to docs/screenshots"
fi
