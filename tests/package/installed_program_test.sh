#!/usr/bin/env bash
# installed_program_test.sh BUILD_DIR
#
# Makes the .deb of an already built tree, checks its control fields and layout, runs lintian
# and the desktop-entry and AppStream validators over it, then unpacks it into a temporary root
# and starts the unpacked program: its window must map with the logo and the drop illustration
# read from that root's share/vantrel (nothing lies beside the unpacked binary, and the working
# folder is empty), with no library loaded that only a later action needs. Needs an X display with an auth cookie (`xvfb-run -a`), for Tk's `send`.
# Leaves nothing behind.
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-package.XXXXXX")
program_pid=

cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ---- the package -------------------------------------------------------------------------

# cpack keeps its staging tree under -B, so everything it writes goes away with $work.
if ! cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack made no package" >&2
  exit 1
fi
debs=("$work"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Depends Recommends

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vantrel ] || fail "package name is '$(field Package)'"
[ "$(field Section)" = devel ] || fail "section is '$(field Section)'"
[ "$(field Recommends)" = python3 ] || fail "Recommends is '$(field Recommends)'"
# What the binary links (found by dpkg-shlibdeps, so they carry versions) and the Tcl package it
# loads by name. A library renamed by a later Debian (libssl3t64) still starts with its name.
depends=", $(field Depends),"
for package in libc6 libtcl8.6 libtk8.6 libpixman-1-0 libssl3 tkdnd; do
  [[ $depends == *", $package"* ]] || fail "Depends lacks $package: $depends"
done
[[ $depends == *"libtk8.6 ("* ]] || fail "library dependencies carry no versions (no shlibdeps?)"

# ---- validators --------------------------------------------------------------------------

lintian_log=$work/lintian.log
if lintian --allow-root --fail-on error --display-info "$deb" >"$lintian_log" 2>&1; then
  echo "lintian: no errors"
else
  fail "lintian found errors"
fi
sed 's/^/  lintian: /' "$lintian_log"

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
app_id=io.github.vantrel.Vantrel
desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop entry is invalid"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "AppStream metadata is invalid"

# ---- the layout the desktop and man look for ---------------------------------------------

for path in bin/vantrel \
  share/vantrel/vantreltransparent.png share/vantrel/draganddrop.png \
  share/vantrel/appicon.png share/vantrel/appicon.ico \
  share/man/man1/vantrel.1.gz share/doc/vantrel/copyright \
  share/icons/hicolor/48x48/apps/$app_id.png share/icons/hicolor/256x256/apps/$app_id.png; do
  [ -f "$usr/$path" ] || fail "the package has no usr/$path"
done
exec_line=$(grep '^Exec=' "$usr/share/applications/$app_id.desktop")
# A desktop groups the window under the entry whose StartupWMClass is the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$usr/share/applications/$app_id.desktop")
[ -x "$usr/bin/${exec_line#Exec=}" ] || fail "the desktop entry starts '${exec_line#Exec=}', not in usr/bin"
ls "$usr/bin" | grep -qv '^vantrel$' && fail "usr/bin holds more than vantrel: $(ls "$usr/bin")"

# ---- the unpacked program ----------------------------------------------------------------

# From an empty working folder, so images can only come from the unpacked tree.
mkdir "$work/cwd"
(cd "$work/cwd" && exec "$usr/bin/vantrel" </dev/null) &
program_pid=$!
wish8.6 "$here/check_window.tcl" "$program_pid" "$usr/bin/vantrel" "$wm_class" ||
  fail "the unpacked program did not show its window with its images"
kill -0 "$program_pid" 2>/dev/null || fail "the unpacked program ended by itself"
# Only what the window needs is loaded by the time it shows: libcrypto (self-signing) and pixman
# (an image larger than it is shown) come at their first use; the C++ runtime is in the program.
maps=$(cat "/proc/$program_pid/maps" 2>/dev/null || true)
[ -n "$maps" ] || fail "cannot read the program's mappings"
for library in libcrypto libpixman libstdc++; do
  ! grep -q "/$library" <<<"$maps" || fail "the program has $library loaded at start"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "ok"
