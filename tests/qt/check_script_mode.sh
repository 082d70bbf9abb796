#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora --script against the real windows: a session that computes on a solver
# and a loan window, copies, exports a PDF report and the schedule's CSV, prints
# the same events as velmora-replay for the same script, and writes real files;
# every kind of workbook written from a queued path, the same in both drivers.
# Script mode is part of the program: a program copied without its modules
# runs the script just the same.
set -uo pipefail
velmora=$1
replay=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# The loan every script below computes: Form16 with its result.
mortgage='select Option16
click Form1 Command1
answer 599,55
answer 100000
answer 6
answer 12
answer 30
click Form16 Command4'

cat >"$scratch/session.txt" <<SCRIPT
separators , .
select Option1
click Form1 Command1
check Form2 Check2 1
check Form2 Check3 1
check Form2 Check5 1
check Form2 Check6 1
answer 9753,05
answer 10000
answer -0,5
answer 5
click Form2 Command3
menu Form2 copy
close Form2
$mortgage
wait 20
menu Form16 copy
save $scratch/rapporto.pdf
menu Form16 pdf
menu Form16 schedule
save $scratch/piano.csv
menu Schedule csv
save $scratch/piano.pdf
menu Schedule pdf
dump Schedule
menu Schedule close
save $scratch/no-such-folder/r.pdf
menu Form16 pdf
menu Form16 quit
SCRIPT

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch"
rc=0
timeout 60 "$velmora" --script "$scratch/session.txt" >"$scratch/real.jsonl" 2>"$scratch/real.err" || rc=$?
[[ $rc -eq 0 ]] || fail "velmora --script exit $rc: $(tail -3 "$scratch/real.err")"
rc=0
timeout 60 "$replay" "$scratch/session.txt" >"$scratch/replay.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] || fail "velmora-replay exit $rc"

# The same events, but for the PDF: the real program writes it (or says why
# not), the replay driver only says it would.
grep -v -e '"kind":"pdf"' -e 'r.pdf» non è stato scritto' "$scratch/real.jsonl" >"$scratch/real.cmp"
grep -v '"kind":"pdf"' "$scratch/replay.jsonl" >"$scratch/replay.cmp"
diff -u "$scratch/replay.cmp" "$scratch/real.cmp" >"$scratch/diff" || fail "events differ: $(head -20 "$scratch/diff")"

grep -q '"event":"caption","form":"Form2","control":"Label12","text":"12,4"' "$scratch/real.jsonl" ||
  fail "Form2 did not find N = 12,4 for a negative rate"
grep -q '"event":"clipboard","form":"Form2","text":"VALORE DI UN INVESTIMENTO FUTURO\\nNumero di periodi composti per anno (N)\\t12,4\\n' \
  "$scratch/real.jsonl" || fail "the solver's copy does not start with its result"
grep -q "\"event\":\"file\",\"form\":\"Form16\",\"path\":\"$scratch/rapporto.pdf\",\"kind\":\"pdf\"" "$scratch/real.jsonl" ||
  fail "no file event for the PDF"
grep -q '"event":"message","form":"Form16","title":"Velmora","text":"Il file «'"$scratch"'/no-such-folder/r.pdf» non è stato scritto: la cartella non esiste.' "$scratch/real.jsonl" ||
  fail "an impossible PDF path gave no message"

if [[ -f $scratch/rapporto.pdf ]]; then
  text=$(pdftotext "$scratch/rapporto.pdf" - 2>/dev/null)
  for want in "Velmora" "ULTIMO PAGAMENTO DI UN PRESTITO" "599,97" "Capitale (C)" "100000" "Formula applicata"; do
    grep -qF "$want" <<<"$text" || fail "the PDF report lacks «$want»"
  done
  [[ $(pdffonts "$scratch/rapporto.pdf" 2>/dev/null | awk 'NR > 2 && $(NF-4) == "yes"' | wc -l) -ge 1 ]] ||
    fail "the PDF report embeds no font"
  [[ $(pdfimages -list "$scratch/rapporto.pdf" 2>/dev/null | awk 'NR > 2' | wc -l) -eq 0 ]] ||
    fail "the PDF report holds an image"
  [[ $(stat -c %s "$scratch/rapporto.pdf") -le 153600 ]] || fail "the PDF report is over 150 KB"
else
  fail "no PDF report written"
