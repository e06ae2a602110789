#!/usr/bin/env bash
# The overlay's benchmark on a real X server (Xvfb with openbox when there is none, see
# with-desktop.sh): a frame of the stroke overlay at 50 to 5,000 stroke points.
#
#   scripts/qt-bench.sh [PROGRAM] [BENCHMARK OPTIONS...]
#
# PROGRAM defaults to build/release/bench/velkin_qt_bench (cmake --preset release &&
# cmake --build --preset release --target velkin_qt_bench).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$here/../build/release/bench/velkin_qt_bench
if [ $# -gt 0 ] && [ -x "$1" ]; then
  program=$1
  shift
fi
if [ ! -x "$program" ]; then
  echo "qt-bench: no program at $program (cmake --preset release && cmake --build --preset release --target velkin_qt_bench)" >&2
  exit 2
fi
QT_QPA_PLATFORM=xcb exec "$here/with-desktop.sh" "$program" "$@"
