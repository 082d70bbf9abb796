#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints through a real CUPS queue: starts cupsd when none is running, adds a
# cups-pdf queue of this test writing into a folder of its own and makes it
# this process's default (LPDEST, so the system's default is left alone).
#  - "Stampa" pressed on a window: a PDF of one page arrives, not blank,
#    showing the whole window in its proportions (the parts scrolled out of
#    view included), and no message is shown.
#  - What the program sent (the job file CUPS keeps in its spool; cups-pdf's
#    Ghostscript turns the fonts into Type 3, so the final file says less) is
#    vector text: embedded fonts, the captions extractable, no image but
#    Form3's picture. The same for the report printed on the default printer.
#  - What becomes of a job: a queue that rejects jobs gives a clear refusal
#    (and the button a message), a paused queue holds the job and says so, a
#    working queue accepts it with a confirmation.
#  - With the queue gone and no default printer, the program says there is no
#    printer.
#  - The user's own defaults for the queue (lpoptions) reach the job: one that
#    holds jobs makes the program say the job is held.
#  - The print dialog ("Stampa") starts with the queue's default colour mode:
#    greyscale on a queue whose driver defaults to grey, colour otherwise.
# Exits 77 (skipped) without root.
#   check_printing.sh PRINT-WINDOW-PROGRAM WORK-FOLDER
set -uo pipefail
program=$1
work=$2
# A queue of this run only: several runs may share one print server.
queue=VelmoraTest$$
# cups-pdf reads cups-pdf-<name>.conf for a queue whose URI is cups-pdf:/<name>,
# so the shared cups-pdf.conf is left alone.
conf=/etc/cups/cups-pdf-$queue.conf
spool=/var/spool/cups

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[[ $(id -u) -eq 0 ]] || skip "starting cupsd and adding a queue needs root"
for tool in cupsd lpadmin lpstat cupsreject cupsdisable pdfinfo pdftoppm pdffonts pdfimages pdftotext; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/lib/cups/backend/cups-pdf ]] || skip "cups-pdf is not installed"
ppd=lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd

rm -rf "$work"
mkdir -p "$work/pdf" "$work/home"
# lpoptions writes the user's queue defaults under $HOME/.cups.
export HOME=$work/home
export QT_QPA_PLATFORM=offscreen
unset CUPS_SERVER PRINTER

