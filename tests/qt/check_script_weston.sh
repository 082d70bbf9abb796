#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora --script on a Wayland compositor (scripts/with-weston.sh): a session
# with prompts, a result, a message box, a copy and returns to the menu ends
# with status 0 and prints the same events as on the offscreen platform and as
# velmora-replay. Exits 77 (skipped) when weston or qt6-wayland is missing.
#   check_script_weston.sh VELMORA VELMORA_REPLAY WITH_WESTON
set -uo pipefail
velmora=$1
replay=$2
with_weston=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

cat >"$scratch/session.txt" <<'SCRIPT'
separators , .
select Option16
click Form1 Command1
answer 599,55
answer 100000
answer 6
answer 12
answer 30
click Form16 Command4
wait 20
menu Form16 copy
close Form16
select Option10
click Form1 Command1
cancel
click Form10 Command4
close Form10
select Option16
click Form1 Command1
dump Form16
menu Form16 quit
SCRIPT

export LC_ALL=C.UTF-8
rc=0
timeout 60 bash "$with_weston" "$velmora" --script "$scratch/session.txt" >"$scratch/weston.jsonl" 2>"$scratch/weston.err" || rc=$?
[[ $rc -eq 77 ]] && { cat "$scratch/weston.err"; exit 77; }
[[ $rc -eq 0 ]] || fail "velmora --script under weston exit $rc: $(tail -5 "$scratch/weston.err")"

# The same session where nothing chose an input method: the program itself
# must not fall into Qt's text input on a compositor without a seat.
rc=0
timeout 60 bash "$with_weston" env -u QT_IM_MODULE "$velmora" --script "$scratch/session.txt" \
  >"$scratch/seatless.jsonl" 2>"$scratch/seatless.err" || rc=$?
[[ $rc -eq 0 ]] || fail "velmora --script under weston, no input method chosen, exit $rc: $(tail -5 "$scratch/seatless.err")"
cmp -s "$scratch/weston.jsonl" "$scratch/seatless.jsonl" || fail "without an input method chosen, the events differ"

mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
rc=0
HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data XDG_RUNTIME_DIR=$scratch/runtime QT_QPA_PLATFORM=offscreen \
  timeout 60 "$velmora" --script "$scratch/session.txt" >"$scratch/offscreen.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] || fail "velmora --script offscreen exit $rc"
rc=0
timeout 60 "$replay" "$scratch/session.txt" >"$scratch/replay.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] || fail "velmora-replay exit $rc"

diff -u "$scratch/offscreen.jsonl" "$scratch/weston.jsonl" >"$scratch/diff" ||
  fail "weston and offscreen differ: $(head -20 "$scratch/diff")"
diff -u "$scratch/replay.jsonl" "$scratch/weston.jsonl" >"$scratch/diff" ||
  fail "weston and velmora-replay differ: $(head -20 "$scratch/diff")"
grep -q '"event":"caption","form":"Form16","control":"Label10","text":"599,97"' "$scratch/weston.jsonl" ||
  fail "Form16 did not show its result under weston"
[[ $(tail -1 "$scratch/weston.jsonl") == '{"event":"exit"}' ]] || fail "the session under weston did not end with exit"

[[ $failures -eq 0 ]] && echo "script mode under weston: same events as offscreen and velmora-replay"
exit $((failures > 0))