fi
schedule_text=$(pdftotext "$scratch/piano.pdf" - 2>/dev/null)
grep -q "Pagina 1 di" <<<"$schedule_text" || fail "the schedule PDF has no numbered pages"
grep -q '"event":"schedule","from":"Form16","rows":360,.*"instalment":"599,55","last":"599,97"' "$scratch/real.jsonl" ||
  fail "the schedule's summary is not the loan's: $(grep '"event":"schedule"' "$scratch/real.jsonl")"
[[ -f $scratch/piano.csv ]] && [[ $(wc -l <"$scratch/piano.csv") -eq 361 ]] || fail "the schedule CSV is not 360 rows and a header"
[[ ! -e $scratch/no-such-folder ]] || fail "an impossible path was created"

# The same script from standard input.
rc=0
timeout 60 "$velmora" --script - <"$scratch/session.txt" >"$scratch/stdin.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] && cmp -s <(grep -v -e '"kind":"pdf"' -e 'r.pdf» non è stato scritto' "$scratch/stdin.jsonl") "$scratch/real.cmp" || fail "--script - differs"

# "Copia risultati" is disabled before a result, the same in both drivers.
printf 'select Option16\nclick Form1 Command1\nmenu Form16 copy\n' >"$scratch/early.txt"
for driver in "$velmora --script" "$replay"; do
  rc=0
  out=$(timeout 60 $driver "$scratch/early.txt" 2>/dev/null) || rc=$?
  [[ $rc -eq 2 ]] && grep -q '"reason":"the menu action copy of Form16 is not enabled"' <<<"$out" ||
    fail "$driver: copy before a result was not refused as disabled (exit $rc)"
done

# A program copied alone, without the chart module beside it, runs the same
# script with the same events.
mkdir -p "$scratch/alone/bin"
cp "$velmora" "$scratch/alone/bin/velmora"
rc=0
(cd "$scratch" && timeout 60 "$scratch/alone/bin/velmora" --script "$scratch/session.txt") >"$scratch/alone.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] && cmp -s "$scratch/alone.jsonl" "$scratch/real.jsonl" ||
  fail "velmora --script copied alone: exit $rc or other events"

# The cash-flow and days windows' script of tests/replay: the same events in
# both drivers (the same exit too: it ends on a command for a closed window),
# and the cash-flow and days reports written for real.
flows_script=$(cd "$(dirname "$0")/../replay" && pwd)/flows-and-days.script
velmora_path=$(realpath "$velmora") replay_path=$(realpath "$replay")
mkdir -p "$scratch/flows-real" "$scratch/flows-replay"
real_rc=0
(cd "$scratch/flows-real" && timeout 60 "$velmora_path" --script "$flows_script") >"$scratch/flows-real.jsonl" 2>/dev/null ||
  real_rc=$?
replay_rc=0
(cd "$scratch/flows-replay" && timeout 60 "$replay_path" "$flows_script") >"$scratch/flows-replay.jsonl" 2>/dev/null ||
  replay_rc=$?
[[ $real_rc -eq 2 && $replay_rc -eq 2 ]] ||
  fail "the flows script exits $real_rc in velmora --script, $replay_rc in velmora-replay (2 wanted)"
diff -u <(grep -v '"kind":"pdf"' "$scratch/flows-replay.jsonl") <(grep -v '"kind":"pdf"' "$scratch/flows-real.jsonl") \
  >"$scratch/flows.diff" || fail "the flows script's events differ: $(head -20 "$scratch/flows.diff")"
grep -q '"event":"flows",.*"irr":\["-76,8895 %","185,4418 %"\]' "$scratch/flows-real.jsonl" ||
  fail "velmora --script did not find both roots of -50, -100, 600, 300, -100"
grep -q '"event":"flows",.*"xnpv":"323,02","xirr":\["18,2843 %"\]' "$scratch/flows-real.jsonl" ||
  fail "velmora --script did not find the XNPV and XIRR of the dated example"
grep -q "498" <<<"$(pdftotext "$scratch/flows-real/flows-and-days.pdf" - 2>/dev/null)" ||
  fail "the days report was not written with its counts"
flows_report=$(pdftotext "$scratch/flows-real/flows-and-days-flussi.pdf" - 2>/dev/null)
for want in "FLUSSI DI CASSA" "323,02" "18,2843 %" "febbraio" "10/08/2001"; do
  grep -qF "$want" <<<"$flows_report" || fail "the cash-flow report lacks «$want»"
done

