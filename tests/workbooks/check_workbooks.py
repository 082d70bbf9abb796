# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's workbooks read back by real readers.

velmora-replay writes each kind of workbook (a schedule with and without
yearly subtotals, in Italian and English separators; a window's result; the
history; a loan plan with costs and early repayments, with and without its
yearly subtotals; a comparison of offers; cash flows by date and their
results) and tells its own figures in the same run (the rows as "Copia" gives
them, the summaries, the window's copy text, the history's CSV, the dumps).

  --reader calc      LibreOffice Calc, headless, recalculates every formula and
                     writes each sheet as CSV as its cells show: every cell
                     must show the program's figure to the cent, in the user's
                     separators (subtotals and totals included, so the formulas
                     are right, not only their cached values).
  --reader openpyxl  numbers are numbers, dates are dates, the number formats,
                     the frozen bold header, the column widths, the titles, and
                     the formulas with their cached values.
  --reader zip       the zip container of a sheet large enough to be deflated
                     in many chunks by several threads: every part's CRC and
                     size, its deflate stream whole and ended, and every row
                     read back by openpyxl and by LibreOffice (its totals
                     recalculated) as the program has it.

Exits 77 (skipped) only when the reader is not installed.
"""

import argparse
import csv
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from decimal import Decimal

SKIP = 77

# name -> (separators, form, answers, subtotals)
SCHEDULES = {
    "mutuo-it": ((",", "."), "16", ["599,55", "100000", "6", "12", "30"], False),
    "mutuo-it-anni": ((",", "."), "16", ["599,55", "100000", "6", "12", "30"], True),
    # A last year shorter than the others, in English separators.
    "trimestrale-en": ((".", ","), "16", ["2702.5", "30000", "4.25", "4", "3"], True),
    # The first periods only: a debt is left at the end.
    "prime-rate": ((",", "."), "17", ["599,55", "100000", "6", "12", "18"], True),
}


def script_for(name, out):
    (dec, grp), form, answers, subtotals = SCHEDULES[name]
    lines = [f"separators {dec} {grp}", f"select Option{form}", "click Form1 Command1"]
    lines += [f"answer {a}" for a in answers]
    lines += [f"click Form{form} Command4", f"menu Form{form} schedule", "menu Schedule copy", "dump Schedule"]
    if subtotals:
        lines.append("check Schedule Subtotals 1")
    lines += [f"save {out}/{name}.xlsx", "menu Schedule xlsx", "menu Schedule close"]
    return lines


def run_replay(replay, lines, data_home):
    env = dict(os.environ, XDG_DATA_HOME=data_home)
    p = subprocess.run([replay], input="\n".join(lines) + "\n", capture_output=True, text=True, env=env, check=False)
    events = [json.loads(line) for line in p.stdout.splitlines() if line.strip()]
    errors = [e for e in events if e["event"] in ("script-error", "message")]
    if p.returncode != 0 or errors:
        sys.exit(f"velmora-replay failed ({p.returncode}): {errors}\n{p.stderr}")
    return events


def make_everything(replay, out):
    """Writes every workbook; returns the program's own figures for each."""
    data_home = os.path.join(out, "data")
    facts = {}
    for name in SCHEDULES:
        events = run_replay(replay, script_for(name, out), data_home)
        rows = next(e for e in events if e["event"] == "clipboard" and e["form"] == "Schedule")["text"]
        summary = next(e for e in events if e["event"] == "schedule")
        assert any(e["event"] == "file" and e["kind"] == "xlsx" for e in events), name
        facts[name] = {"rows": [r.split("\t") for r in rows.splitlines()[1:]], "summary": summary,
                       "separators": SCHEDULES[name][0], "subtotals": SCHEDULES[name][3]}
    # A window's result, then the history of every result so far.
    lines = ["separators , .", "select Option16", "click Form1 Command1"]
    lines += ["answer " + a for a in ["1.250,5", "250000", "3,75", "12", "25"]]
    lines += ["click Form16 Command4", "menu Form16 copy", f"save {out}/risultato.xlsx", "menu Form16 xlsx",
              "menu Form16 history", f"save {out}/cronologia.csv", "menu History csv",
              f"save {out}/cronologia.xlsx", "menu History xlsx"]
    events = run_replay(replay, lines, data_home)
    facts["risultato"] = next(e for e in events if e["event"] == "clipboard")["text"]
    # A rate window, whose result shows its unit ("5,11619299403683 %").
    lines = ["separators , .", "select Option8", "click Form1 Command1"]
    lines += ["answer " + a for a in ["1000", "1647,01", "10"]]
    lines += ["click Form9 Command4", "menu Form9 copy", f"save {out}/tasso.xlsx", "menu Form9 xlsx"]
    events = run_replay(replay, lines, data_home)
    facts["tasso"] = next(e for e in events if e["event"] == "clipboard")["text"]
    assert facts["tasso"].splitlines()[1].endswith(" %"), facts["tasso"]
    # A loan plan with costs and an early repayment, and two offers compared.
    lines = ["separators , .", "select Option16", "click Form1 Command1"]
    lines += ["answer " + a for a in ["599,55", "100000", "6", "12", "30"]]
    lines += ["click Form16 Command4", "menu Form16 plan", "plan set feeUpfront 1500",
              "plan set insuranceInstalment 10", "plan extra 24 5000 term", "dump Plan", "menu Plan copy",
              f"save {out}/piano.xlsx", "menu Plan xlsx", "menu Plan compare", "plan set rate 5,5",
              "menu Plan compare", "dump Compare", f"save {out}/confronto.xlsx", "menu Compare xlsx"]
    events = run_replay(replay, lines, data_home)
    facts["piano"] = {"capital": 10000000,  # the 100000 answered above
                      "summary": next(e for e in events if e["event"] == "plan"),
                      "rows": [r.split("\t") for r in next(e for e in events if e["event"] == "clipboard"
                                                            and e["form"] == "Plan")["text"].splitlines()[1:]]}
    facts["confronto"] = next(e for e in events if e["event"] == "compare")["offers"]
    # The same loan's plan with its yearly subtotals, an extra repayment in
    # the second year.
    lines = ["separators , .", "select Option16", "click Form1 Command1"]
    lines += ["answer " + a for a in ["599,55", "100000", "6", "12", "30"]]
    lines += ["click Form16 Command4", "menu Form16 plan", "plan extra 14 5000 term", "check Plan Subtotals 1",
              "menu Plan copy", f"save {out}/piano-anni.xlsx", "menu Plan xlsx"]
    events = run_replay(replay, lines, data_home)
    facts["piano-anni"] = [r.split("\t") for r in next(e for e in events if e["event"] == "clipboard"
                                                        and e["form"] == "Plan")["text"].splitlines()[1:]]
    # Cash flows by date, and their results.
    flows = [("01/01/2026", "-1000", "investimento"), ("01/07/2026", "300", ""), ("01/01/2027", "400,5", "rata"),
             ("01/01/2028", "500", "")]
    lines = ["separators , .", "select Option16", "click Form1 Command1", "menu Form16 flows"]
    lines += [f"flows add {d} {a} {n}".rstrip() for d, a, n in flows]
    lines += ["flows rate 10", "flows finance 5", "flows reinvest 6", "dump Flows", f"save {out}/flussi.xlsx",
              "menu Flows xlsx"]
    events = run_replay(replay, lines, data_home)
    facts["flussi"] = {"flows": flows, "figures": next(e for e in events if e["event"] == "flows")}
    with open(os.path.join(out, "cronologia.csv"), encoding="utf-8-sig", newline="") as f:
        facts["cronologia"] = list(csv.reader(f, delimiter=";"))
    return facts


