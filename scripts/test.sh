#!/usr/bin/env bash
# Sets up what is missing, checks the layout of the sources against
# .clang-format, then builds the release, asan, tsan, odr and
# mingw32 presets and runs every test of each (odr: -O0 with link-time ODR
# checks, every link in reverse order; mingw32: the 32-bit Windows DLL, its
# tests under Wine, compared with the release build); last the fuzz preset:
# every kept fuzz input once, then each fuzz target for KELVANE_FUZZ_SECONDS;
# unless that is set, the targets share KELVANE_FUZZ_BUDGET seconds of wall
# time (120 unless set) over the processors: every target runs, for longer
# where more of them run at once.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every build and test run uses all processors unless KELVANE_JOBS says.
jobs="${KELVANE_JOBS:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
stage() { echo "== $(date -u +%H:%M:%S) $*"; }

stage setup
scripts/setup.sh scripts/sample-packages.txt scripts/debian-packages.txt
stage format
scripts/check_format.sh

# Wine's server is kept up for the whole mingw32 build and tests: left to
# each program, it starts with the first and leaves after the last, and a
# program that starts while it leaves fails ("recvmsg: Connection reset by
# peer"); it also saves starting Wine afresh for every test. Its services
# are started by a first program whose output goes nowhere: started by a
# test, they would hold that test's output open and CTest would wait for it.
wine_prefix="$PWD/build/mingw32/wineprefix"
start_wine_server() {
  WINEPREFIX="$wine_prefix" wineserver -p </dev/null >/dev/null 2>&1 || true
  WINEPREFIX="$wine_prefix" WINEDEBUG=-all wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
stop_wine_server() { if [[ -d "$wine_prefix" ]]; then WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true; fi; }
trap stop_wine_server EXIT

for preset in release asan tsan odr mingw32; do
  stage "$preset: configure and build"
  cmake --preset "$preset"
  if [[ "$preset" == mingw32 ]]; then start_wine_server; fi
  cmake --build --preset "$preset"
  stage "$preset: tests"
  ctest --preset "$preset"
done
stop_wine_server

targets=$(find fuzz -maxdepth 1 -name '*_fuzzer.cpp' | wc -l)
rounds=$(((targets + jobs - 1) / jobs))
fuzz_seconds="${KELVANE_FUZZ_SECONDS:-$((${KELVANE_FUZZ_BUDGET:-120} / (rounds > 0 ? rounds : 1)))}"
stage "fuzz: configure and build ($targets targets, $fuzz_seconds s each, $jobs at a time)"
cmake --preset fuzz -DKELVANE_FUZZ_SECONDS="$fuzz_seconds"
cmake --build --preset fuzz
stage "fuzz: kept inputs and timed runs"
ctest --preset fuzz -L fuzz
stage done