cupsd_pid=
cleanup() {
  cancel -a "$queue" 2>/dev/null
  lpadmin -x "$queue" 2>/dev/null
  lpadmin -x "${queue}Grey" 2>/dev/null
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

lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -m "$ppd" 2>/dev/null || fail "could not add the queue"
export LPDEST=$queue

echo "== the print dialog starts in the queue's colour mode"
[[ $("$program" colour) == colour ]] || fail "on a colour queue the print dialog does not start in colour"
# The same driver, defaulting to grey.
{
  cat /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
  printf '%s\n' '*OpenUI *ColorModel/Color Mode: PickOne' '*OrderDependency: 10 AnySetup *ColorModel' \
    '*DefaultColorModel: Gray' '*ColorModel Gray/Grayscale: "<</cupsColorSpace 0>>setpagedevice"' \
    '*ColorModel RGB/Color: "<</cupsColorSpace 1>>setpagedevice"' '*CloseUI: *ColorModel'
} >"$work/grey.ppd"
lpadmin -p "${queue}Grey" -E -v "cups-pdf:/$queue" -P "$work/grey.ppd" 2>/dev/null || fail "could not add the grey queue"
mode=$(LPDEST=${queue}Grey "$program" colour)
lpadmin -x "${queue}Grey"
[[ $mode == greyscale ]] || fail "on a queue that prints grey by default the print dialog starts in $mode"
echo "colour queue: colour; grey queue: $mode"

# The status, job number and message that the program printed.
status_of() { sed -n 1p <<<"$1"; }
job_of() { sed -n 's/^job //p' <<<"$1"; }
message_of() { sed -n 's/^message: //p' <<<"$1"; }

# The document CUPS received for job $1, as the program sent it.
job_file() {
  local file
  file=$spool/$(printf 'd%05d-001' "$1")
  [[ -s $file ]] || fail "job $1 left no file in $spool (is PreserveJobFiles off?)"
  echo "$file"
}

# The document is vector text: embedded fonts, the given words extractable,
# and exactly $2 images.
check_vector() {
  local file=$1 images=$2
  shift 2
  local fonts
  fonts=$(pdffonts "$file" | tail -n +3)
  [[ -n $fonts ]] || fail "$file has no fonts"
  awk '$(NF-4) != "yes" { bad = 1 } END { exit bad }' <<<"$fonts" || fail "$file has a font that is not embedded: $fonts"
  local count
  count=$(pdfimages -list "$file" | tail -n +3 | wc -l)
  ((count == images)) || fail "$file has $count images, not $images"
  local text
  text=$(pdftotext "$file" - 2>/dev/null)
  for word in "$@"; do
    grep -qF -- "$word" <<<"$text" || fail "the text of $file lacks «$word»"
  done
  echo "vector text: $(wc -l <<<"$fonts") embedded font(s), $count image(s), $(stat -c %s "$file") bytes"
}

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
# Ghostscript keeps the text as text (Type 3 fonts), not as a picture.
pdfimages -list "$pdf" | tail -n +3 | grep -q . && fail "the queue's PDF holds an image"

pdftoppm -r 60 -png -singlefile "$pdf" "$work/page" 2>/dev/null || fail "pdftoppm failed"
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

clicked=$(lpstat -W all -o "$queue" | awk '{ sub(/.*-/, "", $1); print $1 }' | sort -n | tail -n 1)
[[ -n $clicked ]] || fail "the queue lists no job of the click"
check_vector "$(job_file "$clicked")" 0 "QUOTA DI DEPREZZAMENTO" "STAMPA-1234" "PREZZO ORIGINALE (P)" \
  "Ritorna" "D = 100 * (1 - (T / P) ^ (1 / A))"

echo "== Form3: its picture is the one image"
output=$("$program" outcome Form3) || fail "the program failed: $output"
echo "$output"
[[ $(status_of "$output") == Accepted ]] || fail "Form3 was not accepted"
check_vector "$(job_file "$(job_of "$output")")" 1 "VALORE FUTURO DI UN DEPOSITO REGOLARE" "VELMORA-STAMPA-1234" \
  "Numero di anni (A)"
pdfimages -list "$(job_file "$(job_of "$output")")" | tail -n 1 | awk '$4 != 259 || $5 != 194 { exit 1 }' ||
  fail "the picture is not Form3's 259 x 194 image"

echo "== the report on the default printer"
output=$("$program" report) || fail "the program failed: $output"
echo "$output"
[[ $(status_of "$output") == Accepted ]] || fail "the report was not accepted"
check_vector "$(job_file "$(job_of "$output")")" 0 Velmora "CALCOLO DELLA RATA DI UN PRESTITO" "Rata mensile (R)" \
  "599,97" "Capitale prestato (P)" "100.000,00" "Formula applicata"

echo "== the report on the queue's default paper"
lpoptions -p "$queue" -o media=na_letter_8.5x11in >/dev/null || fail "could not set the queue's paper"
output=$("$program" report) || fail "the program failed: $output"
[[ $(status_of "$output") == Accepted ]] || fail "the report was not accepted"
paper=$(pdfinfo "$(job_file "$(job_of "$output")")" | sed -n 's/^Page size: *//p')
[[ $paper == "612 x 792 pts"* ]] || fail "the report is not on the queue's Letter paper: $paper"
lpoptions -p "$queue" -r media >/dev/null

echo "== a queue that rejects jobs"
cupsreject "$queue"
output=$("$program" outcome) || fail "the program failed: $output"
echo "$output"
[[ $(status_of "$output") == Refused && $(job_of "$output") == 0 ]] || fail "a rejected job was reported as $output"
grep -q 'rifiutata' <<<"$(message_of "$output")" || fail "the refusal does not say so"
result=$("$program" print | grep -v '^design ') || fail "the program failed"
echo "$result"
[[ $(grep -c '^message: ' <<<"$result") == 1 ]] || fail "the button did not give one message for a rejected job"
cupsaccept "$queue"

echo "== a paused queue"
cupsdisable "$queue"
output=$("$program" outcome) || fail "the program failed: $output"
echo "$output"
[[ $(status_of "$output") == Held ]] || fail "a job on a paused queue was reported as $output"
grep -q 'pausa' <<<"$(message_of "$output")" || fail "the message does not say the printer is paused"
lpstat -o "$queue" | grep -q "^$queue-$(job_of "$output") " || fail "the held job is not in the queue"
result=$("$program" print | grep -v '^design ') || fail "the program failed"
echo "$result"
grep -q '^message: .*pausa' <<<"$result" || fail "the button did not say the printer is paused"
cancel -a "$queue"
cupsenable "$queue"

echo "== a job held by the user's own defaults"
lpoptions -p "$queue" -o job-hold-until=indefinite >/dev/null || fail "lpoptions failed"
output=$("$program" outcome) || fail "the program failed: $output"
echo "$output"
[[ $(status_of "$output") == Held ]] || fail "a job held by its options was reported as $output"
grep -q 'trattenuto' <<<"$(message_of "$output")" || fail "the message does not say the job is held"
lpoptions -p "$queue" -r job-hold-until
cancel -a "$queue"

echo "== a working queue again"
output=$("$program" outcome) || fail "the program failed: $output"
echo "$output"
[[ $(status_of "$output") == Accepted && $(job_of "$output") -gt 0 ]] || fail "the job was reported as $output"
[[ -n $(message_of "$output") ]] || fail "an accepted job has no confirmation"

echo "== no default printer"
lpadmin -x "$queue"
unset LPDEST
if [[ -z $(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p') ]]; then
  output=$("$program" outcome)
  [[ $(status_of "$output") == NoPrinter ]] || fail "with no default printer the program reported $output"
  grep -q 'Esporta PDF' <<<"$(message_of "$output")" || fail "the message does not point to «Esporta PDF…»"
fi
echo "printing ok"
