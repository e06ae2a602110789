#!/usr/bin/env bash
# Builds the logic-only tree (the logic preset: VELKIN_BUILD_DESKTOP=OFF), checks that it looked up
# and uses none of the desktop's libraries, and runs its tests.
# Usage: scripts/logic-build.sh [--no-tests | --check-only]   (--no-tests builds the libraries and
# tools only; --check-only configures the tree and checks it without building: CI builds and runs
# the same code in the full debug build right after, the include rule keeps toolkit headers out of
# the core, and clang-tidy needs only the compile commands)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/logic
tests=ON
build_it=yes
if [ "${1:-}" = "--no-tests" ]; then
  tests=OFF
elif [ "${1:-}" = "--check-only" ]; then
  tests=OFF
  build_it=no
elif [ $# -gt 0 ]; then
  echo "usage: scripts/logic-build.sh [--no-tests | --check-only]" >&2
  exit 2
fi
cmake --preset logic -DVELKIN_WERROR="${VELKIN_WERROR:-OFF}" -DVELKIN_BUILD_TESTS="$tests" \
  -DVELKIN_REQUIRE_UNISTROKE="${VELKIN_REQUIRE_UNISTROKE:-OFF}" >/dev/null
if [ "$build_it" = yes ]; then cmake --build --preset logic 2>&1 | tail -n 20; fi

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
