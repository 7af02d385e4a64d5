#!/usr/bin/env bash
# The Windows zip as a person uses it: named for the project's version, unpacked (unzip, as
# any unpacker would) into a folder with a blank and an "é" in its path, its vantrel.exe
# started there under wine on the test's X display. The zip holds win/ whole under one folder;
# the window maps with its title, the logo drawn and its icon.
#   zip_test.sh PACKAGE_DIR WIN_FOLDER VERSION WINE WINESERVER SOURCE_DIR
#   (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
package_dir=$1 win=$2 version=$3 wine=$4 wineserver=$5 source_dir=$6
source "$source_dir/tests/windows/window_checks.sh"
begin_program_test "$wine" "$wineserver"

name="vantrel-$version-win64"
zip="$package_dir/$name.zip"
[ -f "$zip" ] || { echo "no $zip: the zip is not named for version $version" >&2; ls "$package_dir" >&2; exit 1; }

# Everything inside one folder named like the zip: no file beside it, none missing.
if unzip -Z1 "$zip" | grep -v "^$name/"; then
  echo "the zip holds entries outside $name/" >&2
  exit 1
fi
place="$tmp/Downloads é/my tools"
mkdir -p "$place"
unzip -q "$zip" -d "$place"
app="$place/$name"
diff -r "$win" "$app" >&2 || { echo "the unpacked zip differs from win/" >&2; exit 1; }
echo "$name.zip unpacked into $place: the whole of win/"

"$wine" "$app/vantrel.exe" >"$tmp/out.log" 2>&1 </dev/null &
status=0
check_started_program "$tmp/out.log" || status=1
cp "$tmp/shot.png" zip_test-window.png
[ $status = 0 ] || { echo "screenshot: $PWD/zip_test-window.png" >&2; exit 1; }
