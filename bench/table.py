#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the suite's measurements side by side: one row per measurement with
Velmora's figure, its baseline's, their ratio, the goal and whether it is met.

  table.py NUMBERS_JSON WINDOWS_JSON STARTUP_TXT [HISTORY_JSON [SCHEDULE_JSON [HISTORY_WINDOW_JSON [WINDOW_TXT [PLAN_WINDOW_TXT]]]]]

The JSON files are Google Benchmark output with repetitions (medians are
used); STARTUP_TXT is what startup.sh wrote: start-up runs, memory, the
interaction latencies and the main thread's busy stretches (each reported as
the slowest, with no history and with 100 000 entries); HISTORY_JSON holds the history store's timings and
HISTORY_WINDOW_JSON those of the history window, which have fixed limits
rather than a baseline; WINDOW_TXT is what velmora-bench-schedule-window
wrote, one line a run; PLAN_WINDOW_TXT what velmora-bench-plan-window wrote,
one line a change. Prints Markdown."""

import json
import statistics
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_benchmarks(path, clock="cpu_time", aggregate="median"):
    """Median time in ns of each benchmark (CPU time unless clock says
    "real_time"; another aggregate it reports, such as "max", when told), or
    the error it reported."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    times, errors = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("aggregate_name") == aggregate:
            times[name] = b[clock] * UNIT_NS[b["time_unit"]]
    return times, errors, data.get("context", {})


HISTORIES = ("none", "100k")


def load_startup(path):
    """The start-up runs and failures, the memory after the walk, and the
    interactions: for each kind, for each history ("none", "100k"), a list of
    (where, µs); and the main thread's busy stretches, for each history, as
    (µs, the input sent last before the stretch began)."""
    runs = {"bare": [], "velmora": []}
    failures = {"bare": 0, "velmora": 0}
    allwindows = None
    missing = False
    interactions = {}
    blocks = {h: [] for h in HISTORIES}
    fails = []
    bare_dialogs = {"first": [], "again": []}
    history = "none"
    first_result = False
    steps = []

    def add(kind, where, us):
        interactions.setdefault(kind, {h: [] for h in HISTORIES})[history].append((where, us))

    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "history":
                history = parts[1]
                steps = []
            elif parts[0] in ("walk", "menus"):
                first_result = True
            elif parts[0] in ("go", "back"):
                add(parts[0], parts[1], int(parts[2]))
            elif parts[0] == "result":
                add("result", parts[1], int(parts[2]))
                if first_result:
                    add("first result", parts[1], int(parts[2]))
                    first_result = False
            elif parts[0] == "prompt":
                add("prompt", f"{parts[1]} prompt {parts[2]}", int(parts[3]))
            elif parts[0] == "menuopen":
                add(f"menuopen {parts[2]}", f"menu {parts[1].upper()}", int(parts[3]))
            elif parts[0] == "menu" and len(parts) >= 4:
                add(f"menu {parts[1]} {parts[2]}", parts[1], int(parts[3]))
            elif parts[0] == "baredialog":
                bare_dialogs[parts[1]].append(int(parts[2]))
            elif parts[0] == "step":
                steps.append((int(parts[1]), " ".join(parts[2:])))
            elif parts[0] == "block":
                end, us = int(parts[1]), int(parts[2])
                start = end - us * 1000
                before = [what for t, what in steps if t <= start]
                blocks[history].append((us, before[-1] if before else "before the first input"))
            elif parts[0] == "fail" and len(parts) > 2:
                fails.append(" ".join(parts[1:]))
            elif parts[0] == "run":
                runs[parts[1]].append((int(parts[2]), int(parts[3])))
            elif parts[0] == "allwindows":
                allwindows = (int(parts[1]), int(parts[2]))
            elif parts[0] == "fail":
                failures[parts[1]] += 1
            elif parts[0] == "missing":
                missing = True
    return runs, failures, allwindows, missing, interactions, blocks, fails, bare_dialogs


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

    def latency(self, what, samples, goal_ms, floor=None):
        """Interaction latencies in µs against an absolute goal, with no
        history and with 100 000 entries: the slowest of each decides, and
        says where it was. `floor` names what any new window takes here."""
        samples = samples or {}
        cells, worst = [], None
        for history, label in (("none", "no history"), ("100k", "100 000 entries")):
            got = samples.get(history) or []
            if not got:
                cells.append(f"{label}: —")
                continue
            where, us = max(got, key=lambda s: s[1])
            cells.append(f"{label}: {us / 1e3:.1f} ms ({where}; {len(got)} runs)")
            worst = us if worst is None else max(worst, us)
        if worst is None:
            self.rows.append((what, "—", "—", "—", f"≤ {goal_ms:g} ms", "not measured"))
            return
        met = "yes" if worst <= goal_ms * 1e3 else "**no**"
        baseline = f"{goal_ms:g} ms (one frame at 60 Hz)" + (f"; {floor}" if floor else "")
        self.rows.append((what, "; ".join(cells), baseline, f"{worst / 1e3 / goal_ms:.2f}×", f"≤ {goal_ms:g} ms",
                          met))

    def pair(self, what, times, errors, key, goal, scale=1.0, unit=""):
        ours = times.get(key + "_velmora")
        theirs = times.get(key + "_baseline")
        error = errors.get(key + "_velmora") or errors.get(key + "_baseline")
        if error or ours is None or theirs is None:
            self.add(what, "—", duration(theirs / scale) + unit if theirs else "—", None, goal, error or "not run")
            return None
        self.add(what, duration(ours / scale) + unit, duration(theirs / scale) + unit, ours / theirs, goal)
        return ours / scale

    def limit(self, what, times, errors, key, goal_ns):
        """A measurement against a fixed limit instead of a baseline."""
        ours = times.get(key)
        goal = f"≤ {duration(goal_ns)}"
        if errors.get(key) or ours is None:
            self.rows.append((what, "—", "—", "—", goal, errors.get(key) or "not run"))
            return
        self.rows.append((what, duration(ours), "—", "—", goal, "yes" if ours <= goal_ns else "**no**"))

    def markdown(self):
        head = ("Measurement", "Velmora", "Baseline", "Ratio", "Goal", "Met")
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(r) + " |" for r in self.rows]
        return "\n".join(lines)


