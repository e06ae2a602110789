#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang-14 with the address and
# undefined-behaviour sanitizers), replays every kept input once, then fuzzes each target.
# Usage: scripts/fuzz.sh [seconds per target]   (20 by default; 0 only replays)
# New inputs found go to build/fuzz/corpus/<target>; a crash is written to
# build/fuzz/artifacts/<target>/ and belongs, once fixed, in fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi

bash scripts/install-deps.sh
cmake --preset fuzz -DCMAKE_CXX_FLAGS_DEBUG="${VELKIN_DEBUG_INFO:--g}" >/dev/null
cmake --build --preset fuzz 2>&1 | tail -n 5

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -x /usr/bin/llvm-symbolizer-14 ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi

# The real touchpad captures kept in the repository (tests/data/touchpad), each followed by a NUL
# and its separate device description where it needs one, as extra inputs to replay; prints the
# folder they were put in.
real_touchpad_inputs() {
  local root=tests/data/touchpad out=build/fuzz/real/touchpad_recording
  local devices="$root/chromiumos_autotest/client/site_tests/firmware_TouchMTB/tests/device"
  if [ ! -d "$root" ]; then
    echo "fuzz: no touchpad recordings at $root" >&2
    return 1
  fi
  rm -rf "$out"
  mkdir -p "$out"
  local count=0 file stem desc
  while IFS= read -r -d '' file; do
    count=$((count + 1))
    desc=
    case "$file" in
      *.events)  # the .desc with the longest shared name stem
        stem="${file%.events}"
        while true; do
          if [ -f "$stem.desc" ]; then desc="$stem.desc"; break; fi
          [[ "$(basename "$stem")" == *.* ]] || break
          stem="${stem%.*}"
        done ;;
      */one_finger_swipe.evemu.dat) desc="$devices/lumpy.touchpad" ;;
      */pinch_to_zoom.zoom_in.dat | */logs/link/*) desc="$devices/link.touchpad" ;;
    esac
    { cat "$file"; if [ -n "$desc" ]; then printf '\0'; cat "$desc"; fi; } >"$out/$count"
  done < <(find "$root" -type f \( -name '*.events' -o -name '*.event' -o -name '*.log' \
    -o -name '*.dat' \) -print0)
  echo "$out"
}

# One target: replays its kept inputs, then fuzzes it; writes its summary line to $2 and, when it
# failed, the end of its log to standard error.
fuzz_one() {
  local binary="$1" result="$2" name folder
  name="$(basename "$binary" _fuzz)"
  local kept=() inputs=() replayed=()
  for folder in "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    [ -d "$folder" ] && kept+=("$folder")
  done
  replayed=("${kept[@]}")
  if [ "$name" = touchpad_recording ]; then
    local real
    real="$(real_touchpad_inputs)"
    [ -n "$real" ] && replayed+=("$real")
  fi
  if [ "${#replayed[@]}" -gt 0 ]; then
    mapfile -t inputs < <(find "${replayed[@]}" -type f | sort)
  fi

  local log="build/fuzz/logs/$name.log" status=ok executions=0
  mkdir -p "build/fuzz/corpus/$name" "build/fuzz/artifacts/$name" build/fuzz/logs
  # Plain run over the kept inputs: each one once, no mutation.
  if [ "${#inputs[@]}" -gt 0 ] && ! "$binary" "${inputs[@]}" >"$log" 2>&1; then
    status="replay failed"
  fi
  local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1)
  [ -f "fuzz/dictionaries/$name.dict" ] && options+=(-dict="fuzz/dictionaries/$name.dict")
  if [ "$status" = ok ] && [ "$seconds" -gt 0 ]; then
    if ! "$binary" "${options[@]}" \
        -artifact_prefix="build/fuzz/artifacts/$name/" \
        "build/fuzz/corpus/$name" "${kept[@]}" >>"$log" 2>&1; then
      status="crashed"
    fi
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  fi
  if [ "$status" != ok ]; then
    echo "--- $name: $status; the end of $log:" >&2
    tail -n 40 "$log" >&2
  fi
  printf '%s\t%-18s %-13s %3s s %10s executions  %3s inputs replayed\n' "$status" \
    "$name" "$status" "$seconds" "${executions:-0}" "${#inputs[@]}" >"$result"
}

# The targets run side by side, as many at a time as there are cores: each fuzzes on one thread.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
jobs_at_once=$(nproc)
for binary in build/fuzz/fuzz/*_fuzz; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
  fuzz_one "$binary" "$results/$(basename "$binary")" &
done
wait

passed=0
failed=0
summary=()
for binary in build/fuzz/fuzz/*_fuzz; do
  result="$results/$(basename "$binary")"
  if [ ! -s "$result" ]; then  # the target's run itself broke off
    failed=$((failed + 1))
    summary+=("$(basename "$binary" _fuzz): no result")
    continue
  fi
  IFS=$'\t' read -r status line <"$result"
  summary+=("$line")
  if [ "$status" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done

printf '%s\n' "${summary[@]}"
# Not in a test runner's closing form, so CI's count stays the tests' own.
if [ "$failed" -eq 0 ]; then
  echo "fuzz: all $passed targets ok"
else
  echo "fuzz: $failed of $((passed + failed)) targets failed"
fi
[ "$failed" -eq 0 ]
