#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmark suite in build-bench (Release), runs all of it and prints
# one table: every measurement beside its baseline, the ratio and the goal.
#
#   bench/run.sh                 print the table (also kept in build-bench/bench-results/)
#   bench/run.sh --update-docs   and write it into docs/benchmarks.md and README.md
#
# RUNS (default 31) sets the start-up runs of each program; BENCH_ARGS replaces
# the Google Benchmark options.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
results=$build/bench-results
update_docs=0
[[ ${1:-} == --update-docs ]] && update_docs=1
# Repetitions in random order, so that a pair (ours and its baseline) shares
# whatever else the machine is doing while it runs instead of one of them
# meeting it alone.
bench_args=${BENCH_ARGS:---benchmark_repetitions=9 --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true}

cmake -S . -B "$build" -G Ninja -DVELMORA_BENCH=ON -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$build" --target velmora-bench-numbers velmora-bench-cashflows velmora-bench-windows velmora-bench-history \
    velmora-bench-schedule velmora-bench-plan velmora-bench-layout velmora-bench-make-history velmora-bench-launch velmora-bench-bare velmora-frame-shim \
    velmora-bench-interact velmora-bench-page-offset velmora-bench-history-window velmora-bench-schedule-window \
    velmora-bench-flows-window velmora-bench-plan-window
# The real program is built by the Qt front end; without it the start-up rows
# say so and the rest still runs.
velmora_built=1
if ! cmake --build "$build" --target velmora; then
    echo "run.sh: velmora did not build; its start-up rows are left out" >&2
    velmora_built=0
fi

mkdir -p "$results"
echo "== numbers core" >&2
# shellcheck disable=SC2086
"$build/bench/velmora-bench-numbers" $bench_args --benchmark_out="$results/numbers.json" \
    --benchmark_out_format=json >"$results/numbers.log" 2>&1
echo "== the loan loop" >&2
# shellcheck disable=SC2086
"$build/bench/velmora-bench-windows" $bench_args --benchmark_out="$results/windows.json" \
    --benchmark_out_format=json >"$results/windows.log" 2>&1
echo "== history store" >&2
# shellcheck disable=SC2086
"$build/bench/velmora-bench-history" $bench_args --benchmark_out="$results/history.json" \
    --benchmark_out_format=json >"$results/history.log" 2>&1
echo "== history window" >&2
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen "$build/bench/velmora-bench-history-window" $bench_args \
    --benchmark_out="$results/history_window.json" --benchmark_out_format=json >"$results/history_window.log" 2>&1
echo "== amortisation schedule and its CSV" >&2
# shellcheck disable=SC2086
"$build/bench/velmora-bench-schedule" $bench_args --benchmark_out="$results/schedule.json" \
    --benchmark_out_format=json >"$results/schedule.log" 2>&1
echo "== loan plan: rows against the French schedule, a mortgage with costs, the TAEG" >&2
# Printed as it is (plan.log), beside the table.
# shellcheck disable=SC2086
"$build/bench/velmora-bench-plan" $bench_args --benchmark_out="$results/plan.json" \
    --benchmark_out_format=json >"$results/plan.log" 2>&1
echo "== cash flows: every IRR of 10 000 flows, every figure of 100 000 dated flows" >&2
"$build/bench/velmora-bench-cashflows" --benchmark_repetitions=5 --benchmark_out="$results/cashflows.json" \
    --benchmark_out_format=json >"$results/cashflows.log" 2>&1
echo "== the cash-flow window: 100 000 dated flows computed off the GUI thread" >&2
# The longest stretch the GUI thread spent away from its event loop while the
# figures were computed (frame_shim.so's block log, blocks ending inside a
# run), beside the slowest time to the figures of the last change.
: >"$results/flows_window.blocks"
LD_PRELOAD=$PWD/$build/bench/frame_shim.so VELMORA_BLOCK_LOG=$PWD/$results/flows_window.blocks \
    "$build/bench/velmora-bench-flows-window" "${WINDOW_RUNS:-9}" >"$results/flows_window.txt" 2>"$results/flows_window.log"
python3 - "$results/flows_window.txt" "$results/flows_window.blocks" <<'PY' | tee -a "$results/flows_window.txt" >&2
import sys
runs = [tuple(map(int, l.split()[1:4])) for l in open(sys.argv[1]) if l.startswith("run ")]
blocks = [tuple(map(int, l.split())) for l in open(sys.argv[2]) if l.strip()]
inside = [us for end, us in blocks if any(start <= end <= stop for start, stop, _ in runs)]
print(f"flows window: figures of the last change shown after {max(r[2] for r in runs) / 1000:.1f} ms at the slowest; "
      f"longest GUI-thread block meanwhile {max(inside, default=0) / 1000:.1f} ms (blocks under 4 ms are not logged)")
PY
echo "== start-up, memory and interactions under openbox" >&2
VELMORA_BUILT=$velmora_built bash bench/startup.sh "$build" "$results/startup.txt"
echo "== the schedule window: request to first paint, memory" >&2
# Each run is a fresh process (the memory is compared across them), 12 and
# 1 000 000 periods alternating, on the offscreen platform.
: >"$results/schedule_window.txt"
for _ in $(seq "${WINDOW_RUNS:-7}"); do
    for rows in 12 1000000; do
        QT_QPA_PLATFORM=offscreen "$build/bench/velmora-bench-schedule-window" "$rows" \
            >>"$results/schedule_window.txt" 2>>"$results/schedule_window.log" ||
            echo "fail $rows" >>"$results/schedule_window.txt"
    done
done

echo "== the plan window after a change of a condition, with no history and with 100 000 entries" >&2
# Each process changes the plan many times; the slowest change decides.
: >"$results/plan_window.txt"
plan_history=$(mktemp -d)
"$build/bench/velmora-bench-make-history" "$plan_history" ||
    echo "run.sh: the history of 100 000 entries was not made" >&2
for _ in $(seq "${WINDOW_RUNS:-7}"); do
    for kind in mortgage million; do
        QT_QPA_PLATFORM=offscreen "$build/bench/velmora-bench-plan-window" "$kind" \
            >>"$results/plan_window.txt" 2>>"$results/plan_window.log" || echo "fail $kind none" >>"$results/plan_window.txt"
        QT_QPA_PLATFORM=offscreen "$build/bench/velmora-bench-plan-window" "$kind" "$plan_history" \
            >>"$results/plan_window.txt" 2>>"$results/plan_window.log" || echo "fail $kind 100k" >>"$results/plan_window.txt"
    done
done
rm -rf "$plan_history"

python3 bench/table.py "$results/numbers.json" "$results/windows.json" "$results/startup.txt" \
    "$results/history.json" "$results/schedule.json" "$results/history_window.json" \
    "$results/schedule_window.txt" "$results/plan_window.txt" \
    >"$results/table.md"
cat "$results/table.md"

if ((update_docs)); then
    python3 - "$results/table.md" docs/benchmarks.md README.md <<'PY'
import datetime, re, sys
table = open(sys.argv[1], encoding="utf-8").read().strip()
stamp = datetime.date.today().isoformat()
block = f"<!-- table -->\nLast run: {stamp}.\n\n{table}\n<!-- /table -->"
for path in sys.argv[2:]:
    doc = open(path, encoding="utf-8").read()
    doc = re.sub(r"<!-- table -->.*?<!-- /table -->", lambda m: block, doc, flags=re.S)
    open(path, "w", encoding="utf-8").write(doc)
PY
    echo "run.sh: the tables of docs/benchmarks.md and README.md updated" >&2
fi
