#!/usr/bin/env bash
# Runs a command inside a KDE Plasma Wayland session of its own: a headless KWin
# (`kwin_wayland --virtual`) on a private session bus, a private XDG_RUNTIME_DIR and a private
# home, and stops both afterwards. The command sees WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS,
# XDG_RUNTIME_DIR, HOME and the XDG folders of that session, and no X display.
#
# KWin's binary carries the file capability cap_sys_resource; where this process may not hold it
# (a container's bounding set), the kernel refuses to start it, so a copy without the capability
# is started instead. KWIN_WIDTH and KWIN_HEIGHT set the virtual screen (default 1280x800).
set -uo pipefail
kwin=$(command -v kwin_wayland) || {
  echo "with-kwin: kwin_wayland is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
work=$(mktemp -d) || exit 1
chmod 0700 "$work"
cleanup() {
  [ -n "${kwin_pid:-}" ] && kill "$kwin_pid" 2>/dev/null
  [ -n "${kwin_pid:-}" ] && wait "$kwin_pid" 2>/dev/null
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 0700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET

# The session bus: its own daemon on a socket in the private runtime folder.
dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
  --print-address=3 3>"$work/bus-address" >"$work/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 100); do
  [ -s "$work/bus-address" ] && break
  kill -0 "$bus_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/bus-address" ]; then
  echo "with-kwin: the session bus did not start:" >&2
  cat "$work/bus.log" >&2
  exit 1
fi
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

# Bit 24 of the bounding set is cap_sys_resource; without it the copy (which cp makes without
# the file's capabilities) is the one that can start.
bounding=$(awk '/^CapBnd:/ {print $2}' /proc/self/status)
if (((0x${bounding:-0} >> 24 & 1) == 0)); then
  cp "$kwin" "$work/kwin_wayland"
  kwin="$work/kwin_wayland"
fi

# KWin lets a client use its fake-input protocol (synthetic keys and pointer) only when the
# desktop entry whose Exec is that client's program asks for it, as the program's own package
# entry does; its screenshot D-Bus interface likewise. KWIN_FAKE_INPUT_PROGRAMS (paths separated
# by ':') get such entries here, in the session's own data folder, before KWin reads the
# application database.
if [ -n "${KWIN_FAKE_INPUT_PROGRAMS:-}" ]; then
  mkdir -p "$XDG_DATA_HOME/applications"
  n=0
  IFS=: read -r -a programs <<<"$KWIN_FAKE_INPUT_PROGRAMS"
  for program in "${programs[@]}"; do
    n=$((n + 1))
    printf '%s\n' '[Desktop Entry]' 'Type=Application' "Name=fake input $n" "Exec=$program" \
      'NoDisplay=true' 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' \
      'X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2' \
      >"$XDG_DATA_HOME/applications/velkin-fake-input-$n.desktop"
  done
  kbuildsycoca5 --noincremental >"$work/kbuildsycoca.log" 2>&1 || {
    echo "with-kwin: kbuildsycoca5 failed:" >&2
    cat "$work/kbuildsycoca.log" >&2
    exit 1
  }
fi

socket=wayland-velkin
"$kwin" --virtual --no-lockscreen --no-global-shortcuts --no-kactivities \
  --socket "$socket" --width "${KWIN_WIDTH:-1280}" --height "${KWIN_HEIGHT:-800}" \
  >"$work/kwin.log" 2>&1 &
kwin_pid=$!

has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
has_scripting() {
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep -q loadScript
}
ready=""
for _ in $(seq 300); do
  kill -0 "$kwin_pid" 2>/dev/null || break
  # KWin takes its bus name before it has registered its scripting object.
  if [ -S "$XDG_RUNTIME_DIR/$socket" ] && has_name org.kde.KWin && has_scripting; then
    ready=1
    break
  fi
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "with-kwin: KWin did not start:" >&2
  cat "$work/kwin.log" >&2
  exit 1
fi
export WAYLAND_DISPLAY="$socket"
export VELKIN_KWIN_LOG="$work/kwin.log"
"$@"
status=$?
if [ "$status" -ne 0 ] && [ -n "${VELKIN_KWIN_SHOW_LOG:-}" ]; then cat "$work/kwin.log" >&2; fi
exit "$status"
