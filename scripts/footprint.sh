#!/usr/bin/env bash
# The desktop program's footprint at rest: starts velkintouch on an X display (Xvfb with openbox
# when there is none, see with-desktop.sh) with a HOME of its own, waits until it is up, then
# prints its resident memory and the CPU time it used over a stretch with no finger on the
# trackpad, and how often each of its threads woke up meanwhile.
#
#   scripts/footprint.sh [PROGRAM] [SECONDS]
#
# In the same run it measures a minimal Qt 6 tray program (a tray icon with a two-item menu,
# built by scripts/minimal-tray/build.sh) the same way, as the yardstick, and after the rest
# stretch it opens the settings window (a second launch with --settings), closes it (Alt+F4 to
# the window manager) and reads the resident memory again 35 s later (FOOTPRINT_AFTER_CLOSE), once
# idle pooled threads have ended. Memory is VmRSS (every resident page counted whole); the
# proportional set size (PSS, shared pages divided among their users) is printed beside it.
#
# PROGRAM defaults to build/release/src/app/velkintouch, SECONDS to 60. With FOOTPRINT_TRAY=1 a
# system tray (trayer) runs too, so the status icon is shown. With FOOTPRINT_STRACE=1 the last 10
# seconds go through `strace -f -tt` (its attaching adds a few context switches of its own), and
# every system call made then is printed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/release/src/app/velkintouch}
seconds=${2:-60}
if [ ! -x "$program" ]; then
  echo "footprint: no program at $program (cmake --preset release && cmake --build --preset release --target velkintouch)" >&2
  exit 2
fi
if [ -z "${FOOTPRINT_ON_DISPLAY:-}" ]; then
  FOOTPRINT_ON_DISPLAY=1 exec "$here/with-desktop.sh" "$0" "$program" "$seconds"
fi

home=$(mktemp -d /tmp/velkin-footprint-XXXXXX)
pid=
tray=
baseline=
cleanup() {
  for child in $pid $tray $baseline; do
    kill "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  done
  rm -rf "$home"
}
trap cleanup EXIT

if [ "${FOOTPRINT_TRAY:-}" = 1 ]; then
  trayer --edge top --widthtype request >/dev/null 2>&1 &
  tray=$!
  sleep 1
fi
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/runtime"
chmod 700 "$home/runtime"
# The private HOME and folders; `env` executes the program in its own process, so $! is its id.
in_home=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime")
# Waits until the CPU time of process $1 has stopped moving for a second (at most 30 s).
settled() {
  local previous=-1 now
  for _ in $(seq 30); do
    kill -0 "$1" 2>/dev/null || return 1
    now=$(cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d\n", sum }')
    [ "$now" = "$previous" ] && return 0
    previous=$now
    sleep 1
  done
}
resident() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
# The resident memory's parts: the program's own (heap, stacks) and pages of files (code, fonts).
parts() { awk '/^RssAnon/ { a = $2 } /^RssFile/ { f = $2 } END { printf "anonymous %d kB, files %d kB", a, f }' "/proc/$1/status"; }
# Proportional set size: shared pages counted by the share of them this process has. The ratios
# are taken on VmRSS (resident, every page this process maps counted whole, as `ps` shows it);
# PSS is printed beside it, since on a desktop the Qt libraries' pages are shared with other
# programs.
proportional() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# Resident kB by what is mapped (a library, [heap], or "anonymous"), largest first.
by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "anonymous" : $6) }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) printf "%d\t%s\n", rss[n], n }' "/proc/$1/smaps" | sort -rn
}

# Per mapping, what the second of two by_mapping lists holds more (or less, by 100 kB or more)
# than the first; a mapping only one of them has counts as 0 for the other.
beyond() {
  join -t $'\t' -1 2 -2 2 -a 1 -a 2 -e 0 -o 0,1.1,2.1 \
    <(echo "$1" | sort -t $'\t' -k 2) <(echo "$2" | sort -t $'\t' -k 2) |
    awk -F'\t' '$3 - $2 >= 100 || $3 - $2 <= -100 { printf "  %6d  %s\n", $3 - $2, $1 }' | sort -rn
}

# The yardstick first, alone.
minimal=$("$here/minimal-tray/build.sh" "$home/minimal-tray" | tail -n 1)
"${in_home[@]}" "$minimal" >"$home/minimal.log" 2>&1 &
baseline=$!
sleep 1
settled "$baseline" || { echo "footprint: the minimal tray program ended:" >&2; cat "$home/minimal.log" >&2; exit 1; }
rss_minimal=$(resident "$baseline")
pss_minimal=$(proportional "$baseline")
mappings_minimal=$(by_mapping "$baseline")
kill "$baseline" 2>/dev/null || true
wait "$baseline" 2>/dev/null || true
baseline=

"${in_home[@]}" "$program" >"$home/out.log" 2>&1 &
pid=$!

