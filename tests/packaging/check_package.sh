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

# No library search path with an empty entry (the loader reads it as the current
# directory) or $ORIGIN, in the build tree's program or the packaged one.
for bin in "$build/qt/velmora" "$scratch/root/usr/bin/velmora"; do
  runpath=$(objdump -p "$bin" | awk '$1 == "RUNPATH" || $1 == "RPATH" {print $2}')
  if [[ -n "$runpath" && ( ":$runpath:" == *::* || "$runpath" == *'$ORIGIN'* ) ]]; then
    echo "$bin searches libraries in \"$runpath\""; exit 1
  fi
done

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 libqt6svg6 fonts-liberation; do
  grep -q "$p" <<<"$depends" || { echo "the package does not depend on $p: $depends"; exit 1; }
done
# Every library the program links directly comes from a package it depends on.
bin="$scratch/root/usr/bin/velmora"
for lib in $(objdump -p "$bin" | awk '$1 == "NEEDED" {print $2}'); do
  path=$(ldd "$bin" | awk -v l="$lib" '$1 == l {print $3}')
  real=$(readlink -f "$path")
  # On a merged /usr, dpkg knows a file by either of its two names.
  pkg=$(dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null || dpkg -S "/usr$real" 2>/dev/null) || true
  pkg=${pkg%%:*}
  [[ -n "$pkg" ]] || { echo "no package holds $real"; exit 1; }
  grep -q "$pkg" <<<"$depends" || { echo "velmora links $lib from $pkg, which the package does not depend on"; exit 1; }
done
# The desktop entry's command starts the installed program, which then runs
# until it is stopped (offscreen: the test has no display).
exec_line=$(sed -n 's/^Exec=//p' "$scratch/root/usr/share/applications/$id.desktop")
rc=0
PATH="$scratch/root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen timeout 3 $exec_line >/dev/null 2>&1 || rc=$?
[[ $rc -eq 124 ]] || { echo "the desktop entry's '$exec_line' did not keep running (exit $rc)"; exit 1; }
echo "package ok: $(basename "$deb")"