def main(numbers_json, windows_json, startup_txt, history_json=None, schedule_json=None, history_window_json=None,
         window_txt=None, plan_window_txt=None):
    table = Table()
    runs, failures, allwindows, missing, interactions, blocks, fails, bare_dialogs = load_startup(startup_txt)
    bare, ours = runs["bare"], runs["velmora"]
    n = min(len(bare), len(ours))
    if missing or not ours or not bare:
        note = "not yet built (no qt/velmora)" if missing else "did not start: see startup.sh's messages"
        for what, goal in (("Start-up to the menu's first frame", 1.15), ("Peak memory after start-up", 1.1),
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
                  duration(t_ours * 1e3), duration(t_bare * 1e3), t_ours / t_bare, 1.15)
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

    # What the server and openbox take to show any new window: the bare
    # program's input dialog, made when its key comes, to its first frame.
    floor = None
    again = bare_dialogs["again"]
    if again:
        floor = (f"a bare Qt dialog: {max(again) / 1e3:.1f} ms slowest, "
                 f"{statistics.median(again) / 1e3:.1f} ms median")
        first = bare_dialogs["first"]
        table.rows.append(("The floor of a new window: the bare Qt window's input dialog, from its key to the "
                           "dialog's first frame (made anew each time)",
                           (f"first: {first[0] / 1e3:.1f} ms; " if first else "") +
                           f"again: slowest {max(again) / 1e3:.1f} ms, median "
                           f"{statistics.median(again) / 1e3:.1f} ms ({len(again)} runs)",
                           "—", "—", "—", "—"))
    table.latency('"Vai" to the topic window painted (slowest of the 18 windows)', interactions.get("go"), 16)
    table.latency('"Ritorna" to the menu painted', interactions.get("back"), 16)
    table.latency("Each prompt painted (from the click or the previous OK)", interactions.get("prompt"), 16, floor)
    table.latency("The last prompt's OK to the result painted", interactions.get("result"), 16)
    table.latency("The first result of a run (the history opened then)", interactions.get("first result"), 16)
    table.latency("A menu opened (Alt and its letter), the first time in a run", interactions.get("menuopen first"),
                  16)
    table.latency("A menu opened again", interactions.get("menuopen again"), 16)
    actions = []
    for kind in interactions:
        if kind.startswith("menu ") and kind.endswith(" first"):
            actions.append(kind.split()[1])
    for action in actions:
        table.latency(f'Menu action "{action}" to its window\'s first frame, the first time in a run',
                      interactions.get(f"menu {action} first"), 16, floor)
        table.latency(f'The same again, the window closed with Esc in between',
                      interactions.get(f"menu {action} again"), 16, floor)
    if any(blocks.values()):
        table.latency("Longest stretch the main thread is away from its event loop (input waits as long), "
                      "anywhere in the walks; the input sent last before it",
                      {h: [(what, us) for us, what in b] for h, b in blocks.items()}, 16)
    if fails:
        print("table.py: interactions that failed: " + "; ".join(fails), file=sys.stderr)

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
    if history_json:
        # Wall-clock time: the store waits on the file system, not the CPU.
        times, errors, _ = load_benchmarks(history_json, "real_time")
        table.limit("History: recording one result (one WAL transaction, real file)", times, errors,
                    "BM_HistoryRecord", 1e6)
        table.limit("History: open with 100 000 entries (quick check included), count and newest 50", times,
                    errors, "BM_HistoryOpenFirstPage100k", 100e6)
        table.limit("History: newest 50 of 100 000 on an open store", times, errors, "BM_HistoryFirstPage100k",
                    1e6)
        table.limit("History: a search over 100 000 entries (count and first 50 matches)", times, errors,
                    "BM_HistorySearch100k", 100e6)
    if schedule_json:
        schedule_rows(table, schedule_json)
    if history_window_json:
        times, errors, _ = load_benchmarks(history_window_json, "real_time")
        table.limit("History window: first open in a run over 100 000 entries (store opened), shown and painted",
                    times, errors, "BM_HistoryWindowFirstOpen100k", 100e6)
        table.limit("History window: open over 100 000 entries on an open store, shown and painted", times, errors,
                    "BM_HistoryWindowOpen100k", 100e6)
        table.limit("History window: jump to the oldest of 100 000 entries and paint", times, errors,
                    "BM_HistoryWindowScrollToOldest100k", 100e6)
    if window_txt:
        schedule_window_rows(table, window_txt)
    if plan_window_txt:
        plan_window_rows(table, plan_window_txt)
    print(table.markdown())