def cents(text, dec, grp):
    """Cents of an amount as shown ("1.234,56 €", "1234,56")."""
    t = text.replace("€", "").strip().replace(grp, "").replace(dec, ".")
    return int((Decimal(t) * 100).to_integral_value())


def local_time(iso):
    """The CSV's local time with its offset ("2026-12-22T11:00:00+01:00") as a date without one."""
    return datetime.datetime.fromisoformat(iso).replace(tzinfo=None)


def recorded_number(text):
    """A number as the history recorded it, in the separators of its time:
    the runs here record either "1.234,56" or "1234.56"."""
    return Decimal(text.replace(".", "").replace(",", ".")) if "," in text else Decimal(text)


def shown_number(text):
    """A number as the workbooks here show it, in Italian separators."""
    if not re.match(r"^-?\d{1,3}(\.\d{3})*(,\d+)?$", text):
        raise ValueError(f"{text!r} is not a number shown in Italian separators")
    return Decimal(text.replace(".", "").replace(",", "."))


def shown_amount_pattern(dec, grp):
    return re.compile(r"^-?\d{1,3}(" + re.escape(grp) + r"\d{3})*" + re.escape(dec) + r"\d{2} €$")


def year_sums(rows, per_year, dec, grp):
    years = []
    for k in range(0, len(rows), per_year):
        chunk = rows[k:k + per_year]
        years.append([sum(cents(r[c], dec, grp) for r in chunk) for c in (1, 2, 3, 4)] + [cents(chunk[-1][5], dec, grp)])
    return years


def plan_lines(fact):
    """The plan sheet as the program has it: (label, [cents of each amount column]) per line, in order."""
    dec, grp = fact["separators"]
    rows = fact["rows"]
    per_year = int(Decimal(fact["summary"]["perYear"].replace(grp, "").replace(dec, ".")))
    lines = []
    for k, r in enumerate(rows, 1):
        lines.append((r[0], [cents(v, dec, grp) for v in r[1:6]]))
        if fact["subtotals"] and (k % per_year == 0 or k == len(rows)):
            y = (k + per_year - 1) // per_year
            lines.append((f"Totale anno {y}", year_sums(rows, per_year, dec, grp)[y - 1]))
    s = fact["summary"]
    # The summary has no total of the principal parts nor of the extra
    # repayments: the rows' sums are the program's.
    lines.append(("Totale", [cents(s["paid"], dec, grp), sum(cents(r[2], dec, grp) for r in rows),
                             cents(s["interest"], dec, grp), sum(cents(r[4], dec, grp) for r in rows),
                             cents(s["balance"], dec, grp)]))
    return lines


