#!/usr/bin/env bash
# Builds the Debian package from a release build of the programs alone (no tests, no
# benchmarks), checks it as Debian's own checker does (lintian: the control fields, the manual
# page, the copyright file and changelog), installs it the way a user does (apt-get install
# ./file.deb), checks that the program starts and its menu entry, icon, manual page, copyright,
# changelog and touchpad rule are in place, and removes it again, leaving none of its files
# behind. Needs root.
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
fail() {
  echo "package-test: $*" >&2
  exit 1
}

# The long description under the summary: every line starts with one space, a paragraph break is
# " .", and no line is a list's ";" joint.
if dpkg-deb --field "$deb" Description | tail -n +2 | grep -qv '^ [^ ;]'; then
  dpkg-deb --field "$deb" Description >&2
  fail "the Description's continuation lines are not as Debian writes them"
fi
# Errors and warnings fail the test. The contact address is a placeholder until the project has
# a public one.
lintian --fail-on error,warning --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog \
  "$deb"

installed=(
  /usr/bin/velkintouch /usr/bin/velkintouch-replay /usr/bin/velkintouch-recognize
  /usr/bin/velkintouch-sign /usr/lib/velkintouch/velkin_update_linux.so
  /usr/share/applications/velkintouch.desktop
  /usr/share/icons/hicolor/scalable/apps/velkintouch.svg
  /usr/lib/udev/rules.d/70-velkintouch-touchpad.rules
  /usr/share/man/man1/velkintouch.1.gz /usr/share/man/man1/velkintouch-replay.1.gz
  /usr/share/man/man1/velkintouch-recognize.1.gz /usr/share/man/man1/velkintouch-sign.1.gz
  /usr/share/doc/velkintouch/copyright /usr/share/doc/velkintouch/changelog.gz
)

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "./$deb" >/dev/null
trap 'apt-get purge -y -q velkintouch >/dev/null 2>&1 || true' EXIT
for file in "${installed[@]}"; do
  [ -e "$file" ] || fail "$file was not installed"
done
desktop-file-validate /usr/share/applications/velkintouch.desktop
# The changelog's newest entry is the installed version; the copyright file is machine-readable.
logged=$(zcat /usr/share/doc/velkintouch/changelog.gz | dpkg-parsechangelog -l - -S Version)
[ "$logged" = "$(dpkg-query -W -f='${Version}' velkintouch)" ] ||
  fail "the changelog's newest entry is $logged, not the installed version"
head -n 1 /usr/share/doc/velkintouch/copyright | grep -q '^Format: .*copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
# man finds the page by name and reads it without a warning.
man_warnings=$(MANWIDTH=80 man --warnings -E UTF-8 velkintouch 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man velkintouch: $man_warnings"
version=$(velkintouch --version)
echo "installed: $version"
[[ "$version" == velkintouch\ * ]] || fail "unexpected --version output"

apt-get remove -y -q velkintouch >/dev/null
trap - EXIT
for file in "${installed[@]}"; do
  [ ! -e "$file" ] || fail "$file is still there after removal"
done
# Its maintainer scripts are all dpkg keeps until the package is purged.
apt-get purge -y -q velkintouch >/dev/null
if dpkg-query -W velkintouch >/dev/null 2>&1; then
  fail "dpkg still knows the package after purging it"
fi
echo "package-test: installed, started and removed cleanly"