def schedule_rows(table, schedule_json):
    times, errors, _ = load_benchmarks(schedule_json)
    short = table.pair("Schedule, every row of 360 periods, per period, against the Form16 loop", times, errors,
                       "ScheduleRows360", 1.2, scale=360)
    long = table.pair("Schedule, every row of 1 000 000 periods, per period, against the Form16 loop", times, errors,
                      "ScheduleRows1M", 1.2, scale=1e6)
    what = "Schedule rows linear: per period at 1 000 000 periods against per period at 360"
    if short and long:
        table.add(what, duration(long), duration(short), long / short, 1.2)
    else:
        table.add(what, "—", "—", None, 1.2, "not run")
    table.pair("Schedule built (totals and checkpoints), 1 000 000 periods, per period, against the Form16 loop",
               times, errors, "ScheduleBuild1M", 1.2, scale=1e6)
    table.pair("Schedule CSV file of 1 000 000 rows against std::to_chars of the same numbers written to a file",
               times, errors, "ScheduleCsv1M", 1.5)
    # The workbook is deflated by several threads: the time on the clock, of
    # the slowest run of each.
    times, errors, _ = load_benchmarks(schedule_json, "real_time", "max")
    table.pair("Schedule workbook (.xlsx) of 1 000 000 rows against the CSV file of the same rows (slowest runs)",
               times, errors, "ScheduleXlsx1M", 3)


