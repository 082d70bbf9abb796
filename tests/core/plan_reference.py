#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An independent check of the loan plan in exact cents.

Random plans (alla francese and all'italiana, technical and financial
pre-amortisation, costs of every kind, rate changes keeping the term or the
instalment, early repayments reducing the term or the instalment, with a
penalty) are computed here in decimal arithmetic: every interest rounded
half-up to the cent on a balance of whole cents, each instalment from the
annuity formula at 50 digits, the TAEG by bisection of the EU equation at
50 digits and rounded half-up to two decimals. velmora-replay then computes
the same plans from a script, and every row of their CSV, every total and the
TAEG of `dump Plan` must agree. The worked figures of lenders' practice are
checked as rows of the same table.

usage: plan_reference.py --replay PATH [--cases N] [--seed S]
"""

import argparse
import decimal
import json
import os
import random
import subprocess
import sys
import tempfile
from decimal import Decimal as D, ROUND_HALF_UP, ROUND_FLOOR

decimal.getcontext().prec = 50
MAX_ROWS = 1000000


class Refused(Exception):
    pass


def half_up(x):
    """A Decimal rounded half-up to a whole number (of cents)."""
    return int(D(x).quantize(D(1), rounding=ROUND_HALF_UP))


def ceil_div(a, b):
    return -((-a) // b)


class Conditions:
    def __init__(self):
        self.capital = 0  # cents
        self.tan = D(0)  # per cent a year
        self.per_year = 12
        self.term_periods = None
        self.instalment = None  # cents, the term then computed
        self.italian = False
        self.tech_days = 0
        self.tech_apart = False
        self.pre_financial = 0
        self.fee_upfront = 0
        self.fee_withheld = True
        self.fee_instalment = 0
        self.insurance_instalment = 0
        self.insurance_premium = 0
        self.tax_percent = D(0)
        self.statement = 0
        self.penalty = D(0)
        self.rate_changes = []  # (after, tan, keep) with keep "term" or "instalment"
        self.extras = []  # (after, cents, reduce) with reduce "term" or "instalment"


def interest(balance, tan, per_year):
    return half_up(D(balance) * tan / 100 / per_year)


def annuity(balance, tan, per_year, periods):
    if tan == 0:
        return half_up(D(balance) / periods)
    i = tan / 100 / per_year
    return half_up(D(balance) * i / (1 - (1 + i) ** (-periods)))


def run(c, extras):
    """The rows: dicts with number, instalment, principal, interest, costs, tan, extra, balance."""
    rows = []
    french = not c.italian
    pre = c.pre_financial
    term_given = c.instalment is None
    end = pre + c.term_periods if term_given else 0
    tan = c.tan
    bal = c.capital
    R = c.instalment or 0
    part = 0
    started = False
    short_from = 0
    first = 0
    penalties = 0
    changes = sorted(c.rate_changes, key=lambda ch: ch[0])
    ex = sorted(extras, key=lambda e: e[0])

    def end_from(b, r):
        if end:
            return end
        if not french:
            return r + ceil_div(b, part)
        j = r + 1
        while True:
            if j > MAX_ROWS:
                raise Refused("too long")
            i = interest(b, tan, c.per_year)
            if b + i <= R:
                return j
            if R <= i:
                raise Refused("never repaid")
            b -= R - i
            j += 1

    tech = half_up(D(c.capital) * c.tan * c.tech_days / 36500) if c.tech_days > 0 else 0
    if c.tech_days > 0 and c.tech_apart:
        rows.append(dict(number=0, instalment=tech, principal=0, interest=tech, costs=0, tan=c.tan, extra=0,
                         balance=c.capital))
    nc = ne = 0
    r = 0
    while True:
        r += 1
        if r > MAX_ROWS:
            raise Refused("too long")
        while nc < len(changes) and changes[nc][0] + 1 == r:
            after, new_tan, keep = changes[nc]
            nc += 1
            recompute = started and french
            current_end = end_from(bal, r - 1) if recompute else 0
            tan = new_tan
            if not recompute:
                continue
            if keep == "instalment":
                if R > interest(bal, tan, c.per_year):
                    end = 0
                    continue
                if not short_from:
                    short_from = r
            R = annuity(bal, tan, c.per_year, current_end - (r - 1))
        if not started and r == pre + 1:
            started = True
            if french:
                if c.instalment is None:
                    R = annuity(bal, tan, c.per_year, end - pre)
                first = R
            else:
                part = half_up(D(bal) / (end - pre))
        I = interest(bal, tan, c.per_year)
        row = dict(number=r, interest=I, tan=tan, extra=0, principal=0)
        last = False
        if not started:
            row["instalment"] = I
            row["balance"] = bal
        elif french:
            if r == pre + 1 and not term_given and R <= I:
                raise Refused("never repaid")
            if r != end and bal + I <= R:
                row["instalment"] = bal + I
                bal = 0
                row["balance"] = 0
                last = True
            elif r == end:
                row["instalment"] = bal + I
                row["balance"] = 0
                last = True
            else:
                row["instalment"] = R
                bal -= R - I
                row["balance"] = bal
            row["principal"] = row["instalment"] - I
        else:
            if r == end or bal <= part:
                row["principal"] = bal
                row["balance"] = 0
                last = True
            else:
                row["principal"] = part
                bal -= part
                row["balance"] = bal
            row["instalment"] = row["principal"] + I
        if r == 1 and c.tech_days > 0 and not c.tech_apart:
            row["interest"] += tech
            row["instalment"] += tech
        row["costs"] = c.fee_instalment + c.insurance_instalment
        while ne < len(ex) and ex[ne][0] == r:
            after, amount, reduce = ex[ne]
            ne += 1
            if last:
                raise Refused("extra after the end")
            if bal <= amount:
                amount = bal
                bal = 0
                row["balance"] = 0
                last = True
            else:
                bal -= amount
                row["balance"] = bal
            row["extra"] += amount
            row["instalment"] += amount
            row["principal"] += amount
            p = half_up(D(amount) * c.penalty / 100)
            row["costs"] += p
            penalties += p
            if last or not started:
                continue
            if reduce == "term":
                end = 0
            else:
                remaining = end_from(bal, r) - r
                if remaining > 0:
                    if french:
                        R = annuity(bal, tan, c.per_year, remaining)
                    else:
                        part = half_up(D(bal) / remaining)
        if c.statement and (r % c.per_year == 0 or last):
            row["costs"] += c.statement
        rows.append(row)
        if last:
            break
    if ne < len(ex):
        raise Refused("extra after the end")
    last_row = rows[-1]["number"]
    for ch in changes:
        if ch[0] < 0 or ch[0] >= last_row:
            raise Refused("rate change after the end")
    return rows, first, penalties, short_from


def taeg(paid_out, offset, apart, per_year, amounts):
    """Hundredths of a per cent, half-up; None where no rate exists."""
    if paid_out <= 0 or apart + sum(amounts) <= 0:
        return None

    def f(x):
        v = (1 + x) ** (D(-1) / per_year)
        s = D(0)
        for a in reversed(amounts):
            s = (s + a) * v
        return (1 + x) ** (-offset) * (s + apart) - paid_out

    lo, hi = D("-0.99"), D(1)
    while f(hi) > 0:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if f(mid) > 0:
            lo = mid
        else:
            hi = mid
    return int((lo * 10000 + D("0.5")).to_integral_value(rounding=ROUND_FLOOR))


def plan(c):
    if c.capital <= 0:
        raise Refused("no capital")
    if c.italian and c.instalment is not None:
        raise Refused("italian with an instalment")
    rows, first, penalties, short_from = run(c, c.extras)
    tax = half_up(D(c.capital) * c.tax_percent / 100)
    withheld = tax + (c.fee_upfront if c.fee_withheld else 0)
    paid_out = c.capital - withheld
    if paid_out <= 0:
        raise Refused("withheld more than the capital")
    apart = (0 if c.fee_withheld else c.fee_upfront) + c.insurance_premium
    s = dict(rows=len(rows))
    s["paid"] = sum(r["instalment"] for r in rows)
    s["interest"] = sum(r["interest"] for r in rows)
    row_costs = sum(r["costs"] for r in rows)
    s["paidOut"] = paid_out
    s["totalDue"] = s["paid"] + row_costs + apart
    s["totalCost"] = s["totalDue"] - paid_out
    s["last"] = rows[-1]["instalment"] - rows[-1]["extra"]
    if c.italian:
        regular = next(r for r in rows if r["number"] > c.pre_financial)
        tech = half_up(D(c.capital) * c.tan * c.tech_days / 36500) if c.tech_days > 0 else 0
        first = regular["instalment"] - regular["extra"] - (tech if regular["number"] == 1 and not c.tech_apart else 0)
    s["instalment"] = first
    s["interestSaved"] = 0
    if c.extras:
        plain, _, _, _ = run(c, [])
        s["interestSaved"] = sum(r["interest"] for r in plain) - s["interest"] - penalties
    row0 = [r for r in rows if r["number"] == 0]
    s["taeg"] = taeg(paid_out - apart, D(c.tech_days) / 365, sum(r["instalment"] + r["costs"] for r in row0),
                     c.per_year, [r["instalment"] + r["costs"] for r in rows if r["number"] > 0])
    return rows, s


# Typed as the user types, with a decimal comma and the point grouping.
def amount_text(cents):
    whole, frac = divmod(cents, 100)
    w = f"{whole:,}".replace(",", ".")
    return w + ("," + f"{frac:02d}" if frac else "")


def decimal_text(d):
    t = format(d.normalize(), "f")
    return t.replace(".", ",")


def random_plan(rnd):
    """A plan as the list of script commands that build it, with each
    prefix's conditions (the plan must exist after each of them)."""
    c = Conditions()
    steps = []

    def step(line, apply):
        apply()
        steps.append((line, copy_of(c)))

    c0 = rnd.choice([500000, 1000000, 2500000, 9900000, 15000000, 23456789])
    step(f"plan set capital {amount_text(c0)}", lambda: setattr(c, "capital", c0))
    tan = D(rnd.choice(["0", "1,25", "3,5", "4", "5,9", "7,125", "12"]).replace(",", "."))
    step(f"plan set rate {decimal_text(tan)}", lambda: setattr(c, "tan", tan))
    n = rnd.choice([1, 2, 4, 12, 12, 12])
    step(f"plan set perYear {n}", lambda: setattr(c, "per_year", n))
    italian = rnd.random() < 0.35
    if italian:
        step("plan set method italiana", lambda: setattr(c, "italian", True))
    years = rnd.choice([1, 2, 5, 10, 20])
    if not italian and rnd.random() < 0.2:
        inst = half_up(D(c0) / (n * years) * D("1.1")) + 1
        step(f"plan set instalment {amount_text(inst)}", lambda: setattr(c, "instalment", inst))
    else:
        step(f"plan set term {years}", lambda: setattr(c, "term_periods", n * years))
    rows = years * n
    if rnd.random() < 0.3:
        g = rnd.choice([5, 28, 45])
        step(f"plan set preTechnical {g}", lambda: setattr(c, "tech_days", g))
        if rnd.random() < 0.5:
            step("plan set preTechnicalApart 1", lambda: setattr(c, "tech_apart", True))
    if rnd.random() < 0.25:
        m = rnd.choice([1, 2, 6])
        step(f"plan set preFinancial {m}", lambda: setattr(c, "pre_financial", m))
    for key, attr, values in [
        ("feeUpfront", "fee_upfront", [0, 15000, 150000]),
        ("feeInstalment", "fee_instalment", [0, 150, 250]),
        ("insuranceInstalment", "insurance_instalment", [0, 975]),
        ("insurancePremium", "insurance_premium", [0, 35000]),
        ("statementCost", "statement", [0, 200, 350]),
    ]:
        v = rnd.choice(values)
        if v:
            step(f"plan set {key} {amount_text(v)}", lambda a=attr, v=v: setattr(c, a, v))
    if rnd.random() < 0.4:
        step("plan set feeWithheld 0", lambda: setattr(c, "fee_withheld", False))
    if rnd.random() < 0.4:
        t = D(rnd.choice(["0.25", "2"]))
        step(f"plan set taxPercent {decimal_text(t)}", lambda: setattr(c, "tax_percent", t))
    if rnd.random() < 0.5:
        p = D(rnd.choice(["0.5", "1", "3"]))
        step(f"plan penalty {decimal_text(p)}", lambda: setattr(c, "penalty", p))
    for _ in range(rnd.choice([0, 0, 1, 2, 3])):
        after = rnd.randint(1, max(1, rows - 1))
        t = D(rnd.choice(["0", "2", "3.75", "6", "9.5", "40"]))
        keep = rnd.choice(["term", "instalment"])
        step(f"plan rate {after} {decimal_text(t)} {keep}", lambda a=after, t=t, k=keep: c.rate_changes.append((a, t, k)))
    for _ in range(rnd.choice([0, 0, 1, 2])):
        after = rnd.randint(1, max(1, rows - 1))
        amount = rnd.choice([10000, 100000, 500000, 20000000])
        reduce = rnd.choice(["term", "instalment"])
        step(f"plan extra {after} {amount_text(amount)} {reduce}",
             lambda a=after, m=amount, r=reduce: c.extras.append((a, m, r)))
    return steps, c


