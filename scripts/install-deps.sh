#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages needed to build, run and test Velmora; does nothing
# for packages already present. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
  qt6-charts-dev libqt6opengl6-dev
  nlohmann-json3-dev libsqlite3-dev libgtest-dev libbenchmark-dev
  # Spreadsheet workbooks (.xlsx): their zip container, deflated by zlib. The
  # workbooks are written by the program's own writer, not libxlsxwriter,
  # which was too slow for a million rows (export/workbook.h says why).
  zlib1g-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool x11-utils openbox libxcb-xtest0-dev
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils libcups2-dev
  python3
  # The 50-digit reference of the cash-flow figures.
  python3-mpmath
  # Qt's Wayland platform plugin, so that Wayland desktops run the program natively.
  qt6-wayland
  # Qt's own dialogs in Italian.
  qt6-translations-l10n
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(clang libclang-rt-14-dev desktop-file-utils appstream valgrind)
  # The packaging test: lintian on the .deb, man for its manual pages, xprop
  # for the windows' WM_CLASS.
  packages+=(lintian man-db x11-utils)
  # The accessibility test: reads the program over AT-SPI as a screen reader
  # does, on a private D-Bus session (dbus-run-session).
  packages+=(python3-pyatspi at-spi2-core dbus)
  # A headless Wayland compositor for the tests on Qt's wayland platform.
  packages+=(weston)
  # The workbooks read back: LibreOffice Calc without its windows, and openpyxl.
  packages+=(libreoffice-calc-nogui python3-openpyxl)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
