#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bugprone, performance, function size) over the logic folders,
# which build without any toolkit. Needs a configured build for its compile commands.
# Usage: [TIDY_JOBS=n] scripts/tidy.sh [build folder]   (build/debug, all cores by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure that build first" >&2
  exit 2
fi
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
folders=(src/gesture src/touch src/recognition src/actions src/window src/overlay src/update
         src/settings src/app)
existing=()
for f in "${folders[@]}"; do [ -d "$f" ] && existing+=("$f"); done
# main.cpp and playback.cpp are the Linux program's entry and see the toolkit and the desktop
# back ends (as the include rule allows them); they are not logic.
# clang-tidy fails on a finding; the log below decides, so a clean run (no lines left) passes.
find "${existing[@]}" -name '*.cpp' ! -name main.cpp ! -name playback.cpp -print0 |
  { xargs -0 -P "${TIDY_JOBS:-$(nproc)}" -n 4 "$tidy" -p "$build" --quiet \
      --extra-arg=-Wno-unknown-warning-option 2>&1 || true; } |
  { grep -v -E '^[0-9]+ warnings? generated|^Suppressed [0-9]+ warnings|^Use -header-filter' ||
      true; } |
  tee "$build/tidy.log"
if grep -q -E 'error:|warning:' "$build/tidy.log"; then
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: clean"
