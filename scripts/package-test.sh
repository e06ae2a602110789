#!/usr/bin/env bash
# Builds the Debian package from a release build of the programs alone (no tests, no
# benchmarks), installs it the way a user does (apt-get install ./file.deb), checks that the
# program starts and its menu entry, icon and touchpad rule are in place, and removes it again,
# leaving none of its files behind. Needs root.
# Usage: scripts/package-test.sh [build folder]   (a folder already built with the desktop, e.g.
# build/debug, is packaged as it is: CI does that to spare a release build of everything)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build="${1:-}"
if [ -z "$build" ]; then
  build=build/package
  cmake --preset package >/dev/null
  cmake --build --preset package 2>&1 | tail -n 2
elif [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package-test: $build is not a configured build folder" >&2
  exit 2
else
  cmake --build "$build" --target velkintouch velkintouch-replay velkintouch-recognize \
    velkintouch-sign velkin_update_linux 2>&1 | tail -n 2
fi
rm -f "$build"/velkintouch_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/velkintouch_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

installed=(
  /usr/bin/velkintouch /usr/bin/velkintouch-replay /usr/bin/velkintouch-recognize
  /usr/bin/velkintouch-sign /usr/lib/velkintouch/velkin_update_linux.so
  /usr/share/applications/velkintouch.desktop
  /usr/share/icons/hicolor/scalable/apps/velkintouch.svg
  /usr/lib/udev/rules.d/70-velkintouch-touchpad.rules
)

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "./$deb" >/dev/null
trap 'apt-get purge -y -q velkintouch >/dev/null 2>&1 || true' EXIT
for file in "${installed[@]}"; do
  [ -e "$file" ] || { echo "package-test: $file was not installed" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/velkintouch.desktop
version=$(velkintouch --version)
echo "installed: $version"
[[ "$version" == velkintouch\ * ]] || { echo "package-test: unexpected --version output" >&2; exit 1; }

apt-get remove -y -q velkintouch >/dev/null
trap - EXIT
for file in "${installed[@]}"; do
  [ ! -e "$file" ] || { echo "package-test: $file is still there after removal" >&2; exit 1; }
done
# Its maintainer scripts are all dpkg keeps until the package is purged.
apt-get purge -y -q velkintouch >/dev/null
if dpkg-query -W velkintouch >/dev/null 2>&1; then
  echo "package-test: dpkg still knows the package after purging it" >&2
  exit 1
fi
echo "package-test: installed, started and removed cleanly"
