#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry and the AppStream metainfo, builds the .deb with
# CPack and checks what it installs and what it depends on, that lintian finds
# no error in it, that its manual pages name every option of --help, and that
# the desktop entry's StartupWMClass is the class the program's windows really
# have on X11.
set -euo pipefail
build=$1
packaging=$2
id=org.velmora.Velmora

desktop-file-validate "$packaging/$id.desktop"
appstreamcli validate --no-net "$packaging/$id.metainfo.xml"
# The metainfo shows the README's screenshots, and lists this version's release.
for shot in $(grep -o 'docs/screenshots/[^)]*\.png' "$packaging/../README.md"); do
  grep -q "/screenshots/$(basename "$shot")<" "$packaging/$id.metainfo.xml" ||
    { echo "the metainfo lacks the README's screenshot $shot"; exit 1; }
done
version=$(sed -n 's/^CPACK_PACKAGE_VERSION "\(.*\)"$/\1/p; s/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
grep -q "<release version=\"$version\"" "$packaging/$id.metainfo.xml" ||
  { echo "the metainfo lists no release $version"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb=$(ls "$scratch"/out/*.deb)

dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/velmora \
         usr/share/man/man1/velmora.1.gz usr/share/man/it/man1/velmora.1.gz \
         usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.gz \
         usr/share/doc/velmora/replay.md.gz \
         "usr/share/applications/$id.desktop" \
         "usr/share/metainfo/$id.metainfo.xml" \
         "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  [[ -e "$scratch/root/$f" ]] || { echo "missing from the package: $f"; exit 1; }
done
[[ -x "$scratch/root/usr/bin/velmora" ]] || { echo "velmora is not executable"; exit 1; }

# lintian: no error; warnings and the rest are shown.
lintian_out=$(lintian --fail-on error --display-info "$deb") ||
  { echo "lintian finds errors in the package:"; echo "$lintian_out"; exit 1; }
[[ -z "$lintian_out" ]] || echo "$lintian_out"

head -n1 "$scratch/root/usr/share/doc/velmora/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "the copyright file is not in the machine-readable format"; exit 1; }
# Files are read whole before they are searched (under pipefail a reader that
# stops early would kill zcat with SIGPIPE and fail the check at random).
changelog=$(zcat "$scratch/root/usr/share/doc/velmora/changelog.gz")
[[ ${changelog%%$'\n'*} == "velmora ($version)"* ]] ||
  { echo "the changelog does not start with version $version"; exit 1; }

# Each manual page formats without a warning and names every option --help lists.
options=$(env -i "$scratch/root/usr/bin/velmora" --help | grep -oE '^  (-[a-z], )?--[a-z]+' | grep -oE -- '--[a-z]+')
[[ -n "$options" ]] || { echo "velmora --help lists no options"; exit 1; }
for page in usr/share/man/man1/velmora.1.gz usr/share/man/it/man1/velmora.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$scratch/root/$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$page: $warnings"; exit 1; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$scratch/root/$page" 2>/dev/null)
  for option in $options; do
    grep -q -- "$option" <<<"$text" || { echo "$page does not mention $option"; exit 1; }
  done
  # Where the program keeps its data, the status a script error ends with, and
  # where the script language is described (a file the package installs).
  for needed in history.sqlite3 velmora.conf /usr/share/doc/velmora/replay.md.gz; do
    grep -q -- "$needed" <<<"$text" || { echo "$page does not mention $needed"; exit 1; }
  done
  grep -Eq '^ +2 +' <<<"$text" || { echo "$page gives no exit status 2"; exit 1; }
done
grep -qF '`menu WINDOW ACTION`' <<<"$(zcat "$scratch/root/usr/share/doc/velmora/replay.md.gz")" ||
  { echo "the packaged replay.md is not the script language"; exit 1; }
# No library search path with an empty entry (the loader reads it as the current
# directory) or $ORIGIN, in the build tree's program or the packaged one.
for bin in "$build/qt/velmora" "$scratch/root/usr/bin/velmora"; do
  runpath=$(objdump -p "$bin" | awk '$1 == "RUNPATH" || $1 == "RPATH" {print $2}')
  if [[ -n "$runpath" && ( ":$runpath:" == *::* || "$runpath" == *'$ORIGIN'* ) ]]; then
    echo "$bin searches libraries in \"$runpath\""; exit 1
  fi
done

# The program and its modules link only the libraries they use.
while IFS= read -r -d '' object; do
  unused=$(ldd -u "$object" 2>/dev/null | grep -v '^Unused direct dependencies:$' || true)
  [[ -z "$unused" ]] || { echo "${object#"$scratch/root/"} links libraries it does not use:$unused"; exit 1; }
done < <(find "$scratch/root/usr" -type f \( -name '*.so' -o -path '*/bin/*' \) -print0)

depends=$(dpkg-deb -f "$deb" Depends)
grep -q qt6-wayland <<<"$depends, $(dpkg-deb -f "$deb" Recommends)" ||
  { echo "the package neither depends on nor recommends qt6-wayland"; exit 1; }
for p in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 libqt6svg6 fonts-liberation; do
  grep -q "$p" <<<"$depends" || { echo "the package does not depend on $p: $depends"; exit 1; }
done
# Every library the program and its modules link directly comes from a package
# it depends on.
modules=$(find "$scratch/root/usr/lib" -path '*/velmora/modules/*.so')
for want in libvelmora-chart.so; do
  grep -q "/$want\$" <<<"$modules" || { echo "the package lacks the module $want"; exit 1; }
done
for bin in "$scratch/root/usr/bin/velmora" $modules; do
for lib in $(objdump -p "$bin" | awk '$1 == "NEEDED" {print $2}'); do
  path=$(ldd "$bin" | awk -v l="$lib" '$1 == l {print $3}')
  real=$(readlink -f "$path")
  # On a merged /usr, dpkg knows a file by either of its two names.
  pkg=$(dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null || dpkg -S "/usr$real" 2>/dev/null) || true
  pkg=${pkg%%:*}
  [[ -n "$pkg" ]] || { echo "no package holds $real"; exit 1; }
  grep -q "$pkg" <<<"$depends" || { echo "$bin links $lib from $pkg, which the package does not depend on"; exit 1; }
done
done
# The installed program runs a script against its real windows.
events=$(printf 'select Option1\nclick Form1 Command1\n' | env -i HOME="$scratch" XDG_RUNTIME_DIR="$scratch" \
  XDG_DATA_HOME="$scratch/data" QT_QPA_PLATFORM=offscreen timeout 20 "$scratch/root/usr/bin/velmora" --script - 2>&1) ||
  { echo "the installed velmora --script failed: $events"; exit 1; }
grep -q '"event":"show","form":"Form2"' <<<"$events" ||
  { echo "the installed velmora --script did not open Form2: $events"; exit 1; }
# The desktop entry's command starts the installed program, which then runs
# until it is stopped (offscreen: the test has no display).
exec_line=$(sed -n 's/^Exec=//p' "$scratch/root/usr/share/applications/$id.desktop")
rc=0
PATH="$scratch/root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen timeout 3 $exec_line >/dev/null 2>&1 || rc=$?
[[ $rc -eq 124 ]] || { echo "the desktop entry's '$exec_line' did not keep running (exit $rc)"; exit 1; }

# On X11 the desktop entry's StartupWMClass is the class of the real windows
# (the second string of WM_CLASS), under Xvfb.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$scratch/root/usr/share/applications/$id.desktop")
[[ -n "$wm_class" ]] || { echo "the desktop entry has no StartupWMClass"; exit 1; }
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# The program is stopped and waited for before its folder goes, so that
# nothing it still writes there, nor a program already gone, makes the clean-up
# (and the test) fail.
trap 'set +e; kill $xvfb 2>/dev/null; if [[ -n "${app:-}" ]]; then kill $app 2>/dev/null; wait $app 2>/dev/null; fi; rm -rf "$scratch"' EXIT
read -r -t 10 display <&3 || { echo "Xvfb did not start"; exit 1; }
exec 3<&-
env -i HOME="$scratch" XDG_RUNTIME_DIR="$scratch" DISPLAY=":$display" PATH="$scratch/root/usr/bin:/usr/bin:/bin" \
  $exec_line >/dev/null 2>&1 &
app=$!
window=$(DISPLAY=":$display" timeout 10 xdotool search --sync --onlyvisible --pid "$app" --name . | head -n1) ||
  { echo "no window of the program appeared on the X display"; exit 1; }
class=$(DISPLAY=":$display" xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
[[ "$class" == "$wm_class" ]] ||
  { echo "the windows' WM_CLASS class is '$class', the desktop entry says StartupWMClass=$wm_class"; exit 1; }
echo "package ok: $(basename "$deb")"
