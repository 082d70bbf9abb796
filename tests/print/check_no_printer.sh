#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With no print server reachable there is no default printer: the port says so,
# and "Stampa" shows one message about it and changes nothing.
#   check_no_printer.sh PRINT-WINDOW-PROGRAM
set -uo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen
export CUPS_SERVER=/nonexistent/velmora-test/cups.sock
unset PRINTER LPDEST

outcome=$("$program" outcome) || { echo "FAILED: the program failed"; exit 1; }
[[ $(head -n 1 <<<"$outcome") == NoPrinter ]] || { echo "FAILED: the port reported $outcome"; exit 1; }
grep -q '^message: .*Esporta PDF' <<<"$outcome" || { echo "FAILED: the message does not point to «Esporta PDF…»"; exit 1; }

result=$("$program" print) || { echo "FAILED: the program failed: $result"; exit 1; }
echo "$result"
[[ $(grep -c '^message: ' <<<"$result") == 1 ]] || { echo "FAILED: expected one message"; exit 1; }
grep -q 'stampante' <<<"$result" || { echo "FAILED: the message does not speak of the printer"; exit 1; }
echo "no-printer ok"