# CPU time of the whole process: utime + stime from /proc/PID/stat, in clock ticks.
ticks() {
  local stat
  stat=$(cat "/proc/$pid/stat") || return 1
  stat=${stat##*) }  # the fields after the name, which may hold spaces
  set -- $stat
  echo $(( ${12} + ${13} ))
}
# The same to the nanosecond: time on the CPU of every thread, from /proc/PID/task/*/schedstat.
nanoseconds() {
  cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d\n", sum }'
}
# One line per thread: id, name, voluntary and involuntary context switches so far.
switches() {
  local task
  for task in /proc/"$pid"/task/*; do
    awk -v tid="${task##*/}" -v name="$(cat "$task/comm" 2>/dev/null)" '
      /^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
      END { printf "%s\t%s\t%d\n", tid, name, v + n }' "$task/status" 2>/dev/null || true
  done
}
alive() { kill -0 "$pid" 2>/dev/null; }

# Up: it holds its single-instance socket and its CPU time has stopped moving for a second.
for _ in $(seq 200); do
  alive || break
  [ -S "$home/runtime/velkintouch.socket" ] && break
  sleep 0.1
done
previous=-1
for _ in $(seq 30); do
  alive || break
  now=$(nanoseconds)
  [ "$now" = "$previous" ] && break
  previous=$now
  sleep 1
done
if ! alive; then
  echo "footprint: $program ended at start:" >&2
  cat "$home/out.log" >&2
  exit 1
fi

rss=$(resident "$pid")
parts_up=$(parts "$pid")
pss=$(proportional "$pid")
mappings_up=$(by_mapping "$pid")
threads=$(ls "/proc/$pid/task" | wc -l)
tick_hz=$(getconf CLK_TCK)
ticks0=$(ticks)
ns0=$(nanoseconds)
switches0=$(switches)
if [ "${FOOTPRINT_STRACE:-}" = 1 ] && [ "$seconds" -gt 10 ]; then
  sleep $(( seconds - 10 ))
  timeout -s INT 10 strace -f -tt -p "$pid" -o "$home/strace.txt" 2>/dev/null || true
else
  sleep "$seconds"
fi
alive || { echo "footprint: $program ended during the measurement" >&2; exit 1; }
ticks1=$(ticks)
ns1=$(nanoseconds)
switches1=$(switches)
rss_after=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")

# The settings window opened by a second launch, then closed as a user closes it.
"${in_home[@]}" "$program" --settings >>"$home/out.log" 2>&1 || true
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
rss_settings=
rss_closed=
if [ -n "$window" ]; then
  settled "$pid"
  rss_settings=$(resident "$pid")
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$pid" --name . >/dev/null 2>&1 || break
    sleep 0.1
  done
  # Idle pooled threads end after 30 s without work.
  sleep "${FOOTPRINT_AFTER_CLOSE:-35}"
  settled "$pid"
  rss_closed=$(resident "$pid")
  parts_closed=$(parts "$pid")
  pss_closed=$(proportional "$pid")
  mappings_closed=$(by_mapping "$pid")
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "program:        $program"
echo "threads:        $threads"
echo "minimal tray:   $rss_minimal kB (a Qt 6 tray icon with a two-item menu), PSS $pss_minimal kB"
echo "resident (up):  $rss kB ($(ratio "$rss" "$rss_minimal") x the minimal tray), PSS $pss kB ($(ratio "$pss" "$pss_minimal") x)"
echo "                $parts_up"
echo "resident (end): $rss_after kB"
if [ -n "$rss_closed" ]; then
  echo "settings open:  $rss_settings kB"
  echo "settings shut:  $rss_closed kB ($(( rss_closed - rss_minimal )) kB above the minimal tray, $(( rss_closed - rss )) kB above the start), PSS $pss_closed kB"
  echo "                $parts_closed"
  echo "threads now:    $(ls "/proc/$pid/task" | wc -l)"
  echo "what grew between start and after closing (kB, by mapping):"
  beyond "$mappings_up" "$mappings_closed"
else
  echo "settings:       the window did not appear" >&2
fi
echo "CPU over ${seconds} s: $(( (ticks1 - ticks0) * 1000 / tick_hz )) ms (utime+stime, ${tick_hz} ticks/s)," \
  "$(awk -v a="$ns0" -v b="$ns1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }') ms on the CPU (schedstat)"
echo "wake-ups over ${seconds} s, per thread (context switches):"
join -t $'\t' <(echo "$switches0" | sort) <(echo "$switches1" | sort) |
  awk -F'\t' '{ printf "  %-8s %-20s %d\n", $1, $2, $5 - $3 }'
echo "what the program holds beyond the minimal tray after start (kB, by mapping):"
beyond "$mappings_minimal" "$mappings_up"
echo "largest mappings after start (kB):"
echo "$mappings_up" | head -n 15 | awk -F'\t' '{ printf "  %6d  %s\n", $1, $2 }'
if [ -s "$home/strace.txt" ]; then
  echo "system calls over the last 10 s (strace -f -tt):"
  sed 's/^/  /' "$home/strace.txt"
fi
