#!/usr/bin/env bash
# Writes src/app/start-order.txt: the functions of the desktop program that run while it starts
# and settles at rest, in the order the linker should put them first (see cmake/start_order.cmake).
# Kept together, they fill a few neighbouring pages of the program's code; spread over the whole
# file, each of them made the kernel map the 64 kB around it, and the program held nearly all of
# its code at rest.
#
#   scripts/start-order.sh [PROGRAM]
#
# PROGRAM (default build/release/src/app/velkintouch, built when missing) runs under
# `valgrind --tool=callgrind` with a private HOME, first on an X display (with-desktop.sh), then
# in a Plasma Wayland session (with-kwin.sh), each time until it has been up and idle for a while;
# the functions of the program's own file that ran are listed (sorted by name, so that a new
# list differs from the old one only where the start changed), X11's first, then those only the
# KWin start ran. Run it again after changing what the program does at start: a name that no
# longer exists is skipped by the linker, and a function missing from the list only sits farther
# away, so a stale list costs memory, never correctness.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
program=${1:-$root/build/release/src/app/velkintouch}
output=$root/src/app/start-order.txt
if [ ! -x "$program" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target velkintouch
fi
program=$(realpath "$program")
command -v valgrind >/dev/null || { echo "start-order: valgrind is not installed" >&2; exit 2; }

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT

# Runs the program under callgrind in the current session for $2 seconds (callgrind is 50 times
# slower than the program), then has callgrind write what it saw to $1.
profile() {
  local out=$1 seconds=$2 home
  home=$(mktemp -d "$profiles/home-XXXXXX")
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/runtime"
  chmod 700 "$home/runtime"
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$home/runtime}" \
    valgrind --tool=callgrind --callgrind-out-file="$out" --compress-strings=no \
    --compress-pos=no --demangle=no "$program" >"$home/log" 2>&1 &
  local pid=$!
  sleep "$seconds"
  callgrind_control --dump "$pid" >/dev/null
  sleep 3
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
export -f profile
export program profiles

echo "start-order: the program's start on X11 (about a minute)" >&2
# A runtime folder of its own on X11 (the user's may hold a running instance's socket); in the
# KWin session, the session's (its Wayland socket is there).
"$here/with-desktop.sh" bash -c 'unset XDG_RUNTIME_DIR; profile "$profiles/x11.cg" 45'
echo "start-order: the program's start on Plasma with Wayland (about a minute)" >&2
"$here/with-kwin.sh" bash -c 'profile "$profiles/kwin.cg" 45'

# The functions callgrind attributes to the program's own file (`ob=` names the file, `fn=` the
# function), each once. The dump asked for is FILE.1; a dump callgrind may write when the program
# is stopped would add its way out, which is not start-up code.
functions() {
  awk -v program="$program" '
    /^ob=/ { object = substr($0, 4) }
    /^fn=/ { name = substr($0, 4)
             if (object == program && name !~ /^0x/ && name !~ /^\(/ && !(name in seen)) {
               seen[name] = 1; print name } }' "$@"
}
[ -s "$profiles/x11.cg.1" ] || { echo "start-order: nothing was recorded on X11" >&2; exit 1; }
functions "$profiles/x11.cg.1" | LC_ALL=C sort >"$profiles/x11.list"
: >"$profiles/kwin.list"
if [ -s "$profiles/kwin.cg.1" ]; then
  functions "$profiles/kwin.cg.1" | LC_ALL=C sort >"$profiles/kwin.list"
else
  echo "start-order: nothing was recorded on KWin; the list holds X11's functions alone" >&2
fi
{
  echo "# Functions of the desktop program that run at start and at rest, X11's first, then those"
  echo "# only the start on Plasma with Wayland runs: the linker puts them first, together."
  echo "# Written by scripts/start-order.sh ($(date -u +%Y-%m-%d)); run it again when the start changes."
  cat "$profiles/x11.list"
  grep -vxF -f "$profiles/x11.list" "$profiles/kwin.list" || true
} >"$output"
echo "start-order: $(grep -vc '^#' "$output") functions in $output" >&2
