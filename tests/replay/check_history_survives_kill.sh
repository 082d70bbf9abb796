#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A result is in the history the moment it is shown: velmora-replay is killed
# with SIGKILL as soon as the click that showed the result is over, and the next
# run finds the result in the history.
set -uo pipefail
replay=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"
mkfifo "$scratch/in"

"$replay" <"$scratch/in" >"$scratch/out" 2>&1 &
pid=$!
exec 3>"$scratch/in"
printf '%s\n' "select Option15" "click Form1 Command1" "answer 100000" "answer 6" "answer 12" "answer 30" \
  "click Form15 Command4" "dump Form1" >&3
# The line after the click is read once the click has given control back, as
# a user's next action would be: then it is killed.
for _ in $(seq 200); do
  grep -q '"event":"window","form":"Form1"' "$scratch/out" && break
  sleep 0.05
done
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
grep -q '"control":"Label10","text":"599.55"' "$scratch/out" || { echo "FAIL no result before the kill"; cat "$scratch/out"; exit 1; }

echo "dump History" | "$replay" >"$scratch/after" 2>&1
grep -q '"event":"history","n":1,.*"form":"Form15","answers":\["100000","6","12","30"\],.*"Label10":"599.55"' \
  "$scratch/after" || { echo "FAIL the result is not in the history after SIGKILL"; cat "$scratch/after"; exit 1; }
echo "history survives SIGKILL"