def copy_of(c):
    d = Conditions()
    d.__dict__ = {k: (list(v) if isinstance(v, list) else v) for k, v in c.__dict__.items()}
    return d


def valid(steps):
    """Every prefix from the one that sets the term gives a plan."""
    seen_term = False
    for line, c in steps:
        if line.startswith("plan set term") or line.startswith("plan set instalment"):
            seen_term = True
        if not seen_term:
            continue
        try:
            plan(c)
        except Refused:
            return False
        except (ZeroDivisionError, decimal.InvalidOperation):
            return False
    return True


# The worked figures, as rows: the commands, then (row number, field, value
# in cents or hundredths of a per cent), with "summary" rows for totals.
WORKED = [
    ("100 000 over 10 years monthly at 4 %, 4,5 % from the 13th keeping the term",
     ["plan set capital 100.000", "plan set rate 4", "plan set perYear 12", "plan set term 10",
      "plan rate 12 4,5 term"],
     [(1, "instalment", 101245), (12, "balance", 9169952), (13, "instalment", 103415)]),
    ("50 000 all'italiana, ten half-yearly instalments at 6 %",
     ["plan set capital 50.000", "plan set rate 6", "plan set perYear 2", "plan set method italiana",
      "plan set term 5"],
     [(1, "principal", 500000), (1, "interest", 150000), (1, "instalment", 650000)]),
    ("100 000 at 7 %, 28 days of technical pre-amortisation on their own date",
     ["plan set capital 100.000", "plan set rate 7", "plan set perYear 12", "plan set term 10",
      "plan set preTechnical 28", "plan set preTechnicalApart 1"],
     [(0, "interest", 53699)]),
    ("100 000 over 10 years monthly at 4 %, 5 000 repaid early after the 12th: in its own column only",
     ["plan set capital 100.000", "plan set rate 4", "plan set perYear 12", "plan set term 10",
      "plan extra 12 5.000 term"],
     [(12, "instalment", 101245), (12, "principal", 70444), (12, "interest", 30801), (12, "extra", 500000),
      (12, "balance", 8669952)]),
    ("69 972 at 3,5 % monthly: 204,085 of interest is 204,09",
     ["plan set capital 69.972", "plan set rate 3,5", "plan set perYear 12", "plan set term 20"],
     [(1, "interest", 20409)]),
]


