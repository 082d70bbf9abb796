#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An independent check of every figure of the cash-flow window.

Each series is given to velmora-replay (flows add, flows rate, dump Flows) and
every figure it shows must equal the same figure computed here with 50-digit
arithmetic (mpmath), rounded half-up to the digits shown: NPV with the first
flow at time 0 and as spreadsheets discount it, every IRR root, MIRR, XNPV,
every XIRR root, payback and discounted payback. Where the exact value lies
within 10^-9 of a rounding boundary either neighbour is accepted.

The roots are found here on their own: for a short series every root of the
polynomial in x = 1/(1+r) by mpmath.polyroots; for a long one, and for dated
series, by sign changes of the 50-digit value on a fine grid refined by
bisection, on series built so that their roots lie far apart on that grid.

The series: the worked examples of the facts the window is built on, and
seeded random series with several roots, negative returns, roots at near-zero
slopes (two roots 10^-5 apart, and exact double roots), 10 000 flows (one
root, a negative one, two) and dated flows.

usage: flows_reference.py --replay PATH [--print]
"""

import argparse
import datetime
import json
import random
import subprocess
import sys

import mpmath as mp

mp.mp.dps = 50
LOW, HIGH = mp.mpf("-0.9999"), mp.mpf(100)


def half_up(x, decimals):
    """x rounded half-up (towards +infinity at a tie) to the decimals, and
    whether x lies within 1e-9 of a tie (then either neighbour is fine)."""
    scaled = x * mp.mpf(10) ** decimals
    fl = mp.floor(scaled + mp.mpf("0.5"))
    frac = scaled - mp.floor(scaled)
    near = abs(frac - mp.mpf("0.5")) < mp.mpf("1e-9")
    return int(fl), near


def group(digits):
    s = str(digits)
    out = []
    while len(s) > 3:
        out.insert(0, s[-3:])
        s = s[:-3]
    out.insert(0, s)
    return ".".join(out)


def text_of(units, decimals, suffix=""):
    neg = units < 0
    units = abs(units)
    whole, frac = divmod(units, 10**decimals)
    s = group(whole) + "," + str(frac).zfill(decimals) + suffix
    return ("-" + s) if neg and units else s


def accepted(x, decimals, suffix=""):
    units, near = half_up(x, decimals)
    texts = {text_of(units, decimals, suffix)}
    if near:
        texts |= {text_of(units - 1, decimals, suffix), text_of(units + 1, decimals, suffix)}
    return texts


def money(x):
    # Beyond what 64 bits of cents hold the window says so instead.
    if abs(x) * 100 > mp.mpf("9e18"):
        return {"troppo grande per essere calcolato"}
    return accepted(x, 2)


def rate(r):
    return accepted(r * 100, 4, " %")


def cents_text(c):
    return text_of(c, 2).replace(".", "")


# ---- the reference figures -------------------------------------------------


def npv(flows, r, times):
    if times == list(range(len(flows))):
        # Horner's rule in x = 1/(1+r), in 50 digits.
        x = 1 / (1 + r)
        total = mp.mpf(0)
        for c in reversed(flows):
            total = total * x + c
        return total / 100
    return mp.fsum(mp.mpf(c) / 100 * (1 + r) ** (-t) for c, t in zip(flows, times))


def poly_roots(coeffs):
    """Every real root r in (LOW, HIGH) of sum c_k (1+r)^-k, by polyroots in x,
    with the multiplicity of each (2 for a double root)."""
    # Trim trailing zeros; a common power of x moves no root.
    while coeffs and coeffs[-1] == 0:
        coeffs = coeffs[:-1]
    while coeffs and coeffs[0] == 0:
        coeffs = coeffs[1:]
    if len(coeffs) < 2:
        return []
    xs = mp.polyroots([mp.mpf(c) for c in reversed(coeffs)], maxsteps=400, extraprec=400)
    found = []
    for x in xs:
        if abs(mp.im(x)) > mp.mpf("1e-20") or mp.re(x) <= 0:
            continue
        r = 1 / mp.re(x) - 1
        if LOW < r < HIGH:
            found.append(r)
    found.sort()
    roots = []
    for r in found:
        if roots and abs(r - roots[-1][0]) < mp.mpf("1e-15"):
            roots[-1][1] += 1
        else:
            roots.append([r, 1])
    return roots


def grid_roots(value, points, steps=200):
    """Roots of value(r) by sign changes on the grid, refined by bisection."""
    roots = []
    vals = [value(p) for p in points]
    for a, b, fa, fb in zip(points, points[1:], vals, vals[1:]):
        if fa == 0:
            roots.append([a, 1])
        elif fa * fb < 0:
            for _ in range(steps):
                m = (a + b) / 2
                fm = value(m)
                if fm == 0 or b - a < mp.mpf("1e-45"):
                    break
                if (fm < 0) == (fa < 0):
                    a, fa = m, fm
                else:
                    b = m
            roots.append([(a + b) / 2, 1])
    return roots


def rate_grid(n):
    # Dense near -100 % and near 0, then out to 10 000 %.
    pts = set()
    for k in range(1, n):
        pts.add(LOW + (mp.mpf(-0.5) - LOW) * k / n)
        pts.add(mp.mpf(-0.5) + mp.mpf(1.5) * k / n)
        pts.add(1 + (HIGH - 1) * (mp.mpf(k) / n) ** 2)
    return sorted(p for p in pts if LOW < p < HIGH)


def payback(flows, times, discount=None, days=None):
    order = sorted(range(len(flows)), key=lambda k: times[k])
    total = mp.mpf(0)
    since = None
    for k in order:
        if discount is None:
            total += flows[k]
        else:
            t = mp.mpf(days[k]) / 365 if days is not None else times[k]
            total += mp.mpf(flows[k]) * (1 + discount) ** (-t)
        if mp.floor(total + mp.mpf("0.5")) < 0:
            since = None
        elif since is None:
            since = k
    return since


class Case:
    def __init__(self, name, flows, rate_pct, finance=None, reinvest=None, dates=None, periods=None):
        self.name, self.flows, self.rate_pct = name, flows, rate_pct
        self.finance, self.reinvest, self.dates, self.periods = finance, reinvest, dates, periods

    def script(self):
        lines = ["flows clear"]
        for k, c in enumerate(self.flows):
            if self.dates:
                lines.append(f"flows add {self.dates[k].isoformat()} {cents_text(c)}")
            elif self.periods:
                lines.append(f"flows add {self.periods[k]} {cents_text(c)}")
            else:
                lines.append(f"flows add {cents_text(c)}")
        lines.append(f"flows rate {self.rate_pct}")
        lines.append(f"flows finance {self.finance or ''}".rstrip())
        lines.append(f"flows reinvest {self.reinvest or ''}".rstrip())
        lines.append("dump Flows")
        return lines

    def check(self, shown):
        faults = []

        def expect(field, texts, got):
            if got not in texts:
                faults.append(f"{self.name}: {field} shown {got!r}, the reference gives {sorted(texts)}")

        r = mp.mpf(self.rate_pct.replace(",", ".")) / 100
        times = self.periods or list(range(len(self.flows)))
        value = npv(self.flows, r, times)
        expect("npv", money(value), shown["npv"])
        expect("npvSpreadsheet", money(value / (1 + r)), shown["npvSpreadsheet"])

        if len(self.flows) <= 60:
            coeffs = [0] * (max(times) + 1)
            for c, t in zip(self.flows, times):
                coeffs[t] += c
            roots = poly_roots(coeffs)
        else:
            roots = grid_roots(lambda x: npv(self.flows, x, times), rate_grid(40), steps=130)
        self.compare_roots("irr", roots, shown["irr"], faults)

        if self.finance and self.reinvest:
            fr = mp.mpf(self.finance) / 100
            rr = mp.mpf(self.reinvest) / 100
            span = max(times) - min(times)
            fv = mp.fsum(mp.mpf(c) / 100 * (1 + rr) ** (span - (t - min(times))) for c, t in zip(self.flows, times) if c > 0)
            pv = -mp.fsum(mp.mpf(c) / 100 * (1 + fr) ** (-(t - min(times))) for c, t in zip(self.flows, times) if c < 0)
            expect("mirr", rate((fv / pv) ** (mp.mpf(1) / span) - 1), shown["mirr"])

        days = None
        if self.dates:
            days = [(d - self.dates[0]).days for d in self.dates]

            def xvalue(x):
                return mp.fsum(mp.mpf(c) / 100 * (1 + x) ** (-mp.mpf(t) / 365) for c, t in zip(self.flows, days))

            expect("xnpv", money(xvalue(r)), shown["xnpv"])
            self.compare_roots("xirr", grid_roots(xvalue, rate_grid(300)), shown["xirr"], faults)

        def payback_text(k):
            if k is None:
                return "mai: i flussi cumulati finiscono sotto zero"
            if self.dates:
                return self.dates[k].strftime("%d/%m/%Y")
            return f"periodo {times[k]}"

        expect("payback", {payback_text(payback(self.flows, times))}, shown["payback"])
        expect("discountedPayback", {payback_text(payback(self.flows, times, r, days))}, shown["discountedPayback"])
        return faults

    def compare_roots(self, field, roots, shown, faults):
        if len(roots) != len(shown):
            faults.append(f"{self.name}: {field} shown {shown}, the reference has {len(roots)} roots "
                          f"{[mp.nstr(r * 100, 12) for r, _ in roots]}")
            return
        for (r, multiplicity), got in zip(roots, shown):
            texts = rate(r)
            if multiplicity % 2 == 0:
                texts = {t + " (doppio)" for t in texts}
            if got not in texts:
                faults.append(f"{self.name}: {field} root shown {got!r}, the reference gives {sorted(texts)}")


# ---- the series ------------------------------------------------------------


def from_roots(rates, scale):
    """Flows in cents whose NPV has exactly these roots: the polynomial in x
    with roots 1/(1+r), times scale, rounded to cents (the roots move a
    little with the rounding; the reference finds the moved ones)."""
    p = [mp.mpf(1)]
    for r in rates:
        root = 1 / (1 + mp.mpf(r))
        q = [mp.mpf(0)] * (len(p) + 1)
        for k, c in enumerate(p):
            q[k + 1] += c
            q[k] -= root * c
        p = q
    largest = max(abs(c) for c in p)
    return [int(mp.nint(c * scale / largest)) for c in p]


def cases(seed):
    rng = random.Random(seed)
    out = [
        Case("two roots (numpy-financial 28)", [-5000, -10000, 60000, 30000, -10000], "10"),
        Case("LibreOffice IRR", [-1000000, 350000, 760000, 100000], "10"),
        Case("LibreOffice MIRR", [-500, 1000, 1500, 800], "10", "50", "10"),
        Case("LibreOffice XIRR", [-1000000, 200000, 250000, 500000, 100000], "6",
             dates=[datetime.date(2001, 1, 1), datetime.date(2001, 2, 1), datetime.date(2001, 3, 15),
                    datetime.date(2001, 5, 12), datetime.date(2001, 8, 10)]),
        Case("1 200 after 546 days", [-100000, 120000], "5",
             dates=[datetime.date(2025, 1, 1), datetime.date(2026, 7, 1)]),
        Case("600 and 600", [-100000, 60000, 60000], "5"),
        Case("exact double root at 10 %", [12100, -22000, 10000], "3"),
        Case("exact double root at 0 %", [-10000, 20000, -10000], "3"),
        Case("leap year", [-100000, 110000], "4",
             dates=[datetime.date(2024, 1, 1), datetime.date(2025, 1, 1)]),
    ]
    for k in range(12):
        n = rng.randint(2, 5)
        rates = sorted(rng.sample([-0.9, -0.6, -0.3, -0.1, -0.02, 0.03, 0.08, 0.15, 0.4, 1.0, 3.0, 20.0], n))
        out.append(Case(f"roots {rates}", from_roots(rates, rng.choice([1e6, 1e8, 1e12])),
                        str(rng.randint(-50, 80)), str(rng.randint(1, 20)), str(rng.randint(1, 20))))
    for k in range(6):
        # Two roots 10^-5 apart: the NPV's slope is nearly zero between them.
        a = rng.uniform(-0.5, 0.5)
        out.append(Case(f"close roots at {a:.4f}", from_roots([a, a + 1e-5, rng.uniform(1, 5)], 1e12), "5"))
    for k in range(8):
        n = rng.randint(3, 40)
        flows = [rng.randint(-10**7, 10**7) for _ in range(n)]
        out.append(Case(f"random {n}", flows, str(rng.randint(-90, 200)), "7", "3"))
    for k in range(4):
        n = rng.randint(5, 30)
        periods = sorted(rng.sample(range(0, 3 * n), n))
        flows = [-rng.randint(10**5, 10**7)] + [rng.randint(-10**5, 10**6) for _ in range(n - 1)]
        out.append(Case(f"periods {periods[:4]}...", flows, str(rng.randint(1, 30)), periods=periods))
    # 10 000 flows: an outlay, receipts, and a cost now and then.
    flows = [-(10**9)] + [rng.randint(10**5, 2 * 10**5) if j % 997 else -(10**7) for j in range(1, 10000)]
    out.append(Case("10 000 flows", flows, "1"))
    # A negative return on 10 000 flows.
    flows = [-(10**9)] + [rng.randint(5000, 10000) for _ in range(9999)]
    out.append(Case("10 000 flows, negative return", flows, "-1"))
    # Two roots on 10 000 flows: a large cost at the end (a site to restore)
    # after the receipts, one root a little below 0 % and one near 5 %.
    flows = [-(10**9)] + [rng.randint(4 * 10**7, 6 * 10**7) for _ in range(9998)] + [-(4 * 10**11)]
    out.append(Case("10 000 flows, two roots", flows, "2", "4", "3"))
    for k in range(5):
        n = rng.randint(3, 25)
        start = datetime.date(rng.randint(1990, 2030), rng.randint(1, 12), rng.randint(1, 28))
        dates = [start] + sorted(start + datetime.timedelta(days=rng.randint(1, 3000)) for _ in range(n - 1))
        flows = [-rng.randint(10**6, 10**8)] + [rng.randint(-10**5, 10**7) for _ in range(n - 1)]
        out.append(Case(f"dated {n}", flows, str(rng.randint(1, 15)), dates=dates))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--replay", required=True)
    parser.add_argument("--print", action="store_true")
    args = parser.parse_args()
    all_cases = cases(20261225)
    script = ["separators , .", "menu Form1 flows"]
    for c in all_cases:
        script += c.script()
    run = subprocess.run([args.replay], input="\n".join(script) + "\n", capture_output=True, text=True,
                         check=False)
    dumps = [json.loads(line) for line in run.stdout.splitlines() if '"event":"flows"' in line]
    problems = [json.loads(line) for line in run.stdout.splitlines()
                if '"event":"message"' in line or '"event":"script-error"' in line]
    if problems or run.returncode != 0 or len(dumps) != len(all_cases):
        print("velmora-replay did not take every series:", problems[:3], run.returncode, file=sys.stderr)
        return 1
    faults = []
    for c, shown in zip(all_cases, dumps):
        if shown.get("error"):
            faults.append(f"{c.name}: {shown['error']}")
            continue
        faults += c.check(shown)
        if args.print:
            print(c.name, shown["irr"], shown.get("xirr"))
    for f in faults:
        print(f, file=sys.stderr)
    print(f"{len(all_cases)} series, {len(faults)} differences")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
