#!/usr/bin/env bash
# Builds the logic-only tree (the logic preset: VELKIN_BUILD_DESKTOP=OFF), checks that it looked up
# and uses none of the desktop's libraries, and runs its tests.
# Usage: scripts/logic-build.sh [--no-tests]   (--no-tests builds the libraries and tools only: CI
# runs the same tests in the full debug build right after, so it saves the second build of them)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/logic
tests=ON
if [ "${1:-}" = "--no-tests" ]; then
  tests=OFF
elif [ $# -gt 0 ]; then
  echo "usage: scripts/logic-build.sh [--no-tests]" >&2
  exit 2
fi
cmake --preset logic -DVELKIN_WERROR="${VELKIN_WERROR:-OFF}" -DVELKIN_BUILD_TESTS="$tests" \
  -DVELKIN_REQUIRE_UNISTROKE="${VELKIN_REQUIRE_UNISTROKE:-OFF}" >/dev/null
cmake --build --preset logic 2>&1 | tail -n 20

# Neither a package lookup in the cache nor a flag, include folder or library on any compile or
# link line may name the desktop's libraries. Source file names are not looked at: the evdev
# decoder is logic (it reads recorded events) and has the word in its name.
pattern='x11|-lX|xtst|xfixes|xrandr|evdev|curl|archive|sodium|Qt6'
leaks=$( (grep -E -i "^(CURL|SODIUM|LIBEVDEV|X11|LibArchive|Qt6)[A-Za-z0-9_]*[:=]" \
            "$build/CMakeCache.txt" || true
          grep -E '^  (FLAGS|INCLUDES|DEFINES|LINK_FLAGS|LINK_LIBRARIES|LINK_PATH) = ' \
            "$build/build.ninja" | grep -E -i -- "$pattern" || true) | head -n 20)
if [ -n "$leaks" ]; then
  printf 'logic build: the logic-only tree uses a desktop library:\n%s\n' "$leaks" >&2
  exit 1
fi
echo "logic build: no X11, evdev, curl, archive, sodium or Qt lookup, flag or library"
if [ "$tests" = ON ]; then ctest --preset logic; fi