def exported(row):
    """A row as the CSV shows it: the plan counts an early repayment in the
    instalment and the principal as well; the CSV has it in its own column
    only."""
    return {**row, "instalment": row["instalment"] - row["extra"], "principal": row["principal"] - row["extra"]}


def parse_amount(t):
    return int(D(t.replace(".", "").replace(",", ".")) * 100)


def parse_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = f.read().split("\r\n")
    header = lines[0].split(";")
    assert header == ["N. rata", "Rata", "Quota capitale", "Quota interessi", "Spese", "TAN",
                      "Rimborso anticipato", "Debito residuo"], header
    rows = []
    for line in lines[1:]:
        if not line:
            continue
        f = line.split(";")
        rows.append(dict(number=int(f[0]), instalment=parse_amount(f[1]), principal=parse_amount(f[2]),
                         interest=parse_amount(f[3]), costs=parse_amount(f[4]), tan=D(f[5].replace(",", ".")),
                         extra=parse_amount(f[6]), balance=parse_amount(f[7])))
    return rows


def parse_csv_with_subtotals(path):
    """The lines of a CSV written with "Subtotali annuali": ("row", number) or ("year", Y, sums)."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = f.read().split("\r\n")[1:]
    out = []
    for line in lines:
        if not line:
            continue
        f = line.split(";")
        if f[0].startswith("Totale anno "):
            assert f[5] == "", line
            out.append(("year", int(f[0][len("Totale anno "):]),
                        dict(instalment=parse_amount(f[1]), principal=parse_amount(f[2]),
                             interest=parse_amount(f[3]), costs=parse_amount(f[4]), extra=parse_amount(f[6]),
                             balance=parse_amount(f[7]))))
        else:
            out.append(("row", int(f[0])))
    return out


def yearly_lines(rows, per_year):
    """The lines the subtotal CSV must hold: each row, and after each year's last row its sums."""
    out = []
    for k, r in enumerate(rows):
        out.append(("row", r["number"]))
        year = 1 if r["number"] == 0 else (r["number"] - 1) // per_year + 1
        nxt = rows[k + 1] if k + 1 < len(rows) else None
        if nxt is None or (nxt["number"] - 1) // per_year + 1 != year:
            mine = [x for x in rows if (1 if x["number"] == 0 else (x["number"] - 1) // per_year + 1) == year]
            out.append(("year", year, dict(
                instalment=sum(x["instalment"] for x in mine), principal=sum(x["principal"] for x in mine),
                interest=sum(x["interest"] for x in mine), costs=sum(x["costs"] for x in mine),
                extra=sum(x["extra"] for x in mine), balance=r["balance"])))
    return out


def run_replay(replay, cases, folder):
    """Runs every case in one session; returns, per case, its CSV rows and its plan event."""
    lines = ["separators , ."]
    for k, commands in enumerate(cases):
        lines.append("menu Form1 plan")
        lines += commands
        lines.append(f"save {folder}/case{k}.csv")
        lines.append("menu Plan csv")
        lines.append("check Plan Subtotals 1")
        lines.append(f"save {folder}/case{k}-years.csv")
        lines.append("menu Plan csv")
        lines.append("check Plan Subtotals 0")
        lines.append("dump Plan")
        lines.append("menu Plan close")
    script = os.path.join(folder, "plans.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"))
    out = subprocess.run([replay, script], capture_output=True, text=True, env=env, check=False)
    events = [json.loads(l) for l in out.stdout.splitlines()]
    problems = [e for e in events if e["event"] in ("message", "script-error")]
    plans = [e for e in events if e["event"] == "plan"]
    return problems, plans


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--replay", required=True)
    ap.add_argument("--cases", type=int, default=160)
    ap.add_argument("--seed", type=int, default=20261225)
    args = ap.parse_args()
    rnd = random.Random(args.seed)

    randoms = []
    while len(randoms) < args.cases:
        steps, c = random_plan(rnd)
        if valid(steps):
            randoms.append((steps, c))

    failures = []
    with tempfile.TemporaryDirectory() as folder:
        cases = [cmds for _, cmds, _ in WORKED] + [[line for line, _ in steps] for steps, _ in randoms]
        problems, plans = run_replay(args.replay, cases, folder)
        if problems:
            failures.append(f"velmora-replay refused: {problems[:3]}")
        if len(plans) != len(cases):
            print(f"FAIL: {len(plans)} plans for {len(cases)} cases", file=sys.stderr)
            return 1
        for k, (name, _, expect) in enumerate(WORKED):
            rows = {r["number"]: r for r in parse_csv(f"{folder}/case{k}.csv")}
            for number, field, value in expect:
                if rows[number][field] != value:
                    failures.append(f"{name}: row {number} {field} is {rows[number][field]}, not {value}")
        for j, (steps, c) in enumerate(randoms):
            k = len(WORKED) + j
            where = f"case {j}: " + " | ".join(line for line, _ in steps)
            want_rows, want = plan(c)
            want_rows = [exported(r) for r in want_rows]
            got_rows = parse_csv(f"{folder}/case{k}.csv")
            if len(got_rows) != len(want_rows):
                failures.append(f"{where}: {len(got_rows)} rows, not {len(want_rows)}")
                continue
            for a, b in zip(got_rows, want_rows):
                if a != {**b, "tan": a["tan"]} or a["tan"] != b["tan"]:
                    failures.append(f"{where}: row {b['number']} is {a}, not {b}")
                    break
            # Read on its own, the CSV counts each cent once: every Rata is its
            # principal and interest (the costs apart), the principal parts and
            # the early repayments repay the capital, and with the costs they
            # are what the borrower paid with the instalments.
            for a in got_rows:
                if a["instalment"] != a["principal"] + a["interest"]:
                    failures.append(f"{where}: row {a['number']} Rata {a['instalment']} is not "
                                    f"{a['principal']} + {a['interest']}")
                    break
            if sum(a["principal"] + a["extra"] for a in got_rows) != c.capital:
                failures.append(f"{where}: principal and early repayments repay "
                                f"{sum(a['principal'] + a['extra'] for a in got_rows)}, not {c.capital}")
            if sum(a["instalment"] + a["extra"] for a in got_rows) != want["paid"]:
                failures.append(f"{where}: Rata and early repayments sum to "
                                f"{sum(a['instalment'] + a['extra'] for a in got_rows)}, not {want['paid']}")
            # The yearly subtotals: each year's sums after its last row.
            got_years = parse_csv_with_subtotals(f"{folder}/case{k}-years.csv")
            want_years = yearly_lines(want_rows, c.per_year)
            if got_years != want_years:
                bad = next(i for i, (a, b) in enumerate(zip(got_years + [None] * len(want_years), want_years))
                           if a != b)
                failures.append(f"{where}: subtotal CSV line {bad + 2} is {got_years[bad:bad + 1]}, "
                                f"not {want_years[bad]}")
            e = plans[k]
            for key in ("paid", "interest", "totalCost", "totalDue", "paidOut", "interestSaved", "instalment", "last"):
                if parse_amount(e[key]) != want[key]:
                    failures.append(f"{where}: {key} is {e[key]}, not {amount_text(want[key])}")
            if e["rows"] != want["rows"]:
                failures.append(f"{where}: rows {e['rows']}, not {want['rows']}")
            got_taeg = None if e["taeg"] is None else int(D(e["taeg"].replace(",", ".")) * 100)
            if got_taeg != want["taeg"]:
                failures.append(f"{where}: TAEG {e['taeg']}, not {want['taeg']}")
    for f in failures[:20]:
        print("FAIL", f, file=sys.stderr)
    print(f"{len(WORKED)} worked examples and {len(randoms)} random plans checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
