#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and run.
# Both README commands and CI go through this one list.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev llvm-14
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-private-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n
  libx11-dev libxi-dev libxtst-dev libxfixes-dev libxrandr-dev
  libevdev-dev libcurl4-openssl-dev libarchive-dev libsodium-dev
  xvfb openbox x11-apps xterm xdotool x11-utils fonts-nanum trayer
  clang-format clang-tidy lld
  python3 zip unzip time
  xdg-utils desktop-file-utils lintian
  kwin-wayland qt6-wayland dbus libkf5service-bin
  libwayland-dev libwayland-bin plasma-wayland-protocols
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: these packages are missing and need root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
