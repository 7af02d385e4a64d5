#!/usr/bin/env bash
# The Windows installer as a person (or an administrator's script) uses it, under wine in a
# prefix of its own, on the test's X display.
# 1. A silent per-user install (/S): every file of win/ lands in %LOCALAPPDATA%\Programs\Vantrel
#    with the uninstaller and nothing else; the Start-menu shortcut and the "Apps & features"
#    entry (HKCU) name the program, its version and its icon; the installer's and the
#    program's version resources carry the project's version; the program started through its
#    shortcut maps its window with the logo drawn and its icon.
# 2. The entry's QuietUninstallString removes the folder, the shortcut and the entry, and
#    leaves files the user put elsewhere (beside the folder, in the Start menu) alone.
# 3. /D= with a blank in the folder, and files the user put into that folder: the uninstaller
#    removes everything it installed and keeps the user's files with the folders holding them.
# 4. A per-machine install (/AllUsers): Program Files, HKLM and the common Start menu, and its
#    uninstaller cleans those, not the user's.
#   installer_test.sh SETUP_EXE WIN_FOLDER VERSION WINE WINESERVER HELPERS_DIR SOURCE_DIR
#   (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
setup=$1 win=$2 version=$3 wine=$4 wineserver=$5 helpers=$6 source_dir=$7
source "$source_dir/tests/windows/window_checks.sh"
# The prefix is rebuilt for every run: the test checks what an install adds to it.
begin_program_test "$wine" "$wineserver" fresh

