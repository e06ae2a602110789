#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [preset]  (debug by default;
# asan and tsan build the same tests with sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset="${1:-debug}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" 2>&1 | tail -n 20
bash scripts/with-desktop.sh ctest --preset "$preset"
