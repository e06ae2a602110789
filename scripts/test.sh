#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [preset]  (debug by default;
# asan and tsan build the same tests with sanitizers). VELKIN_WERROR=ON makes warnings errors and
# VELKIN_REQUIRE_UNISTROKE=ON fails the unistroke evaluation when its logs are missing (both are
# off by default; CI turns them on). VELKIN_DEBUG_INFO sets the debug builds' -g level (-g by
# default; CI builds with -g1, line tables only: enough for the sanitizers' stack traces, and about
# a fifth less compile time).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset="${1:-debug}"
# VELKIN_BUILD_BENCH=OFF leaves the benchmarks out of a preset that builds them (CI, which does
# not run them).
extra=()
if [ -n "${VELKIN_BUILD_BENCH:-}" ]; then extra+=(-DVELKIN_BUILD_BENCH="$VELKIN_BUILD_BENCH"); fi
cmake --preset "$preset" "${extra[@]}" -DVELKIN_WERROR="${VELKIN_WERROR:-OFF}" \
  -DVELKIN_REQUIRE_UNISTROKE="${VELKIN_REQUIRE_UNISTROKE:-OFF}" \
  -DCMAKE_CXX_FLAGS_DEBUG="${VELKIN_DEBUG_INFO:--g}" >/dev/null
cmake --build --preset "$preset" 2>&1 | tail -n 20
bash scripts/with-desktop.sh ctest --preset "$preset"
