#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An independent check of the two solved quantities: the number of periods a
year N of Form2 and the rate i of Form3.

The true answer is computed here with 50-digit decimal arithmetic: whether a
value exists at all is decided from the limits of the equation on its domain,
and the value itself by bisection between two points where the equation is
seen to change sign. Then velmora-replay is run on the same answers and must
show the same rounded value, or the "no value" message exactly where no value
exists.

Two sets of cases are checked:
- the rows of the table domainCases() in solvers_test.cpp (the gtest runs the
  same rows in-process): here each row's expected text must be what the
  high-precision computation gives, and what velmora-replay shows;
- a seeded sweep of random answers in and around both domains.

usage: solver_reference.py --replay PATH --source DIR [--print]
"""

import argparse
import decimal
import json
import random
import re
import subprocess
import sys
from decimal import Decimal as D

decimal.getcontext().prec = 50
ROUNDS = 240  # bisection steps: far below the 50 digits' resolution

INVESTMENT = "Form2"
DEPOSITS = "Form3"

# How each family is asked: the option of the menu, the boxes ticked, the
# button that computes, the label of the computed value.
WINDOWS = {
    INVESTMENT: ("Option1", "2356", "Command3", "Label12"),
    DEPOSITS: ("Option2", "2456", "Command2", "Label11"),
}


def read_typed(text, comma):
    """The number a plain answer stands for (no exponent, no blanks)."""
    t = text.strip()
    t = t.replace(".", "").replace(",", ".") if comma else t.replace(",", "")
    return D(t)


class Outcome:
    """What a press should show: a value text, or one of the messages."""

    def __init__(self, kind, value=None):
        self.kind = kind  # "value", "none" or "single"
        self.value = value  # the Decimal before rounding, for "value"

    def __repr__(self):
        return f"{self.kind}({self.value})" if self.kind == "value" else self.kind


def bisect_increasing(f, lo, hi):
    """The root of f, increasing, with f(lo) < 0 <= f(hi) checked."""
    assert f(lo) < 0 <= f(hi), "the bracket holds no sign change"
    for _ in range(ROUNDS):
        mid = (lo + hi) / 2
        if f(mid) < 0:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def periods_per_year(T, P, i, A):
    """N with P * (1 + i/100/N) ^ (N*A) = T on the domain 1 + i/100/N > 0."""
    r = i / 100
    if r == 0 or A <= 0 or P == 0:
        return Outcome("none")
    q = T / P
    if q <= 0:
        return Outcome("none")
    lnq = q.ln()
    # N * ln(1 + r/N) rises with N from 0 (r > 0, N -> 0) or -inf (r < 0,
    # N -> -r) towards r.
    limit = r * A
    if not (lnq < limit and (r < 0 or lnq > 0)):
        return Outcome("none")
    lo = D(0) if r > 0 else -r

    def g(n):
        if n == lo:
            return D(-1) if r > 0 else D("-1e999")  # the one-sided limits' signs
        return A * n * (1 + r / n).ln() - lnq

    hi = max(D(1), 2 * lo)
    while g(hi) < 0:
        hi *= 2
    return Outcome("value", bisect_increasing(g, lo, hi))


def annuity_rate(T, R, N, A):
    """i = r * N * 100 with R * ((1 + r) ^ (N*A) - 1) / r = T, r > -1."""
    if N <= 0 or A <= 0:
        return Outcome("none")
    n = N * A
    if n == 1:
        return Outcome("single")
    if R <= 0 or T <= 0:
        return Outcome("none")
    q = T / R

    def factor(r):
        if r == -1:
            return D(1)
        if r == 0:
            return n
        return ((n * (1 + r).ln()).exp() - 1) / r

    # The factor goes from 1 (r -> -1) to +inf for n > 1 and to 0 for n < 1.
    if not (q > 1 if n > 1 else q < 1):
        return Outcome("none")
    sign = 1 if n > 1 else -1

    def f(r):
        return sign * (factor(r) - q)

    if f(D(0)) == 0:
        return Outcome("value", D(0))
    hi = D(1)
    while f(hi) < 0:
        hi *= 2
    r = bisect_increasing(f, D(-1), hi)
    return Outcome("value", r * N * 100)


def shown_text(x, comma):
    """The window's text of x rounded half up to one decimal."""
    y = x.quantize(D("0.1"), rounding=decimal.ROUND_HALF_UP)
    if y == 0:
        return "0"
    if not D("1e-4") <= abs(y) < D("1e15"):
        return None  # the exponent form: not checked here
    s = format(y.normalize(), "f")
    return s.replace(".", ",") if comma else s


def solve(family, values):
    return periods_per_year(*values) if family == INVESTMENT else annuity_rate(*values)


def expectation(family, answers, comma, messages):
    """What the press should show, or None when the answer is so close to a
    rounding step or a domain edge that the program's double inputs may fall
    either side (the ratio T/P or T/R moved by 1e-12 changes it). A total
    typed equal to the sum is a ratio of exactly 1 in any arithmetic."""
    values = [read_typed(a, comma) for a in answers]
    texts = set()
    nudges = (D(1),) if values[0] == values[1] else (D("1") - D("1e-12"), D(1), D("1") + D("1e-12"))
    for nudge in nudges:
        v = list(values)
        v[0] *= nudge
        o = solve(family, v)
        if o.kind == "value":
            texts.add(shown_text(o.value, comma))
        else:
            texts.add(messages[(family, o.kind)])
    return texts.pop() if len(texts) == 1 else None


def replay_script(family, answers, comma):
    option, ticks, command, _ = WINDOWS[family]
    lines = ["separators , ." if comma else "separators . ,", f"select {option}", "click Form1 Command1"]
    for box in "23456":
        lines.append(f"check {family} Check{box} {1 if box in ticks else 0}")
    lines += [f"answer {a}" for a in answers]
    lines.append(f"click {family} {command}")
    return "\n".join(lines) + "\n"


