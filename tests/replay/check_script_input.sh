#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Scripts that are not scripts: a folder, /proc/self/mem, a device, an endless
# line, separators that numbers are made of. Each driver given (velmora-replay,
# and velmora --script when its path is the second argument) refuses them with
# exit status 2, within a bounded memory, and never reports success.
set -uo pipefail
drivers=("$1")
[[ $# -ge 2 ]] && drivers+=("$2 --script")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" HOME="$scratch" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$scratch"
failures=0
# 2 GB of address space at most, so that an endless line kept whole fails;
# not under AddressSanitizer, whose shadow memory needs far more. The loader's
# list is read whole before it is searched: under pipefail, grep -q leaving
# early can kill ldd with SIGPIPE and make the test miss the sanitizer.
limit=2000000
[[ $(ldd "$1" 2>/dev/null) == *libasan* ]] && limit=unlimited
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

head -c 200000 /dev/zero | tr '\0' 'a' >"$scratch/long.script"
printf 'separators 0 1\n' >"$scratch/digit.script"
printf 'separators E .\n' >"$scratch/exponent.script"
printf 'separators , -\n' >"$scratch/sign.script"
printf 'separators , .\ndump Form1\n' >"$scratch/good.script"

for driver in "${drivers[@]}"; do
  for case in "folder:/tmp" "memory:/proc/self/mem" "device:/dev/zero" "endless line:$scratch/long.script" \
              "digit separator:$scratch/digit.script" "exponent separator:$scratch/exponent.script" \
              "sign separator:$scratch/sign.script"; do
    name=${case%%:*}
    path=${case#*:}
    rc=0
    (ulimit -v $limit; timeout 30 $driver "$path" >"$scratch/out" 2>"$scratch/err") || rc=$?
    [[ $rc -eq 2 ]] || fail "$driver, $name: exit $rc, expected 2 ($(head -c 300 "$scratch/err"))"
  done
  rc=0
  timeout 30 $driver "$scratch/good.script" >"$scratch/out" 2>"$scratch/err" || rc=$?
  [[ $rc -eq 0 ]] || fail "$driver, a sound script: exit $rc"
  # A script read from a pipe still works.
  rc=0
  timeout 30 $driver /dev/stdin <"$scratch/good.script" >"$scratch/out" 2>"$scratch/err" || rc=$?
  [[ $rc -eq 0 ]] && grep -q '"event":"window","form":"Form1"' "$scratch/out" || fail "$driver, a pipe: exit $rc"
done

# A queued path is used up by the action it was queued for, in both drivers:
# the CSV never lands in the PDF's file.
printf '%s\n' "select Option15" "click Form1 Command1" "answer 100000" "answer 6" "answer 12" "answer 30" \
  "click Form15 Command4" "menu Form15 schedule" "save $scratch/a.pdf" "menu Schedule pdf" \
  "save $scratch/b.csv" "menu Schedule csv" >"$scratch/paths.script"
"$1" "$scratch/paths.script" >"$scratch/out" 2>&1 || fail "paths script: exit $?"
[[ -f "$scratch/b.csv" ]] || fail "the CSV was not written to its own path"
[[ ! -f "$scratch/a.pdf" ]] || fail "velmora-replay wrote something into the PDF's path"

[[ $failures -eq 0 ]] && echo "hostile scripts refused"
exit $((failures > 0))
