#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a bounded time on a
# scratch copy of its seed corpus. Exits non-zero when a target finds a crash, a
# step slower than a second or a runaway allocation; the input that did it is
# kept under build-fuzz/findings/. The session target times each step itself; the
# libFuzzer timeout bounds a whole input.
#   FUZZ_SECONDS  time per target (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_FUZZ=ON -DVELMORA_GUI=OFF -DVELMORA_TESTS=OFF
cmake --build build-fuzz -j"$(nproc)" --target fuzz-number_reading fuzz-session fuzz-history fuzz-schedule fuzz-flows fuzz-workbook

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/findings
status=0
for target in number_reading session history schedule flows workbook; do
  mkdir -p "$scratch/$target"
  cp fuzz/corpus/$target/* "$scratch/$target/"
  log="build-fuzz/findings/$target.log"
  echo "== fuzz $target (${seconds} s)"
  rc=0
  TMPDIR="$scratch" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "./build-fuzz/fuzz/fuzz-$target" "$scratch/$target" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  echo "$target: ${runs:-?} executions, corpus $(ls "$scratch/$target" | wc -l) inputs, exit $rc"
  if [[ $rc -ne 0 ]]; then
    echo "$target found a problem; log: $log"
    tail -n 40 "$log"
    ls build-fuzz/findings/"$target"-* 2>/dev/null || true
    status=1
  fi
done
exit $status