# Every workbook from a queued path, in both drivers: the same events, and
# the same workbooks but for the moment they were made (the properties'
# time; a window's "Creato il" and the history's times).
workbooks() { # FOLDER
  cat <<SCRIPT
separators , .
$mortgage
save $1/risultato.xlsx
menu Form16 xlsx
menu Form16 schedule
check Schedule Subtotals 1
save $1/ammortamento.xlsx
menu Schedule xlsx
menu Schedule close
menu Form16 plan
plan set feeUpfront 1500
plan extra 24 5000 term
save $1/piano.xlsx
menu Plan xlsx
menu Plan compare
plan set rate 5,5
menu Plan compare
save $1/confronto.xlsx
menu Compare xlsx
menu Plan close
menu Form16 flows
flows add 01/01/2026 -1000
flows add 01/01/2027 1100
flows rate 10
save $1/flussi.xlsx
menu Flows xlsx
menu Flows close
menu Form16 history
save $1/cronologia.xlsx
menu History xlsx
menu History close
save $1/manca/x.xlsx
menu Form16 xlsx
SCRIPT
}
books=(risultato ammortamento piano confronto flussi cronologia)
mkdir -p "$scratch/xlsx-real" "$scratch/xlsx-replay"
workbooks "$scratch/xlsx-real" >"$scratch/xlsx-real.txt"
workbooks "$scratch/xlsx-replay" >"$scratch/xlsx-replay.txt"
rc=0
XDG_DATA_HOME="$scratch/xlsx-data-real" timeout 60 "$velmora" --script "$scratch/xlsx-real.txt" >"$scratch/xlsx-real.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] || fail "velmora --script of the workbooks: exit $rc"
rc=0
XDG_DATA_HOME="$scratch/xlsx-data-replay" timeout 60 "$replay" "$scratch/xlsx-replay.txt" >"$scratch/xlsx-replay.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] || fail "velmora-replay of the workbooks: exit $rc"
diff -u <(sed "s#$scratch/xlsx-replay#X#g" "$scratch/xlsx-replay.jsonl") <(sed "s#$scratch/xlsx-real#X#g" "$scratch/xlsx-real.jsonl") \
  >"$scratch/xlsx.diff" || fail "the workbooks' events differ: $(head -20 "$scratch/xlsx.diff")"
for book in "${books[@]}"; do
  grep -qF "\"path\":\"$scratch/xlsx-real/$book.xlsx\",\"kind\":\"xlsx\"" "$scratch/xlsx-real.jsonl" ||
    fail "no file event for $book.xlsx"
done
grep -qF "«$scratch/xlsx-real/manca/x.xlsx» non è stato scritto: la cartella non esiste." "$scratch/xlsx-real.jsonl" ||
  fail "a workbook in a missing folder gave no message"
/usr/bin/python3 - "$scratch/xlsx-real" "$scratch/xlsx-replay" "${books[@]}" <<'PYTHON' || fail "the drivers' workbooks differ"
import sys, zipfile
real, replay, *books = sys.argv[1:]
made_when = {"risultato": "xl/worksheets/sheet1.xml", "cronologia": "xl/worksheets/sheet1.xml"}
for book in books:
    a, b = (zipfile.ZipFile(f"{d}/{book}.xlsx") for d in (real, replay))
    assert a.testzip() is None and a.namelist() == b.namelist(), book
    differ = [n for n in a.namelist() if a.read(n) != b.read(n) and n not in ("docProps/core.xml", made_when.get(book))]
    assert not differ, f"{book}: {differ}"
PYTHON

# "Stampa" of the plan in a script prints as the schedule's does: with no
# print server reachable, both say there is no printer.
cat >"$scratch/print.txt" <<SCRIPT
separators , .
$mortgage
menu Form16 schedule
menu Schedule print
menu Form16 plan
menu Plan print
SCRIPT
rc=0
CUPS_SERVER=/nonexistent/velmora-test/cups.sock PRINTER= LPDEST= \
  timeout 60 "$velmora" --script "$scratch/print.txt" >"$scratch/print.jsonl" 2>/dev/null || rc=$?
[[ $rc -eq 0 ]] || fail "velmora --script of the prints: exit $rc"
schedule_said=$(grep -A1 '"event":"print","form":"Schedule"' "$scratch/print.jsonl" | grep '"event":"message"' | sed 's/.*"text"://')
plan_said=$(grep -A1 '"event":"print","form":"Plan"' "$scratch/print.jsonl" | grep '"event":"message","form":"Plan"' | sed 's/.*"text"://')
[[ $schedule_said == *stampante* ]] || fail "the schedule's print said nothing of the printer: $(cat "$scratch/print.jsonl")"
[[ -n $plan_said && $plan_said == "$schedule_said" ]] || fail "the plan's print did not say what the schedule's says: «$plan_said»"

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
