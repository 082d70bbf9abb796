#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the suite's measurements side by side: one row per measurement with
Velmora's figure, its baseline's, their ratio, the goal and whether it is met.

  table.py NUMBERS_JSON WINDOWS_JSON STARTUP_TXT

The JSON files are Google Benchmark output with repetitions (medians are
used); STARTUP_TXT is what startup.sh wrote: start-up runs, memory and the
interaction latencies. Prints Markdown."""

import json
import statistics
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_benchmarks(path):
    """Median CPU time in ns of each benchmark, or the error it reported."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    times, errors = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("aggregate_name") == "median":
            times[name] = b["cpu_time"] * UNIT_NS[b["time_unit"]]
    return times, errors, data.get("context", {})


def load_startup(path):
    runs = {"bare": [], "velmora": []}
    failures = {"bare": 0, "velmora": 0}
    allwindows = None
    missing = False
    interactions = {"go": [], "back": [], "prompt": [], "result": [], "fail": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] in ("go", "back", "result"):
                interactions[parts[0]].append((parts[1], int(parts[2])))
            elif parts[0] == "prompt":
                interactions["prompt"].append((f"{parts[1]} prompt {parts[2]}", int(parts[3])))
            elif parts[0] == "fail" and len(parts) > 2:
                interactions["fail"].append(" ".join(parts[1:]))
            elif parts[0] == "run":
                runs[parts[1]].append((int(parts[2]), int(parts[3])))
            elif parts[0] == "allwindows":
                allwindows = (int(parts[1]), int(parts[2]))
            elif parts[0] == "fail":
                failures[parts[1]] += 1
            elif parts[0] == "missing":
                missing = True
    return runs, failures, allwindows, missing, interactions


def duration(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.1f} ns"


def megabytes(kb):
    return f"{kb / 1024:.1f} MiB"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, ours, theirs, ratio, goal, note=None):
        if ratio is None:
            self.rows.append((what, ours, theirs, "—", f"≤ {goal:g}×", note or "not measured"))
        else:
            met = "yes" if ratio <= goal else "**no**"
            self.rows.append((what, ours, theirs, f"{ratio:.2f}×", f"≤ {goal:g}×", met))

    def latency(self, what, samples, goal_ms):
        """Interaction latencies in µs against an absolute goal: the median
        decides, the slowest is named."""
        if not samples:
            self.rows.append((what, "—", "—", "—", f"≤ {goal_ms:g} ms", "not measured"))
            return
        median = statistics.median(us for _, us in samples)
        slowest = max(samples, key=lambda s: s[1])
        ours = f"{median / 1e3:.1f} ms (slowest {slowest[1] / 1e3:.1f} ms, {slowest[0]})"
        met = "yes" if median <= goal_ms * 1e3 else "**no**"
        self.rows.append((what, ours, f"{goal_ms:g} ms (one frame at 60 Hz)", f"{median / 1e3 / goal_ms:.2f}×",
                          f"≤ {goal_ms:g} ms", met))

    def pair(self, what, times, errors, key, goal, scale=1.0, unit=""):
        ours = times.get(key + "_velmora")
        theirs = times.get(key + "_baseline")
        error = errors.get(key + "_velmora") or errors.get(key + "_baseline")
        if error or ours is None or theirs is None:
            self.add(what, "—", duration(theirs / scale) + unit if theirs else "—", None, goal, error or "not run")
            return None
        self.add(what, duration(ours / scale) + unit, duration(theirs / scale) + unit, ours / theirs, goal)
        return ours / scale

    def markdown(self):
        head = ("Measurement", "Velmora", "Baseline", "Ratio", "Goal", "Met")
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(r) + " |" for r in self.rows]
        return "\n".join(lines)


def main(numbers_json, windows_json, startup_txt):
    table = Table()
    runs, failures, allwindows, missing, interactions = load_startup(startup_txt)
    bare, ours = runs["bare"], runs["velmora"]
    n = min(len(bare), len(ours))
    if missing or not ours or not bare:
        note = "not yet built (no qt/velmora)" if missing else "did not start: see startup.sh's messages"
        for what, goal in (("Start-up to the menu's first frame", 1.1), ("Peak memory after start-up", 1.1),
                           ("Peak memory after every window opened", 1.5)):
            table.add(what, "—", "—", None, goal, note)
    else:
        t_ours = statistics.median(r[0] for r in ours)
        t_bare = statistics.median(r[0] for r in bare)
        m_ours = statistics.median(r[1] for r in ours)
        m_bare = statistics.median(r[1] for r in bare)
        failed = ", ".join(f"{k} failed {v}×" for k, v in failures.items() if v)
        table.add(f"Start-up under openbox to the menu's first frame (median of {n} runs each, alternating"
                  f"{'; ' + failed if failed else ''})",
                  duration(t_ours * 1e3), duration(t_bare * 1e3), t_ours / t_bare, 1.1)
        table.add("Peak resident memory (VmHWM) after start-up", megabytes(m_ours), megabytes(m_bare),
                  m_ours / m_bare, 1.1)
        if not allwindows:
            table.add("Peak resident memory after every window opened", "—", megabytes(m_bare), None, 1.5,
                      "the walk through the windows did not run")
        else:
            hwm, opened = allwindows
            what = f"Peak resident memory after every window opened ({opened} of 18 topics, then the menu)"
            if opened == 18:
                table.add(what, megabytes(hwm), megabytes(m_bare), hwm / m_bare, 1.5)
            else:
                table.add(what, megabytes(hwm), megabytes(m_bare), None, 1.5,
                          f"only {opened} of 18 windows opened")

    n_go = len(interactions["go"])
    table.latency(f'"Vai" to the topic window painted (median of {n_go} windows)', interactions["go"], 16)
    table.latency('"Ritorna" to the menu painted', interactions["back"], 16)
    table.latency("Each prompt painted (from the click or the previous OK)", interactions["prompt"], 16)
    table.latency("The last prompt's OK to the result painted", interactions["result"], 16)
    if interactions["fail"]:
        print("table.py: interactions that failed: " + "; ".join(interactions["fail"]), file=sys.stderr)

    times, errors, _ = load_benchmarks(numbers_json)
    table.pair("readNumber, 12 typed answers, against std::from_chars", times, errors, "BM_ReadNumber", 2)
    table.pair("readNumber, the same numbers with the decimal comma, against std::from_chars", times, errors,
               "BM_ReadNumberItalian", 2)
    table.pair("numberToText, 12 results, against std::to_chars (general, 15 digits)", times, errors,
               "BM_NumberToText", 2)
    table.pair("numberToText with the decimal comma, against std::to_chars", times, errors,
               "BM_NumberToTextItalian", 2)

    times, errors, _ = load_benchmarks(windows_json)
    for form in ("Form16", "Form17"):
        short = table.pair(f"{form} loan loop, 360 periods, per period, against a plain double loop", times,
                           errors, f"Loop360_{form}", 3, scale=360)
        long = table.pair(f"{form} loan loop, 1 000 000 periods, per period, against a plain double loop", times,
                          errors, f"Loop1M_{form}", 3, scale=1e6)
        what = f"{form} loan loop linear: per period at 1 000 000 periods against per period at 360"
        if short and long:
            table.add(what, duration(long), duration(short), long / short, 1.2)
        else:
            table.add(what, "—", "—", None, 1.2, "not run")
    print(table.markdown())


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
