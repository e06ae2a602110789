#!/usr/bin/env bash
# Runs the program's main job. On a desktop with an X11 session this will start the status-bar
# program; without a display (or until the desktop program exists) it runs the demo on the
# simulated desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release 2>&1 | tail -n 5
echo "VelkinTouch: the gesture engine and its platform boundary are built; the desktop program"
echo "and the replay demo are not there yet. Run scripts/test.sh for the tests."
