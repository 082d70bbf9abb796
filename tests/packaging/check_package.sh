#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry and the AppStream metainfo, builds the .deb with
# CPack and checks what it installs and what it depends on.
set -euo pipefail
build=$1
packaging=$2
id=org.velmora.Velmora

desktop-file-validate "$packaging/$id.desktop"
appstreamcli validate --no-net "$packaging/$id.metainfo.xml"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb=$(ls "$scratch"/out/*.deb)

dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/velmora \
         "usr/share/applications/$id.desktop" \
         "usr/share/metainfo/$id.metainfo.xml" \
         "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  [[ -e "$scratch/root/$f" ]] || { echo "missing from the package: $f"; exit 1; }
done
[[ -x "$scratch/root/usr/bin/velmora" ]] || { echo "velmora is not executable"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6; do
  grep -q "$p" <<<"$depends" || { echo "the package does not depend on $p: $depends"; exit 1; }
done
# Every Qt library the program loads is one the package depends on.
for lib in $(ldd "$scratch/root/usr/bin/velmora" | grep -o 'libQt6[A-Za-z]*' | sort -u); do
  pkg=$(dpkg -S "$(ldd "$scratch/root/usr/bin/velmora" | awk -v l="$lib" '$1 ~ l {print $3; exit}')" | cut -d: -f1)
  grep -q "$pkg" <<<"$depends" || { echo "velmora loads $lib from $pkg, which the package does not depend on"; exit 1; }
done
echo "package ok: $(basename "$deb")"