def program_shows(replay, family, answers, comma):
    """The message of the press, or else the caption of the computed value."""
    out = subprocess.run([replay], input=replay_script(family, answers, comma).encode(), capture_output=True,
                         check=True).stdout.decode()
    events = [json.loads(line) for line in out.splitlines()]
    messages = [e["text"] for e in events if e["event"] == "message"]
    if messages:
        return messages[0]
    label = WINDOWS[family][3]
    captions = [e["text"] for e in events if e["event"] == "caption" and e["control"] == label]
    return captions[-1] if captions else "<nothing shown>"


def read_messages(source):
    text = open(f"{source}/messages/messages.h", encoding="utf-8").read()

    def sentence(name):
        m = re.search(name + r"\s*=\s*((?:\s*\"[^\"]*\")+);", text)
        return "".join(re.findall(r"\"([^\"]*)\"", m.group(1)))

    return {
        (INVESTMENT, "none"): sentence("kNoPeriodsPerYear"),
        (DEPOSITS, "none"): sentence("kNoAnnuityRate"),
        (DEPOSITS, "single"): sentence("kSingleDepositRate"),
    }


ROW = re.compile(r'\{"(\w+)", &(kInvestment|kDeposits), (true|false), \{((?:"[^"]*"(?:, )?){4})\}, '
                 r'("[^"]*"|\w+)\},')


def table_rows(source, messages):
    """The rows of domainCases() in solvers_test.cpp."""
    text = open(f"{source}/tests/core/solvers_test.cpp", encoding="utf-8").read()
    body = text[text.index("domainCases()"):]
    body = body[:body.index("return cases;")]
    names = {"kNoPeriods": messages[(INVESTMENT, "none")], "kNoRate": messages[(DEPOSITS, "none")],
             "kSingleDeposit": messages[(DEPOSITS, "single")]}
    rows = []
    for m in ROW.finditer(body):
        name, window, comma, answers, expected = m.groups()
        family = INVESTMENT if window == "kInvestment" else DEPOSITS
        expected = expected[1:-1] if expected.startswith('"') else names[expected]
        rows.append((name, family, comma == "true", re.findall(r'"([^"]*)"', answers), expected))
    return rows


def money(rng, lo, hi):
    return f"{rng.uniform(lo, hi):.2f}"


def sweep(rng, count):
    """Random presses of both windows, inside, at and outside the domains."""
    cases = []
    for _ in range(count):
        # Periods a year: a true N, its future value to the cent, sometimes
        # moved beyond the reachable growth.
        P = D(money(rng, 100, 100000))
        i = D(f"{rng.choice([-1, 1]) * rng.uniform(0.01, 30) if rng.random() < 0.9 else -rng.uniform(100, 300):.2f}")
        A = D(f"{rng.uniform(0.5, 40):.1f}")
        r = i / 100
        lo = max(D(0), -r)
        N = lo + D(10) ** D(rng.uniform(-1, 3))
        if rng.random() < 0.7:
            T = P * (A * N * (1 + r / N).ln()).exp()
        else:
            T = P * (r * A).exp() * (1 + D(rng.choice([-1, 1])) * D(10) ** D(rng.uniform(-7, -2)))
        T = T.quantize(D("0.01"))
        cases.append((INVESTMENT, [str(T), str(P), str(i), str(A)]))

        # The rate: deposits spanning less or more than one period.
        R = D(money(rng, 10, 5000))
        Nd = D(rng.choice([1, 2, 4, 12, 52]))
        n = D(f"{rng.uniform(0.05, 0.95) if rng.random() < 0.6 else rng.uniform(1.05, 40):.2f}")
        Ad = (n / Nd).quantize(D("0.0001"))
        if Ad <= 0:
            continue
        q = D(10) ** D(rng.uniform(-2, 2)) if rng.random() < 0.8 else 1 + D(rng.choice([-1, 1])) * D("0.0001")
        cases.append((DEPOSITS, [str((R * q).quantize(D("0.01"))), str(R), str(Nd), str(Ad)]))
    return cases


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--replay", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--print", action="store_true", help="print every case with its true value")
    ap.add_argument("--sweep", type=int, default=150)
    args = ap.parse_args()
    messages = read_messages(args.source)
    failures = []

    rows = table_rows(args.source, messages)
    if len(rows) == 0:
        failures.append("no row of domainCases() could be read")
    for name, family, comma, answers, expected in rows:
        truth = expectation(family, answers, comma, messages)
        shown = program_shows(args.replay, family, answers, comma)
        if args.print:
            values = [read_typed(a, comma) for a in answers]
            print(f"{name}: {solve(family, values)!r} -> {truth!r}; shown {shown!r}")
        if truth is None:
            failures.append(f"{name}: too close to a rounding step or an edge to decide")
        elif truth != expected:
            failures.append(f"{name}: the table expects {expected!r}, the true answer is {truth!r}")
        elif shown != truth:
            failures.append(f"{name}: velmora-replay shows {shown!r}, the true answer is {truth!r}")

    rng = random.Random(12)
    decided = {"value": 0, "none": 0}
    for family, answers in sweep(rng, args.sweep):
        truth = expectation(family, answers, False, messages)
        if truth is None:
            continue
        decided["none" if truth in messages.values() else "value"] += 1
        shown = program_shows(args.replay, family, answers, False)
        if shown != truth:
            failures.append(f"sweep {family} {answers}: velmora-replay shows {shown!r}, the true answer is {truth!r}")
    print(f"{len(rows)} table rows; sweep: {decided['value']} with a value, {decided['none']} without")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