def schedule_window_rows(table, window_txt):
    """The schedule window of 10⁶ periods against the same window of 12: time
    to the first paint of its table against a fixed limit, resident memory
    against 12 periods' plus a fixed allowance."""
    runs = {12: [], 1000000: []}
    fails = 0
    with open(window_txt, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == "window" and int(parts[1]) in runs:
                runs[int(parts[1])].append(tuple(int(p) for p in parts[2:6]))
            elif parts and parts[0] == "fail":
                fails += 1
    small, large = runs[12], runs[1000000]
    time_goal, memory_goal_kb = 100e6, 16 * 1024
    what_time = "Schedule window of 1 000 000 periods, request to first paint of the table (baseline: 12 periods)"
    what_memory = "Schedule window of 1 000 000 periods, resident memory (VmRSS) at first paint above 12 periods'"
    what_chart = "Schedule window of 1 000 000 periods, resident memory with the chart drawn above 12 periods'"
    if not small or not large:
        note = f"did not run ({fails} failed)" if fails else "not run"
        for what, goal in ((what_time, "≤ 100 ms"), (what_memory, "≤ 16 MiB more"), (what_chart, "≤ 16 MiB more")):
            table.rows.append((what, "—", "—", "—", goal, note))
        return
    n = min(len(small), len(large))
    median = lambda rows, k: statistics.median(r[k] for r in rows)
    paint, paint_small = median(large, 0) * 1e3, median(small, 0) * 1e3
    table.rows.append((f"{what_time}, median of {n} runs each", duration(paint), duration(paint_small),
                       f"{paint / paint_small:.2f}×", "≤ 100 ms", "yes" if paint <= time_goal else "**no**"))
    for what, k in ((what_memory, 1), (what_chart, 3)):
        grown = median(large, k) - median(small, k)
        table.rows.append((what, megabytes(median(large, k)) + f" (+{megabytes(grown)})", megabytes(median(small, k)),
                           "—", "≤ 16 MiB more", "yes" if grown <= memory_goal_kb else "**no**"))


def plan_window_rows(table, plan_txt):
    """The plan window after a change of a condition, as
    velmora-bench-plan-window wrote it: the slowest change with no history
    and with 100 000 entries, against fixed goals."""
    runs = {}
    fails = 0
    with open(plan_txt, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == "change" and len(parts) == 6:
                runs.setdefault((parts[1], parts[2]), []).append(tuple(int(p) for p in parts[3:6]))
            elif parts and parts[0] == "fail":
                fails += 1
    rows = (
        ("mortgage", 0, 16, "Plan window, 360 periods with costs and three rate changes: a change of a condition to "
                            "the new plan computed and painted (summary and table)"),
        ("mortgage", 2, 16, "Plan window, 360 periods with costs and three rate changes: the longest block of the "
                            "GUI thread from the change to the chart painted"),
        ("million", 0, 100, "Plan window, 1 000 000 periods: a change of the TAN to the new plan computed and "
                            "painted (summary and table)"),
        ("million", 2, 16, "Plan window, 1 000 000 periods: the longest block of the GUI thread from the change to "
                           "the chart painted (input is not blocked)"),
    )
    for kind, k, goal_ms, what in rows:
        cells, worst = [], None
        for history, label in (("none", "no history"), ("100k", "100 000 entries")):
            got = [r[k] for r in runs.get((kind, history), [])]
            if not got:
                cells.append(f"{label}: —")
                continue
            cells.append(f"{label}: {max(got) / 1e3:.1f} ms (median {statistics.median(got) / 1e3:.1f} ms; "
                         f"{len(got)} changes)")
            worst = max(got) if worst is None else max(worst, max(got))
        if worst is None:
            note = f"did not run ({fails} failed)" if fails else "not run"
            table.rows.append((what, "—", "—", "—", f"≤ {goal_ms} ms", note))
            continue
        table.rows.append((what, "; ".join(cells), "—", f"{worst / 1e3 / goal_ms:.2f}×", f"≤ {goal_ms} ms",
                           "yes" if worst <= goal_ms * 1e3 else "**no**"))
    # The chart follows once the changes pause: said, not a goal.
    for kind in ("mortgage", "million"):
        got = [r[1] for h in ("none", "100k") for r in runs.get((kind, h), [])]
        if got:
            what = ("Plan window, 360 periods" if kind == "mortgage" else "Plan window, 1 000 000 periods") + \
                ": the change to its chart painted (drawn 80 ms after the last new plan)"
            table.rows.append((what, f"slowest {max(got) / 1e3:.1f} ms, median {statistics.median(got) / 1e3:.1f} ms",
                               "—", "—", "—", "—"))


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5, 6, 7, 8, 9):
        sys.exit(__doc__)
    main(*sys.argv[1:])
