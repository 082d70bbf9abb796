#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb with Italian number settings, shows the
# menu, opens every window from it, runs one worked example on each through the
# real prompts (typed with xdotool), and writes one PNG per window:
#   scripts/screenshots.sh [--docs] [BUILD-DIR]      (default: build)
# The images go to BUILD-DIR/screenshots: form1.png (the menu) ... form19.png,
# and form10-prompt.png, a prompt open over its window. With --docs the ones
# the README shows are copied to docs/screenshots as well.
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

for tool in Xvfb openbox xprop xdotool; do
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
  [[ -n $velmora_pid ]] && kill "$velmora_pid" 2>/dev/null
  [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 5.
Xvfb -screen 0 1920x1080x24 -nolisten tcp -displayfd 5 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $tmp/display ]] && break
  sleep 0.1
done
[[ -s $tmp/display ]] || { echo "screenshots: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$tmp/display")

# A window manager, as users have: it maximises the program's window, so the
# layout is drawn at its design scale and the clicks below land on it.
HOME=$tmp openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Where each control is, in twips, from the windows' own tables.
for n in $(seq 1 19); do echo "dump Form$n"; done | "$replay" >"$tmp/layout"

caption_of() { # FORM
  sed -n "s/^{\"event\":\"window\",\"form\":\"$1\",\"caption\":\"\([^\"]*\)\".*/\1/p" "$tmp/layout"
}

# The id of the visible window titled exactly TITLE, waiting for it up to 20 s.
window_titled() { # TITLE
  local pattern
  pattern="^$(sed 's/[][\\.*^$?+(){}|]/\\&/g' <<<"$1")\$"
  for _ in $(seq 200); do
    local id
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "screenshots: no window titled \"$1\"" >&2
  return 1
}

# Clicks the middle of a control of a window.
click() { # FORM CONTROL
  local line left top width height
  line=$(grep -F "\"form\":\"$1\",\"control\":\"$2\"," "$tmp/layout")
  left=$(sed 's/.*"left":\([0-9]*\).*/\1/' <<<"$line")
  top=$(sed 's/.*"top":\([0-9]*\).*/\1/' <<<"$line")
  width=$(sed 's/.*"width":\([0-9]*\).*/\1/' <<<"$line")
  height=$(sed 's/.*"height":\([0-9]*\).*/\1/' <<<"$line")
  local id
  id=$(window_titled "$(caption_of "$1")")
  # Clicks land where the table says once the window manager has maximised it.
  for _ in $(seq 100); do
    xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_VERT && break
    sleep 0.1
  done
  # Relative to the window: under a window manager xdotool's absolute
  # position of a framed window is off by the frame.
  xdotool mousemove --window "$id" $(((left + width / 2) / 15)) $(((top + height / 2) / 15)) click 1
  sleep 0.2
}

shoot() { # FORM FILE
  sleep 0.4
  "$grab" "$out/$2" "$(window_titled "$(caption_of "$1")")" 2>/dev/null
  echo "  $out/$2"
}

# Answers the prompts one after the other; fails if a message box appears
# instead of a prompt or after the last one.
answer() { # FORM ANSWER...
  local form=$1 first=1
  shift
  for a in "$@"; do
    local dialog
    dialog=$(window_titled Velmora)
    xdotool type --delay 30 "$a"
    if [[ $form == Form10 && $first == 1 ]]; then
      shoot Form10 form10-prompt.png
    fi
    first=0
    xdotool key Return
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | grep -qx "$dialog" || break
      sleep 0.1
    done
  done
  sleep 0.5
  if xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1; then
    "$grab" "$out/$form-message.png" 2>/dev/null
    echo "screenshots: $form showed a message box ($out/$form-message.png)" >&2
    return 1
  fi
}

# One topic: its option on the menu, the boxes to tick, the data-entry button
# and the answers, in the order the window asks them.
topic() { # OPTION FORM BUTTON "CHECKS" ANSWER...
  local option=$1 form=$2 button=$3 checks=$4
  shift 4
  click Form1 "$option"
  click Form1 Command1
  window_titled "$(caption_of "$form")" >/dev/null
  for c in $checks; do click "$form" "$c"; done
  click "$form" "$button"
  answer "$form" "$@"
  local file
  file=$(tr 'F' 'f' <<<"$form").png
  shoot "$form" "$file"
  local back
  back=$(grep -F "\"form\":\"$form\"," "$tmp/layout" | grep -F '"caption":"Ritorna"' |
    sed 's/.*"control":"\([^"]*\)".*/\1/')
  click "$form" "$back"
  window_titled "$(caption_of Form1)" >/dev/null
}

mkdir -p "$out"
rm -f "$out"/*.png
LC_ALL=it_IT.UTF-8 "$velmora" >"$tmp/velmora.log" 2>&1 &
velmora_pid=$!
window_titled "$(caption_of Form1)" >/dev/null
echo "screenshots in $out:"
shoot Form1 form1.png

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

# "Esci" ends the program.
click Form1 Command2
for _ in $(seq 50); do
  kill -0 "$velmora_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$velmora_pid" 2>/dev/null; then
  echo "screenshots: the program did not end on \"Esci\"" >&2
  exit 1
fi
wait "$velmora_pid" || { echo "screenshots: the program ended with an error" >&2; exit 1; }
velmora_pid=

if ((docs)); then
  mkdir -p docs/screenshots
  for image in "${readme_images[@]}"; do cp "$out/$image" docs/screenshots/; done
  echo "copied ${readme_images[*]} to docs/screenshots"
fi