source "$source_dir/tests/windows/installer_checks.sh"
# Runs an entry's QuietUninstallString as Windows does and expects exit code 0.
run_quiet_uninstall() {
  local command=$1 code
  [[ "$command" == \"*\"*" /S _?="* ]] || fail "QuietUninstallString is not a quoted program run silently in place: $command"
  code=$(run_command_line "$command")
  [ "$code" = 0 ] || fail "the quiet uninstall ended with exit code $code"
  # What is left of the folder goes once the uninstaller has ended.
  "$wineserver" -w
}
# The files under a folder, relative to it, sorted.
tree_of() { (cd "$1" && find . -type f | LC_ALL=C sort); }

# ---- the versions -------------------------------------------------------------------------
version_of() { "$wine" "$helpers/version_info.exe" "$(windows_path "$1")" 2>/dev/null; }
quad=$version
while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad=$quad.0; done
for binary in "$setup" "$win/vantrel.exe"; do
  facts=$(version_of "$binary")
  for expected in "fixed=$quad" "ProductName=Vantrel" "ProductVersion=$version" \
                  "FileVersion=$version" "CompanyName=Vantrel developers"; do
    grep -qxF "$expected" <<<"$facts" ||
      fail "$(basename "$binary")'s version resource lacks $expected; it holds:"$'\n'"$facts"
  done
  grep -q '^FileDescription=Vantrel.' <<<"$facts" ||
    fail "$(basename "$binary") has no description: $facts"
done
echo "installer and vantrel.exe carry version $version ($quad)"

# ---- 1. silent per-user install -----------------------------------------------------------
local_app_data=$(win_env LOCALAPPDATA)
app_data=$(win_env APPDATA)
[ -n "$local_app_data" ] && [ -n "$app_data" ] || fail "wine gave no LOCALAPPDATA or APPDATA"
folder="$local_app_data\\Programs\\Vantrel"
folder_unix=$(unix_path "$folder")
programs_unix=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'

# What the user had before: a folder beside ours, a file in the Start menu.
mkdir -p "$(dirname "$folder_unix")/Other tool" "$programs_unix"
echo "mine" >"$(dirname "$folder_unix")/Other tool/notes.txt"
echo "mine" >"$programs_unix/Other tool.txt"

"$wine" "$setup" /S </dev/null
"$wineserver" -w
[ -d "$folder_unix" ] || fail "nothing was installed in $folder"
expected_tree=$( (tree_of "$win"; echo ./uninstall.exe) | LC_ALL=C sort)
if [ "$(tree_of "$folder_unix")" != "$expected_tree" ]; then
  diff <(echo "$expected_tree") <(tree_of "$folder_unix") >&2 || true
  fail "the installed files differ from win/ plus uninstall.exe"
fi
diff -r --exclude=uninstall.exe "$win" "$folder_unix" >/dev/null ||
  fail "an installed file differs from its win/ original"
echo "installed into $folder: win/ and uninstall.exe"

check_value() { # KEY NAME EXPECTED
  local got
  got=$(reg_value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 $2 is '$got', not '$3'"
}
check_value "$key" DisplayName Vantrel
check_value "$key" DisplayVersion "$version"
check_value "$key" Publisher "Vantrel developers"
check_value "$key" DisplayIcon "$folder\\vantrel.exe,0"
check_value "$key" InstallLocation "$folder"
check_value "$key" UninstallString "\"$folder\\uninstall.exe\" /CurrentUser _?=$folder"
check_value "$key" QuietUninstallString "\"$folder\\uninstall.exe\" /CurrentUser /S _?=$folder"
# In KB, as Windows reads it: within a tenth of what the files take.
size_kb=$(( $(reg_value "$key" EstimatedSize) ))
actual_kb=$(find "$folder_unix" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
[ $((size_kb * 10)) -ge $((actual_kb * 9)) ] && [ $((size_kb * 10)) -le $((actual_kb * 11)) ] ||
  fail "EstimatedSize is $size_kb KB; the files take $actual_kb KB"
echo "Apps & features entry: Vantrel $version, icon, uninstall strings, $size_kb KB"

[ -f "$programs_unix/Vantrel.lnk" ] || fail "no Vantrel.lnk in the Start menu ($programs_unix)"
shortcut=$("$wine" "$helpers/shortcut_info.exe" "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Vantrel.lnk" 2>/dev/null) ||
  fail "the shortcut does not read as one"
for expected in "target=$folder\\vantrel.exe" "icon=$folder\\vantrel.exe,0" "arguments="; do
  grep -qxF "$expected" <<<"$shortcut" || fail "the shortcut lacks $expected; it holds:"$'\n'"$shortcut"
done
echo "Start menu: Vantrel.lnk to vantrel.exe, with its icon"

# Started the way the Start menu starts it: the shell opens the shortcut.
"$wine" start "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Vantrel.lnk" \
  >"$tmp/out.log" 2>&1 </dev/null &
status=0
check_started_program "$tmp/out.log" || status=1
# Kept for a person to look at, with the whole screen around it.
cp "$tmp/shot.png" installer_test-window.png
import -window root installer_test-screen.png
echo "screenshots: $PWD/installer_test-window.png, $PWD/installer_test-screen.png"
[ $status = 0 ] || fail "the installed program's window is not as it should be"

# ---- 2. silent uninstall ------------------------------------------------------------------
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
run_quiet_uninstall "$(reg_value "$key" QuietUninstallString)"
[ ! -e "$folder_unix" ] || { find "$folder_unix" >&2; fail "the install folder is still there"; }
[ ! -e "$programs_unix/Vantrel.lnk" ] || fail "the Start-menu shortcut is still there"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
[ "$(cat "$(dirname "$folder_unix")/Other tool/notes.txt")" = mine ] ||
  fail "the uninstaller touched a folder beside its own"
[ "$(cat "$programs_unix/Other tool.txt")" = mine ] ||
  fail "the uninstaller touched another file in the Start menu"
echo "uninstalled: folder, shortcut and entry gone; the user's other files kept"

# ---- 3. /D= and files of the user's inside the folder ---------------------------------------
# /D= takes the rest of the command line, blanks included, unquoted: only a command line
# written out keeps it so (wine would quote an argument with a blank), hence a batch file.
custom='C:\My Tools\Vantrel'
custom_unix=$(unix_path "$custom")
cp "$setup" "$tmp/setup.exe"
printf '"%s" /S /D=%s\r\n' "$(windows_path "$tmp/setup.exe")" "$custom" >"$tmp/install.bat"
"$wine" cmd /c "$(windows_path "$tmp/install.bat")" </dev/null >/dev/null 2>&1
"$wineserver" -w
[ -f "$custom_unix/vantrel.exe" ] || fail "/D=$custom did not install there"
check_value "$key" InstallLocation "$custom"
echo "mine" >"$custom_unix/my settings.txt"
echo "mine" >"$custom_unix/lib/tcl8.6/my package.tcl"
run_quiet_uninstall "$(reg_value "$key" QuietUninstallString)"
left=$(tree_of "$custom_unix" 2>/dev/null || true)
expected_left=$(printf '%s\n' "./lib/tcl8.6/my package.tcl" "./my settings.txt")
[ "$left" = "$expected_left" ] ||
  fail "after uninstalling, $custom should hold only the user's two files; it holds:"$'\n'"$left"
[ "$(find "$custom_unix" -type d | wc -l)" = 3 ] ||
  fail "folders the installer made and the user left empty remain: $(find "$custom_unix" -type d)"
echo "/D=$custom: installed there; the uninstaller kept the user's files and their folders"

# ---- 4. per machine ----------------------------------------------------------------------
program_files=$(win_env ProgramFiles)
program_data=$(win_env ProgramData)
machine_folder="$program_files\\Vantrel"
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
common_programs_unix=$(unix_path "$program_data\\Microsoft\\Windows\\Start Menu\\Programs")
"$wine" "$setup" /S /AllUsers </dev/null
"$wineserver" -w
[ -f "$(unix_path "$machine_folder")/vantrel.exe" ] || fail "/AllUsers did not install into $machine_folder"
[ -f "$common_programs_unix/Vantrel.lnk" ] || fail "/AllUsers made no shortcut in the common Start menu"
check_value "$machine_key" DisplayVersion "$version"
check_value "$machine_key" QuietUninstallString "\"$machine_folder\\uninstall.exe\" /AllUsers /S _?=$machine_folder"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "a per-machine install wrote a per-user entry"
[ ! -e "$programs_unix/Vantrel.lnk" ] || fail "a per-machine install wrote a per-user shortcut"
run_quiet_uninstall "$(reg_value "$machine_key" QuietUninstallString)"
[ ! -e "$(unix_path "$machine_folder")" ] || fail "the per-machine folder is still there"
[ ! -e "$common_programs_unix/Vantrel.lnk" ] || fail "the common shortcut is still there"
"$wine" reg query "$machine_key" >/dev/null 2>&1 && fail "the per-machine entry is still there"
echo "per machine: $machine_folder, HKLM and the common Start menu, all removed again"
