#!/usr/bin/env bash
# Installs what the release build of the library and of `kelvane` needs
# (scripts/sample-packages.txt), builds only those two (the sample preset,
# build/sample, no test suites), then runs `kelvane info` and
# `kelvane extract` on the sample recording kept in the repository, writing
# the page images and their index to out/. KELVANE_JOBS sets the parallel
# build jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh scripts/sample-packages.txt

cmake --preset sample
cmake --build --preset sample --target kelvane --parallel "${KELVANE_JOBS:-$(nproc)}"

kelvane=build/sample/tools/kelvane/kelvane
sample=tests/data/h264_mp2_ac3_dvbsub.ts
"$kelvane" info "$sample"
echo
"$kelvane" extract "$sample" -o out --force
echo "Open out/h264_mp2_ac3_dvbsub.html in a browser to look through the pages."
