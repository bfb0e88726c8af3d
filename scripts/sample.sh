#!/usr/bin/env bash
# Sets up what is missing, builds everything (release preset), then runs
# `kelvane info` and `kelvane extract` on the sample recording kept in the
# repository, writing the page images and their index to out/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

cmake --preset release
cmake --build --preset release

kelvane=build/release/tools/kelvane/kelvane
sample=tests/data/h264_mp2_ac3_dvbsub.ts
"$kelvane" info "$sample"
echo
"$kelvane" extract "$sample" -o out --force
echo "Open out/index.html in a browser to look through the pages."
