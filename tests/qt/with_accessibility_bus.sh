#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one command in a D-Bus session of its own whose accessibility bus is
# already up, so that Qt's bridge to the screen readers turns on in the
# program it starts (QT_LINUX_ACCESSIBILITY_ALWAYS_ON stands in for a screen
# reader asking for it):
#   tests/qt/with_accessibility_bus.sh COMMAND [ARG...]
# Exits 77 (skipped) when dbus-run-session or dbus-send is not installed.
set -uo pipefail
for tool in dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "with_accessibility_bus: $tool is not installed" >&2; exit 77; }
done
if [[ ${VELMORA_IN_A11Y_SESSION:-} != 1 ]]; then
  VELMORA_IN_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
# Qt looks for the accessibility bus when it starts and does not start it.
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
  echo "with_accessibility_bus: no accessibility bus (at-spi2-core)" >&2
  exit 77
fi
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"
