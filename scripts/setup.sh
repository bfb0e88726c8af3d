#!/usr/bin/env bash
# Installs the Debian 12 packages of scripts/debian-packages.txt that are
# missing. As root it runs apt-get; otherwise it prints the apt-get line and
# stops with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done < scripts/debian-packages.txt

if ((${#missing[@]} == 0)); then
  exit 0
fi
if [[ "$(id -u)" -ne 0 ]]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
