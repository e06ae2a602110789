#!/usr/bin/env bash
# The dependency rule: the core (engine, touch formats, recognition, actions, window, overlay,
# updater, settings logic and the application shell) reaches the system only through the
# boundary's headers, src/platform/*.h. So no core file includes a back end (platform/<folder>/),
# the widgets (ui/), or any header outside the C++ standard library and nlohmann-json (toolkit,
# X11, evdev, curl, sodium, archive, POSIX ...). The program's entry, src/app/main.cpp with its
# --play options (playback.cpp), is where the back ends are chosen and is exempt.
#
# Usage: check-includes.sh [source root]   (default: this repository). Prints each breach as
# "file:line: #include ..." and exits 1 when there is one.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

core=(src/gesture src/touch src/recognition src/actions src/window src/overlay src/update
      src/settings src/app)
exempt='^src/app/(main|playback)\.cpp$'

standard='algorithm|any|array|atomic|bit|bitset|cassert|cctype|cerrno|cfloat|charconv|chrono'
standard+='|cinttypes|climits|clocale|cmath|compare|concepts|condition_variable|coroutine'
standard+='|csignal|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|cuchar|cwchar|cwctype'
standard+='|deque|exception|execution|expected|filesystem|format|forward_list|fstream'
standard+='|functional|future|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator'
standard+='|latch|limits|list|locale|map|memory|memory_resource|mutex|new|numbers|numeric'
standard+='|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator|semaphore|set'
standard+='|shared_mutex|source_location|span|sstream|stack|stdexcept|stop_token|streambuf'
standard+='|string|string_view|syncstream|system_error|thread|tuple|type_traits|typeindex'
standard+='|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version'
allowed_angle="^(${standard}|nlohmann/[A-Za-z0-9_./]+)\$"
forbidden_quoted='^(platform/[^/]+/|ui/)'

breaches=0
while IFS= read -r file; do
  [[ "$file" =~ $exempt ]] && continue
  while IFS= read -r found; do
    line="${found%%:*}"
    directive="${found#*:}"
    if [[ "$directive" =~ \#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      [[ "${BASH_REMATCH[1]}" =~ $allowed_angle ]] && continue
    elif [[ "$directive" =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      [[ "${BASH_REMATCH[1]}" =~ $forbidden_quoted ]] || continue
    else
      continue
    fi
    echo "$file:$line: $directive"
    breaches=$((breaches + 1))
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "${core[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) 2>/dev/null |
           sort)

if ((breaches > 0)); then
  echo "include rule: $breaches include(s) in the core reach past src/platform/*.h" >&2
  exit 1
fi
echo "include rule holds"
