#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real velmora binary on its command line, in bare environments (env -i):
# help and version need no display, a wrong argument is one line and the usage
# on standard error, and without any graphical session the program says so
# instead of aborting in Qt.
set -uo pipefail
velmora=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
limit=10

# run NAME EXPECTED_RC ENV... -- ARGS...: runs velmora with only ENV (plus a
# scratch HOME) for at most $limit seconds (exit 124 when it is still running); its output is left in $scratch/out, $scratch/err.
run() {
  local name=$1 expected=$2
  shift 2
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  rc=0
  env -i HOME="$scratch" XDG_RUNTIME_DIR="$scratch" "${env[@]}" timeout "$limit" "$velmora" "$@" \
    >"$scratch/out" 2>"$scratch/err" || rc=$?
  if [[ $rc -ne $expected ]]; then
    echo "FAIL $name: exit $rc, expected $expected"; sed 's/^/  stderr: /' "$scratch/err" | head -5
    failures=$((failures + 1))
    return 1
  fi
}

# expect NAME FILE PATTERN: the file matches the extended regular expression.
expect() {
  grep -Eq -- "$3" "$scratch/$2" || {
    echo "FAIL $1: $2 does not match /$3/"; sed "s/^/  $2: /" "$scratch/$2" | head -5
    failures=$((failures + 1))
  }
}
# empty NAME FILE
empty() {
  [[ ! -s "$scratch/$2" ]] || { echo "FAIL $1: $2 is not empty"; head -3 "$scratch/$2"; failures=$((failures + 1)); }
}

# Help and version: standard output, exit 0, with no display at all.
for args in --help -h; do
  if run "$args" 0 -- "$args"; then
    expect "$args" out '^Uso: velmora \[opzioni\]$'
    expect "$args" out '^  --script FILE +Esegue i comandi di FILE'
    expect "$args" out '^  -v, --version '
    empty "$args" err
  fi
done
for args in --version -v; do
  if run "$args" 0 -- "$args"; then
    expect "$args" out '^velmora [0-9]+\.[0-9]+\.[0-9]+$'
    [[ $(wc -l <"$scratch/out") -eq 1 ]] || { echo "FAIL $args: more than one line"; failures=$((failures + 1)); }
    empty "$args" err
  fi
done
# Help wins over a display that does not exist.
run "help with a dead display" 0 DISPLAY=:97 -- --help && expect "help with a dead display" out '^Uso: '

# Wrong arguments: one line naming the argument, then the usage; exit 1, even
# where a display is set.
wrong=(
  "--frobnicate|opzione sconosciuta: --frobnicate"
  "-x|opzione sconosciuta: -x"
  "--script|manca il valore dell'opzione --script"
  "--script=|manca il nome del file dopo --script="
  "--version=x|l'opzione non accetta un valore: --version=x"
  "--help=1|l'opzione non accetta un valore: --help=1"
  "extra|argomento inatteso: extra"
)
for row in "${wrong[@]}"; do
  args=${row%%|*} line=${row#*|}
  for env in "" QT_QPA_PLATFORM=offscreen; do
    name="$args ${env:-(no display)}"
    if run "$name" 1 $env -- $args; then
      [[ $(head -n1 "$scratch/err") == "velmora: $line" ]] || {
        echo "FAIL $name: first line '$(head -n1 "$scratch/err")'"; failures=$((failures + 1)); }
      expect "$name" err '^Uso: velmora \[opzioni\]$'
      empty "$name" out
    fi
  done
done

# No graphical session: one line, exit 1 (Qt alone would abort with signal 6).
for args in "" "--script session.txt" "--script -"; do
  name="no display, '${args}'"
  if run "$name" 1 -- $args; then
    [[ $(wc -l <"$scratch/err") -eq 1 ]] || { echo "FAIL $name: not one line"; cat "$scratch/err"; failures=$((failures + 1)); }
    expect "$name" err '^velmora: serve una sessione grafica'
    empty "$name" out
  fi
done
run "empty DISPLAY" 1 DISPLAY= WAYLAND_DISPLAY= -- && expect "empty DISPLAY" err '^velmora: serve una sessione grafica'

# A display that does not answer: one Italian line naming it, exit 1, never
# Qt's abort (exit 134) and its English advice.
dead=(
  "X11|«:97»|DISPLAY=:97"
  "X11 by option|«:96»|DISPLAY=:97|-display|:96"
  "Wayland|«velmora-none»|WAYLAND_DISPLAY=velmora-none|QT_QPA_PLATFORM=wayland"
  "unknown platform|«nessuna»|QT_QPA_PLATFORM=nessuna"
)
for row in "${dead[@]}"; do
  IFS='|' read -r name shown rest <<<"$row"
  IFS='|' read -ra fields <<<"$rest"
  env=() args=()
  for f in "${fields[@]}"; do [[ $f == *=* ]] && env+=("$f") || args+=("$f"); done
  if run "dead display, $name" 1 "${env[@]}" -- "${args[@]}"; then
    [[ $(wc -l <"$scratch/err") -eq 1 ]] || { echo "FAIL dead display, $name: not one line"; cat "$scratch/err"; failures=$((failures + 1)); }
    expect "dead display, $name" err "^velmora: impossibile .*$shown"
    empty "dead display, $name" out
  fi
done

# A platform named in the environment or by Qt's own option starts the program,
# which then runs until it is stopped.
limit=2
run "QT_QPA_PLATFORM=offscreen" 124 QT_QPA_PLATFORM=offscreen --
run "-platform offscreen" 124 -- -platform offscreen
run "Qt's options" 124 QT_QPA_PLATFORM=offscreen -- -style fusion -reverse

if [[ $failures -ne 0 ]]; then
  echo "$failures command-line checks failed"
  exit 1
fi
echo "command line ok"
