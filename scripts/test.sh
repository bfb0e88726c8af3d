#!/usr/bin/env bash
# Sets up what is missing, then builds the release and asan presets and runs
# every test of both.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in release asan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
