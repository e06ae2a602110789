#!/usr/bin/env bash
# Runs a command with a real X server (Xvfb) and a window manager (openbox) when no display is
# available, and stops both afterwards. With a display already set, runs the command as it is.
# The server picks a free display itself (-displayfd), so two runs side by side never share one,
# and the script fails when its own server or window manager did not come up.
set -uo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
work=$(mktemp -d) || exit 1
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# -fbdir: the screen's memory as a file, with the pointer as the server draws it (an image read
# through X leaves the pointer out), for the tests that check it is hidden.
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -fbdir "$work" 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
number=""
for _ in $(seq 100); do
  if ! kill -0 "$xvfb" 2>/dev/null; then break; fi
  number=$(head -n 1 "$work/display" 2>/dev/null)
  [ -n "$number" ] && break
  sleep 0.1
done
if [ -z "$number" ] || ! DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
  echo "with-desktop: the X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
export VELKIN_XVFB_SCREEN="$work/Xvfb_screen0"
openbox >"$work/openbox.log" 2>&1 &
wm=$!
# openbox owns the WM_S0 selection once it manages the screen.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "with-desktop: the window manager did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
"$@"
