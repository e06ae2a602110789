#!/usr/bin/env bash
# Builds the minimal Qt 6 tray program into DIR (default build/minimal-tray) and prints its path.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../build/minimal-tray}
mkdir -p "$out"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -o "$out/minimal-tray" "$here/minimal_tray.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets)
echo "$out/minimal-tray"
