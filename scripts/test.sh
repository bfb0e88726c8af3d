#!/usr/bin/env bash
# Sets up what is missing, then builds the release, asan and mingw32 presets
# and runs every test of each (mingw32: the 32-bit Windows DLL, its tests
# under Wine, compared with the release build).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in release asan mingw32; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
