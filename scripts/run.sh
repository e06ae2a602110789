#!/usr/bin/env bash
# Runs the program's main job. With an X11 display, or in a KDE Plasma Wayland session (KWin on
# the session bus), starts the status-bar program itself; without either, replays a few recorded gestures through the Linux
# program (its keys, first-run bindings and a stock desktop's applications) on the simulated
# desktop and prints what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target velkintouch velkintouch-replay 2>&1 | tail -n 3

program=build/release/src/app/velkintouch
kwin_on_bus() {
  [ -n "${WAYLAND_DISPLAY:-}" ] && dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.kde.KWin 2>/dev/null |
    grep -q "boolean true"
}
if [ -x "$program" ] && { kwin_on_bus || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; }; then
  exec "$program" "$@"
fi

echo "No X11 display and no Plasma Wayland session: replaying recorded gestures through the Linux program on the simulated desktop."
for recording in draw_right draw_letter_l window_move_tap; do
  echo
  echo "== tests/golden/$recording.jsonl"
  build/release/tools/velkintouch-replay --desktop linux "tests/golden/$recording.jsonl"
done
