#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [preset]  (debug by default;
# asan and tsan build the same tests with sanitizers). VELKIN_WERROR=ON makes warnings errors and
# VELKIN_REQUIRE_UNISTROKE=ON fails the unistroke evaluation when its logs are missing (both are
# off by default; CI turns them on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset="${1:-debug}"
cmake --preset "$preset" -DVELKIN_WERROR="${VELKIN_WERROR:-OFF}" \
  -DVELKIN_REQUIRE_UNISTROKE="${VELKIN_REQUIRE_UNISTROKE:-OFF}" >/dev/null
cmake --build --preset "$preset" 2>&1 | tail -n 20
bash scripts/with-desktop.sh ctest --preset "$preset"