# LibreOffice Calc


def soffice_convert(out, files, required=True):
    """Each file's sheets as CSV under out/csv; False when LibreOffice is
    missing and not required (required: skipped)."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        if not required:
            return False
        print("LibreOffice (soffice) is not installed: skipped")
        sys.exit(SKIP)
    profile = tempfile.mkdtemp(prefix="velmora-lo-")
    os.makedirs(os.path.join(profile, "user"))
    # Formulas of .xlsx files recalculated on load, always (LibreOffice's own
    # default keeps the cached values).
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
                '<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>\n'
                '</oor:items>\n')
    env = dict(os.environ, HOME=profile)
    env.pop("DISPLAY", None)
    # Comma-separated, UTF-8, cells as shown, every sheet to <file>-<sheet>.csv.
    filt = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"
    try:
        p = subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                            "--nolockcheck", "--convert-to", filt, "--outdir", os.path.join(out, "csv")] + files,
                           capture_output=True, text=True, env=env, timeout=300, check=False)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if p.returncode != 0:
        sys.exit(f"soffice failed: {p.stdout}\n{p.stderr}")
    return True


def sheet_csv(out, book, sheet):
    with open(os.path.join(out, "csv", f"{book}-{sheet}.csv"), encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def check_calc(out, facts):
    # The harness itself: a formula with no cached value shows its value only
    # if LibreOffice recalculated.
    import_probe = os.path.join(out, "probe.xlsx")
    write_probe(import_probe)
    soffice_convert(out, [os.path.join(out, f"{n}.xlsx") for n in SCHEDULES] +
                    [os.path.join(out, f"{n}.xlsx") for n in ("risultato", "tasso", "cronologia", "piano", "piano-anni", "confronto",
                                                               "flussi")] +
                    ([import_probe] if os.path.exists(import_probe) else []))
    if os.path.exists(import_probe):
        assert sheet_csv(out, "probe", "Sheet")[0][0] == "42", "LibreOffice did not recalculate the formulas"

    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: shown {got!r}, the program has {want!r}")

    for name, fact in facts.items():
        if name not in SCHEDULES:
            continue
        dec, grp = fact["separators"]
        pattern = shown_amount_pattern(dec, grp)
        plan = sheet_csv(out, name, "Piano")
        expect(f"{name} header", plan[0], ["N. rata", "Rata", "Quota capitale", "Quota interessi", "Rimborso anticipato", "Debito residuo"])
        lines = plan_lines(fact)
        expect(f"{name} line count", len(plan) - 1, len(lines))
        for k, ((label, want), got) in enumerate(zip(lines, plan[1:]), 2):
            expect(f"{name} row {k} label", got[0].replace(grp, ""), label)
            for c, (w, g) in enumerate(zip(want, got[1:6]), 1):
                if not pattern.match(g):
                    failures.append(f"{name} row {k} column {c}: {g!r} is not an amount in {dec!r} {grp!r}")
                    continue
                expect(f"{name} row {k} column {c}", cents(g, dec, grp), w)
        s = fact["summary"]
        cond = {r[0]: r[1] for r in sheet_csv(out, name, "Condizioni")[1:]}
        total = lines[-1][1]
        for caption, want in [("Capitale", cents(s["capital"], dec, grp)), ("Rata", cents(s["instalment"], dec, grp)),
                              ("Totale pagato", total[0]), ("Totale quota capitale", total[1]),
                              ("Totale interessi", total[2]), ("Debito residuo finale", total[4])]:
            expect(f"{name} {caption}", cents(cond[caption], dec, grp), want)
        if s["last"]:
            expect(f"{name} Ultima rata", cents(cond["Ultima rata"], dec, grp), cents(s["last"], dec, grp))
        expect(f"{name} Numero di rate", cond["Numero di rate"].replace(grp, ""), str(s["rows"]))
        expect(f"{name} TAN", cond["TAN (tasso annuo nominale)"], s["rate"] + "%")
        expect(f"{name} Calcolato da", cond["Calcolato da"], s["from"])

    # A window's result: every value of its copy text, as it shows them.
    for name in ("risultato", "tasso"):
        report = sheet_csv(out, name, "Risultato")
        copied = [line.split("\t") for line in facts[name].splitlines()[1:]]
        for k, (want, got) in enumerate(zip(copied, report[1:]), 2):
            expect(f"{name} row {k} caption", got[0], want[0])
            if want[0] == "Formula applicata":
                expect(f"{name} row {k}", got[1], want[1])
            elif want[1].endswith(" %"):
                expect(f"{name} row {k}", got[1], want[1].replace(" %", "%"))
            else:
                # With grouping, which the window's labels may leave out.
                expect(f"{name} row {k}", shown_number(got[1]), recorded_number(want[1]))
        expect(f"{name} made", bool(re.match(r"^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$", report[-1][1])), True)

    # The history: each record as its own CSV has it, the time as a date.
    history = sheet_csv(out, "cronologia", "Cronologia")
    records = facts["cronologia"]
    expect("history header", history[0], records[0])
    expect("history rows", len(history), len(records))
    for k, (got, want) in enumerate(zip(history[1:], records[1:]), 2):
        expect(f"history row {k}", got[:2] + got[3:], [local_time(want[0]).strftime("%d/%m/%Y %H:%M:%S")] +
               want[1:2] + want[3:])
        # In the separators in force now, whichever the record was made in.
        expect(f"history row {k} result", shown_number(got[2]), recorded_number(want[2]))

    # The loan plan: every row as "Copia" gives it (the TAN as a percentage),
    # the total row and the conditions' totals recalculated, the summary's
    # figures.
    plan = sheet_csv(out, "piano", "Piano")
    rows = facts["piano"]["rows"]
    s = facts["piano"]["summary"]
    expect("plan rows", len(plan), len(rows) + 2)
    for k, (want, got) in enumerate(zip(rows, plan[1:]), 2):
        expect(f"plan row {k}", [got[0]] + [cents(v, ",", ".") for v in got[1:5] + got[6:8]] + [got[5]],
               [want[0]] + [cents(v, ",", ".") for v in want[1:5] + want[6:8]] + [want[5] + "%"])
    sums = [sum(cents(r[c], ",", ".") for r in rows) for c in (1, 2, 3, 4, 6)]
    expect("plan total", [cents(v, ",", ".") for v in plan[-1][1:5] + [plan[-1][6]]], sums)
    # An early repayment is in its own column only: each row's Rata is its
    # principal and interest (the costs apart), the row of the early
    # repayment pays the plan's instalment, and the principal parts with
    # the early repayments repay the capital; the borrower paid the Rata
    # column and the early repayments.
    for k, got in enumerate(plan[1:-1], 2):
        rata, capitale, interessi = (cents(v, ",", ".") for v in got[1:4])
        expect(f"plan row {k} Rata = Quota capitale + Quota interessi", rata, capitale + interessi)
    repaid = [got for got in plan[1:-1] if cents(got[6], ",", ".") != 0]
    expect("plan early repayment rows", [(got[0], cents(got[6], ",", ".")) for got in repaid], [("24", 500000)])
    expect("plan early repayment row Rata", cents(repaid[0][1], ",", "."), cents(s["instalment"], ",", "."))
    expect("plan principal and early repayments", sums[1] + sums[4], facts["piano"]["capital"])
    expect("plan total paid", sums[0] + sums[4], cents(s["paid"], ",", "."))
    cond = {r[0]: r[1] for r in sheet_csv(out, "piano", "Condizioni")[1:]}
    expect("plan Totale quota capitale", cents(cond["Totale quota capitale"], ",", "."), facts["piano"]["capital"])
    expect("plan Rimborsi anticipati", cents(cond["Rimborsi anticipati"], ",", "."), cents(s["extraPaid"], ",", "."))
    for caption, key in [("Totale pagato", "paid"), ("Totale interessi", "interest"), ("Rata", "instalment"),
                         ("Ultima rata", "last"), ("Costo totale del credito", "totalCost"),
                         ("Importo totale dovuto", "totalDue"), ("Importo erogato", "paidOut"),
                         ("Interessi risparmiati", "interestSaved")]:
        expect(f"plan {caption}", cents(cond[caption], ",", "."), cents(s[key], ",", "."))
    expect("plan TAEG", cond["TAEG"], s["taeg"] + "%")
    expect("plan instalments", cond["Numero di rate"], str(s["rows"]))

    # With yearly subtotals: each row, then after every twelfth and the last
    # a line of the year's sums (the balance its last), then the total; the
    # total counts no subtotal twice.
    plan = sheet_csv(out, "piano-anni", "Piano")
    rows = facts["piano-anni"]
    amounts = (1, 2, 3, 4, 6, 7)
    lines = []
    for k in range(0, len(rows), 12):
        year = rows[k:k + 12]
        lines += [[r[0]] + [cents(r[c], ",", ".") for c in amounts] for r in year]
        lines.append([f"Totale anno {k // 12 + 1}"] + [sum(cents(r[c], ",", ".") for r in year) for c in amounts[:-1]] +
                     [cents(year[-1][7], ",", ".")])
    lines.append(["Totale"] + [sum(cents(r[c], ",", ".") for r in rows) for c in amounts[:-1]] +
                 [cents(rows[-1][7], ",", ".")])
    expect("plan with subtotals lines", len(plan) - 1, len(lines))
    for k, (want, got) in enumerate(zip(lines, plan[1:]), 2):
        expect(f"plan with subtotals row {k}", [got[0].replace(".", "")] + [cents(got[c], ",", ".") for c in amounts],
               want)

    compare = sheet_csv(out, "confronto", "Confronto")
    for k, (offer, got) in enumerate(zip(facts["confronto"], compare[1:]), 2):
        expect(f"offer row {k}", [got[0], got[3], got[4], got[8] != ""],
               [str(offer["n"]), str(offer["rows"]), offer["taeg"] + "%", offer["cheapest"]])
        expect(f"offer row {k} amounts", [cents(got[c], ",", ".") for c in (2, 5, 6, 7)],
               [cents(offer[key], ",", ".") for key in ("instalment", "interest", "totalCost", "totalDue")])

    # The cash flows: dates as dates, amounts to the cent, the total, the results as the window shows them.
    sheet = sheet_csv(out, "flussi", "Flussi")
    flows = facts["flussi"]["flows"]
    expect("flows rows", [[r[0], cents(r[1], ",", "."), r[2]] for r in sheet[1:-1]],
           [[d, cents(a, ",", "."), n] for d, a, n in flows])
    expect("flows total", cents(sheet[-1][1], ",", "."), sum(cents(a, ",", ".") for _, a, _ in flows))
    f = facts["flussi"]["figures"]
    res = sheet_csv(out, "flussi", "Risultati")
    # Every row of the results as the window has them: the rates, the
    # amounts to the cent, each root and the sentence after it, the paybacks.
    def percent(v):
        return v.replace(" %", "%")
    amount = "amount"
    want = [("Voce", "Valore"), ("Tasso di attualizzazione (%)", f["rate"] + "%"),
            ("Tasso di finanziamento per il TIRM (%)", f["finance"] + "%"),
            ("Tasso di reinvestimento per il TIRM (%)", f["reinvest"] + "%"),
            ("VAN (il primo flusso al tempo 0, non scontato)", (amount, f["npv"])),
            ("VAN come la funzione VAN dei fogli di calcolo (anche il primo flusso scontato di un periodo)",
             (amount, f["npvSpreadsheet"]))]
    want += [("TIR", percent(v)) for v in f["irr"]] + [("TIR", f["irrSentence"]), ("TIRM", percent(f["mirr"])),
                                                       ("VAN con le date (giorni/365 dalla prima data)",
                                                        (amount, f["xnpv"]))]
    want += [("TIR con le date", percent(v)) for v in f["xirr"]] + [("TIR con le date", f["xirrSentence"]),
                                                                   ("Recupero dell'investimento", f["payback"]),
                                                                   ("Recupero attualizzato", f["discountedPayback"])]
    expect("flows results rows", len(res), len(want))
    for k, ((caption, value), got) in enumerate(zip(want, res), 1):
        if isinstance(value, tuple):
            expect(f"flows results row {k}", (got[0], shown_amount_pattern(",", ".").match(got[1]) is not None,
                                              cents(got[1], ",", ".")), (caption, True, cents(value[1], ",", ".")))
        else:
            expect(f"flows results row {k}", tuple(got[:2]), (caption, value))

    if failures:
        sys.exit("\n".join(failures[:40]))


def write_probe(path):
    """A workbook whose only formula has no cached value (needs openpyxl)."""
    try:
        import openpyxl  # pylint: disable=import-outside-toplevel
    except ImportError:
        return
    book = openpyxl.Workbook()
    book.active.title = "Sheet"
    book.active["A1"] = "=SUM(40,2)"
    book.save(path)


# openpyxl


def check_openpyxl(out, facts):
    try:
        import openpyxl  # pylint: disable=import-outside-toplevel
    except ImportError:
        print("openpyxl is not installed: skipped")
        sys.exit(SKIP)
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: {got!r}, expected {want!r}")

    def header_and_widths(name, ws, titles):
        expect(f"{name} frozen", ws.freeze_panes, "A2")
        expect(f"{name} header", [c.value for c in ws[1]], titles)
        expect(f"{name} header bold", all(c.font.b for c in ws[1]), True)
        for col in ws.iter_cols(min_row=1):
            letter = col[0].column_letter
            width = ws.column_dimensions[letter].width
            def shown(c):
                """The characters the cell shows in its number format."""
                if isinstance(c.value, datetime.datetime):
                    return 19 if "hh" in c.number_format else 10
                fmt = c.number_format
                if isinstance(c.value, (int, float)) and "0" in fmt:
                    decimals = len(fmt.split(".")[1].split('"')[0].rstrip("% ")) if "." in fmt else 0
                    if fmt.endswith("%"):
                        return len(f"{c.value * 100:.{decimals}f}%")
                    grouped = f"{c.value:,.{decimals}f}" if "#,##0" in fmt else f"{c.value:.{decimals}f}"
                    return len(grouped) + (2 if "€" in fmt else 0)
                return len(str(c.value).split("\n")[0])
            longest = max(shown(c) for c in col if c.value is not None and c.data_type != "f")
            if width < min(longest, 58):
                failures.append(f"{name} column {letter}: width {width} under its {longest} characters")

    for name, fact in facts.items():
        if name not in SCHEDULES:
            continue
        dec, grp = fact["separators"]
        tag = "[$-410]" if dec == "," else "[$-409]"
        euro = tag + '#,##0.00 "€"'
        book = openpyxl.load_workbook(os.path.join(out, f"{name}.xlsx"))
        cached = openpyxl.load_workbook(os.path.join(out, f"{name}.xlsx"), data_only=True)
        expect(f"{name} title", book.properties.title, "Piano di ammortamento")
        expect(f"{name} subject", book.properties.subject, fact["summary"]["from"])
        expect(f"{name} sheets", book.sheetnames, ["Condizioni", "Piano"])
        ws, wc = book["Piano"], cached["Piano"]
        header_and_widths(name, ws, ["N. rata", "Rata", "Quota capitale", "Quota interessi", "Rimborso anticipato", "Debito residuo"])
        lines = plan_lines(fact)
        expect(f"{name} rows", ws.max_row - 1, len(lines))
        group_first = 2
        for k, (label, want) in enumerate(lines, 2):
            row, values = ws[k], wc[k]
            summary = not label.isdigit()
            if summary:
                expect(f"{name} row {k} bold", all(c.font.b for c in row[:6]), True)
                expect(f"{name} row {k} label", row[0].value, label)
            else:
                expect(f"{name} row {k} period", (row[0].value, row[0].data_type, row[0].number_format),
                       (int(label), "n", tag + "#,##0"))
            for c in range(1, 6):
                cell = row[c]
                expect(f"{name} row {k} column {c} format", cell.number_format, euro)
                if summary:
                    expect(f"{name} row {k} column {c} type", cell.data_type, "f")
                    expect(f"{name} row {k} column {c} cached", round(values[c].value * 100), want[c - 1])
                else:
                    expect(f"{name} row {k} column {c}", (cell.data_type, round(cell.value * 100)), ("n", want[c - 1]))
            if summary:
                letter = "B"
                total = label == "Totale"
                first = 2 if total else group_first
                function = "SUBTOTAL(9," if fact["subtotals"] else "SUM("
                expect(f"{name} row {k} formula", row[1].value, f"={function}{letter}{first}:{letter}{k - 1})")
                group_first = k + 1
        cond = {r[0].value: r[1] for r in book["Condizioni"].iter_rows(min_row=2)}
        header_and_widths(name + " conditions", book["Condizioni"], ["Voce", "Valore"])
        rate = cond["TAN (tasso annuo nominale)"]
        expect(f"{name} rate", (rate.data_type, rate.number_format.endswith("%")), ("n", True))
        expect(f"{name} rate value", round(rate.value * 100, 9),
               float(Decimal(fact["summary"]["rate"].replace(dec, "."))))
        expect(f"{name} total formula", cond["Totale pagato"].value, f"='Piano'!B{len(lines) + 1}")

    for name in ("risultato", "tasso"):
        book = openpyxl.load_workbook(os.path.join(out, f"{name}.xlsx"))
        ws = book.active
        header_and_widths(name, ws, ["Voce", "Valore"])
        copied = [line.split("\t") for line in facts[name].splitlines()[1:]]
        for k, (caption, value) in enumerate(copied, 2):
            cell = ws.cell(k, 2)
            if caption == "Formula applicata":
                expect(f"{name} formula text", (cell.value, cell.data_type), (value, "s"))
                continue
            # A percentage (the unit "%" after it) as a fraction in a percent
            # format, to the digits shown; any other number as itself.
            percent = value.endswith(" %")
            shown = value.removesuffix(" %")
            number = recorded_number(shown) / (100 if percent else 1)
            decimals = len(shown.split(",")[1]) if "," in shown else 0
            expect(f"{name} {caption}", (cell.data_type, cell.value == float(number)), ("n", True))
            digits = "." + "0" * decimals if decimals else ""
            expect(f"{name} {caption} format", cell.number_format,
                   "[$-410]0" + digits + "%" if percent else "[$-410]#,##0" + digits)
        expect(f"{name} made", isinstance(ws.cell(ws.max_row, 2).value, datetime.datetime), True)
        expect(f"{name} title", book.properties.title, facts[name].splitlines()[0])

    book = openpyxl.load_workbook(os.path.join(out, "piano.xlsx"))
    cached = openpyxl.load_workbook(os.path.join(out, "piano.xlsx"), data_only=True)
    expect("plan titles", (book.properties.title, book.sheetnames), ("Piano di un prestito", ["Condizioni", "Piano"]))
    ws, wc = book["Piano"], cached["Piano"]
    header_and_widths("plan", ws, ["N. rata", "Rata", "Quota capitale", "Quota interessi", "Spese", "TAN",
                                   "Rimborso anticipato", "Debito residuo"])
    rows = facts["piano"]["rows"]
    for k, want in enumerate(rows, 2):
        tan = ws.cell(k, 6)
        expect(f"plan row {k} TAN", (tan.data_type, tan.number_format, round(tan.value * 100, 8)),
               ("n", "[$-410]0.00%", float(Decimal(want[5].replace(",", ".")))))
        expect(f"plan row {k} amounts", [round(ws.cell(k, c).value * 100) for c in (2, 3, 4, 5, 7, 8)],
               [cents(want[c], ",", ".") for c in (1, 2, 3, 4, 6, 7)])
    total = len(rows) + 2
    expect("plan total formula", [ws.cell(total, c).value for c in (2, 8)],
           [f"=SUM(B2:B{total - 1})", f"=H{total - 1}"])
    s = facts["piano"]["summary"]
    expect("plan total cached", round(wc.cell(total, 2).value * 100),
           cents(s["paid"], ",", ".") - cents(s["extraPaid"], ",", "."))
    cond = {r[0].value: r[1] for r in book["Condizioni"].iter_rows(min_row=2)}
    cond_cached = {r[0].value: r[1] for r in cached["Condizioni"].iter_rows(min_row=2)}
    for caption, column, want in [("Totale pagato", "B", cents(s["paid"], ",", ".")),
                                  ("Totale quota capitale", "C", facts["piano"]["capital"])]:
        expect(f"plan {caption} formula", cond[caption].value, f"='Piano'!{column}{total}+'Piano'!G{total}")
        expect(f"plan {caption} cached", round(cond_cached[caption].value * 100), want)
    expect("plan TAEG cell", (cond["TAEG"].data_type, cond["TAEG"].number_format), ("n", "[$-410]0.00%"))

    book = openpyxl.load_workbook(os.path.join(out, "flussi.xlsx"))
    ws = book["Flussi"]
    header_and_widths("flows", ws, ["Periodo o data", "Importo", "Nota"])
    for k, (d, a, _) in enumerate(facts["flussi"]["flows"], 2):
        expect(f"flows row {k}", (ws.cell(k, 1).value, ws.cell(k, 2).data_type, round(ws.cell(k, 2).value * 100)),
               (datetime.datetime.strptime(d, "%d/%m/%Y"), "n", cents(a, ",", ".")))
    expect("flows total formula", ws.cell(len(facts["flussi"]["flows"]) + 2, 2).value,
           f"=SUM(B2:B{len(facts['flussi']['flows']) + 1})")

    res = book["Risultati"]
    header_and_widths("flows results", res, ["Voce", "Valore"])
    figures = {}
    for r in res.iter_rows(min_row=2):  # a caption's first row: "TIR" is followed by its sentence
        figures.setdefault(r[0].value, r[1])
    for caption, kind in [("VAN (il primo flusso al tempo 0, non scontato)", "euro"), ("TIR", "percent"),
                          ("TIRM", "percent"), ("Tasso di attualizzazione (%)", "percent")]:
        cell = figures[caption]
        expect(f"flows {caption}", (cell.data_type, cell.number_format.startswith("[$-410]"),
                                    cell.number_format.endswith('"€"' if kind == "euro" else "%")), ("n", True, True))

    book = openpyxl.load_workbook(os.path.join(out, "confronto.xlsx"))
    ws = book.active
    expect("comparison titles", (book.properties.title, ws.title), ("Confronto di offerte", "Confronto"))
    header_and_widths("comparison", ws, ["Offerta", "Capitale", "Rata", "Numero di rate", "TAEG", "Totale interessi",
                                         "Costo totale del credito", "Importo totale dovuto", "Più conveniente"])
    for k, offer in enumerate(facts["confronto"], 2):
        row = ws[k]
        expect(f"offer row {k} kinds", [(c.data_type, c.number_format) for c in row[:8]],
               [("n", "[$-410]#,##0")] + [("n", "[$-410]#,##0.00 \"€\"")] * 2 + [("n", "[$-410]#,##0"),
                                                                              ("n", "[$-410]0.00%")] +
               [("n", "[$-410]#,##0.00 \"€\"")] * 3)
        expect(f"offer row {k} values", [row[0].value, row[3].value, round(row[4].value * 100, 6),
                                         round(row[2].value * 100)],
               [offer["n"], offer["rows"], float(Decimal(offer["taeg"].replace(",", "."))),
                cents(offer["instalment"], ",", ".")])

    book = openpyxl.load_workbook(os.path.join(out, "cronologia.xlsx"))
    ws = book.active
    expect("history title", (book.properties.title, ws.title), ("Cronologia dei calcoli", "Cronologia"))
    header_and_widths("history", ws, facts["cronologia"][0])
    for k, want in enumerate(facts["cronologia"][1:], 2):
        expect(f"history row {k} time", ws.cell(k, 1).value, local_time(want[0]))
        result = ws.cell(k, 3)
        expect(f"history row {k} result", (result.data_type, Decimal(str(result.value))),
               ("n", recorded_number(want[2])))
        expect(f"history row {k} texts", [ws.cell(k, c).value for c in (2, 4, 5)], [want[1], want[3], want[4]])

    if failures:
        sys.exit("\n".join(failures[:40]))


# A loan whose balance changes every period, with more periods than the
# deflating threads take chunks at once.
LARGE_PERIODS = 150000


def check_zip(replay, out):
    try:
        import openpyxl  # pylint: disable=import-outside-toplevel
    except ImportError:
        print("openpyxl is not installed: skipped")
        sys.exit(SKIP)
    import struct  # pylint: disable=import-outside-toplevel
    import zipfile  # pylint: disable=import-outside-toplevel
    import zlib  # pylint: disable=import-outside-toplevel
    path = os.path.join(out, "grande.xlsx")
    lines = ["separators , .", "select Option17", "click Form1 Command1"]
    lines += ["answer " + a for a in ["1,5", "1000000", "0,0001", "1", str(LARGE_PERIODS)]]
    lines += ["click Form17 Command4", "menu Form17 schedule", "menu Schedule copy", f"save {path}",
              "menu Schedule xlsx"]
    events = run_replay(replay, lines, os.path.join(out, "data"))
    rows = next(e for e in events if e["event"] == "clipboard")["text"].splitlines()[1:]
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: {got!r}, expected {want!r}")

    with zipfile.ZipFile(path) as z:
        expect("parts with a bad CRC", z.testzip(), None)
        sheet = z.getinfo("xl/worksheets/sheet2.xml")
        with open(path, "rb") as f:
            f.seek(sheet.header_offset)
            local = f.read(30)
            name_length, extra_length = struct.unpack("<HH", local[26:30])
            f.seek(sheet.header_offset + 30 + name_length + extra_length)
            raw = f.read(sheet.compress_size)
    # Many chunks, laid end to end: one stream, ended by its final block.
    expect("sheet size", sheet.file_size > 20 << 20, True)
    inflater = zlib.decompressobj(-15)
    xml = inflater.decompress(raw)
    expect("deflate stream ended", (inflater.eof, inflater.unused_data), (True, b""))
    expect("inflated size", len(xml), sheet.file_size)
    expect("inflated CRC", zlib.crc32(xml), sheet.CRC)
    if failures:
        sys.exit("\n".join(failures))

    book = openpyxl.load_workbook(path, read_only=True)
    got = book["Piano"].iter_rows(min_row=2, values_only=True)
    for k, (want, row) in enumerate(zip(rows, got), 2):
        want = want.split("\t")
        if (row[0], [round(v * 100) for v in row[1:6]]) != (int(want[0]), [cents(v, ",", ".") for v in want[1:6]]):
            failures.append(f"row {k}: {row!r}, the program has {want!r}")
            break
    total = next(got, None)
    expect("total row", total[0] if total else None, "Totale")
    expect("row count", book["Piano"].max_row, LARGE_PERIODS + 2)
    if failures:
        sys.exit("\n".join(failures[:40]))

    # LibreOffice reads the same stream: every row as the program has it, and
    # the totals recalculated over all of them.
    if not soffice_convert(out, [path], required=False):
        print("LibreOffice (soffice) is not installed: the large sheet was read by openpyxl only")
        return
    shown = sheet_csv(out, "grande", "Piano")
    expect("LibreOffice rows", len(shown), LARGE_PERIODS + 2)
    for k, (want, got) in enumerate(zip(rows, shown[1:]), 2):
        want = want.split("\t")
        if [got[0].replace(".", "")] + [cents(v, ",", ".") for v in got[1:6]] != \
                [want[0]] + [cents(v, ",", ".") for v in want[1:6]]:
            failures.append(f"LibreOffice row {k}: {got!r}, the program has {want!r}")
            break
    sums = [sum(cents(r.split("\t")[c], ",", ".") for r in rows) for c in (1, 2, 3, 4)]
    expect("LibreOffice total", [shown[-1][0]] + [cents(v, ",", ".") for v in shown[-1][1:6]],
           ["Totale"] + sums + [cents(rows[-1].split("\t")[5], ",", ".")])
    if failures:
        sys.exit("\n".join(failures[:40]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--replay", required=True)
    parser.add_argument("--reader", choices=["calc", "openpyxl", "zip"], required=True)
    args = parser.parse_args()
    if args.reader in ("openpyxl", "zip"):
        try:
            import openpyxl  # noqa: F401 pylint: disable=import-outside-toplevel,unused-import
        except ImportError:
            print("openpyxl is not installed: skipped")
            sys.exit(SKIP)
    out = tempfile.mkdtemp(prefix="velmora-workbooks-")
    try:
        if args.reader == "zip":
            check_zip(args.replay, out)
        else:
            facts = make_everything(args.replay, out)
            (check_calc if args.reader == "calc" else check_openpyxl)(out, facts)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
