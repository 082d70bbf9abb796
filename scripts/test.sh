#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Velmora and runs the whole test suite:
# the normal build (with the Qt front end and the printing test), then the core
# built with AddressSanitizer and UndefinedBehaviorSanitizer, then a bounded run
# of each fuzzer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh --test

echo "== build and test"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 600 -LE desktop
# The tests under a real X server with openbox, or under weston, last and a
# few at a time: a window manager starved of the processor by a full machine
# maps and frames windows late. A test that fails there is run once more;
# one that fails twice fails the run.
echo "== desktop tests"
ctest --test-dir build-test --output-on-failure -j"$(( jobs > 8 ? 4 : (jobs + 1) / 2 ))" --timeout 600 \
  -L desktop --repeat until-pass:2

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_GUI=OFF -DVELMORA_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900

if [[ -f fuzz/CMakeLists.txt ]]; then
  echo "== fuzzing"
  bash fuzz/run.sh
fi
echo "== all tests passed"
