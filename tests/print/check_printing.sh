#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints a window through a real CUPS queue: starts cupsd when none is running,
# adds a cups-pdf queue writing into a folder of this test and makes it the
# default, presses "Stampa" and checks that a PDF of one page that is not blank
# arrives, showing the whole window in its proportions, the parts scrolled out
# of view included. (The queue's filters turn the page into one image, so its
# text cannot be read back; the Qt tests check what is drawn.) Then, with the queue gone and no default printer, checks that the
# program reports that there is no printer. Exits 77 (skipped) without root.
#   check_printing.sh PRINT-WINDOW-PROGRAM WORK-FOLDER
set -uo pipefail
program=$1
work=$2
queue=VelmoraTest
# cups-pdf reads cups-pdf-<name>.conf for a queue whose URI is cups-pdf:/<name>,
# so the shared cups-pdf.conf is left alone.
conf=/etc/cups/cups-pdf-$queue.conf

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[[ $(id -u) -eq 0 ]] || skip "starting cupsd and adding a queue needs root"
for tool in cupsd lpadmin lpstat pdfinfo pdftoppm; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/lib/cups/backend/cups-pdf ]] || skip "cups-pdf is not installed"
ppd=lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd

rm -rf "$work"
mkdir -p "$work/pdf"
export QT_QPA_PLATFORM=offscreen
unset CUPS_SERVER PRINTER LPDEST

cupsd_pid=
previous_default=
cleanup() {
  lpadmin -x "$queue" 2>/dev/null
  [[ -n $previous_default ]] && lpadmin -d "$previous_default" 2>/dev/null
  rm -f "$conf"
  if [[ -n $cupsd_pid ]]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

cat >"$conf" <<CONF
Out $work/pdf
AnonDirName $work/pdf
Label 0
CONF

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  cupsd -f &
  cupsd_pid=$!
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.2
  done
  lpstat -r 2>/dev/null | grep -q 'is running' || fail "cupsd did not start"
fi
previous_default=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')

lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -m "$ppd" || fail "could not add the queue"
lpadmin -d "$queue" || fail "could not make the queue the default"

echo "== pressing Stampa"
output=$("$program" print) || fail "the program failed: $output"
echo "$output"
read -r _ design_w design_h < <(grep '^design ' <<<"$output")
result=$(grep -v '^design ' <<<"$output")
[[ $result == "no message" ]] || fail "printing reported: $result"

pdf=
for _ in $(seq 120); do # up to 60 s
  pdf=$(find "$work/pdf" -name '*.pdf' -size +0 | head -n 1)
  [[ -n $pdf ]] && break
  sleep 0.5
done
[[ -n $pdf ]] || { lpstat -W all -o 2>&1; fail "no PDF arrived within 60 s"; }
sleep 1 # cups-pdf writes the file in one go, but let it close
echo "got $(basename "$pdf")"
[[ $(basename "$pdf") == *Velmora* ]] || fail "the PDF is not named after the document"

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[[ $pages == 1 ]] || fail "the PDF has $pages pages, not 1"

pdftoppm -r 60 -png -singlefile "$pdf" "$work/page" || fail "pdftoppm failed"
read -r ink total box_w box_h background < <("$program" page "$work/page.png")
echo "pixels not white: $ink of $total, in a box of $box_w x $box_h, $background of the background colour"
((ink * 10 > total)) || fail "the page is blank"
((background * 2 > ink)) || fail "the page does not show the window's background"
# The printed box has the proportions of the whole window (printed across or
# along the paper), not those of the part that was in view.
long=$((box_w > box_h ? box_w : box_h))
short=$((box_w > box_h ? box_h : box_w))
want=$((design_w * 1000 / design_h))
got=$((long * 1000 / short))
echo "proportions: printed $got, window $want (per thousand)"
((got * 100 > want * 97 && got * 100 < want * 103)) || fail "the page does not show the whole window"

echo "== no default printer"
lpadmin -x "$queue"
if [[ -z $previous_default ]]; then
  outcome=$("$program" outcome)
  [[ $outcome == NoPrinter ]] || fail "with no default printer the port reported $outcome"
fi
echo "printing ok"
