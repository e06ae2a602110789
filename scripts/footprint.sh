#!/usr/bin/env bash
# The desktop program's footprint at rest: starts velkintouch on an X display (Xvfb with openbox
# when there is none, see with-desktop.sh) with a HOME of its own, waits until it is up, then
# prints its resident memory and the CPU time it used over a stretch with no finger on the
# trackpad, and how often each of its threads woke up meanwhile.
#
#   scripts/footprint.sh [PROGRAM] [SECONDS]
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
cleanup() {
  for child in $pid $tray; do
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
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/runtime \
  "$program" >"$home/out.log" 2>&1 &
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

rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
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

echo "program:        $program"
echo "threads:        $threads"
echo "resident (up):  $rss kB"
echo "resident (end): $rss_after kB"
echo "CPU over ${seconds} s: $(( (ticks1 - ticks0) * 1000 / tick_hz )) ms (utime+stime, ${tick_hz} ticks/s)," \
  "$(awk -v a="$ns0" -v b="$ns1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }') ms on the CPU (schedstat)"
echo "wake-ups over ${seconds} s, per thread (context switches):"
join -t $'\t' <(echo "$switches0" | sort) <(echo "$switches1" | sort) |
  awk -F'\t' '{ printf "  %-8s %-20s %d\n", $1, $2, $5 - $3 }'
if [ -s "$home/strace.txt" ]; then
  echo "system calls over the last 10 s (strace -f -tt):"
  sed 's/^/  /' "$home/strace.txt"
fi
