#!/usr/bin/env bash
# The Windows installer as a person (or an administrator's script) uses it, under wine in a
# prefix of its own, on the test's X display.
# 1. A silent per-user install (/S): every file of win/ lands in %LOCALAPPDATA%\Programs\Vantrel
#    with the uninstaller and nothing else; the Start-menu shortcut and the "Apps & features"
#    entry (HKCU) name the program, its version and its icon; the installer's and the
#    program's version resources carry the project's version; the program started through its
#    shortcut maps its window with the logo drawn and its icon.
#    Both the installer and the uninstaller ask for no more rights than the user's own: their
#    manifests say asInvoker (wine runs every program elevated, so the manifest is what shows).
# 2. The uninstaller works only on its own folder: with the entry's InstallLocation pointing at
#    a decoy folder holding files with our names, the QuietUninstallString as written, and with
#    InstallLocation removed, the UninstallString with " /S" appended, end with exit code 5 and
#    change nothing, in the decoy or in the install.
#    Then the QuietUninstallString removes the folder, the shortcut and the entry, and leaves
#    files the user put elsewhere (beside the folder, in the Start menu) alone.
# 3. /D= with a blank in the folder, and files the user put into that folder: the uninstaller
#    (the UninstallString with " /S" appended) removes everything it installed and keeps the
#    user's files with the folders holding them.
# 4. A per-machine install (/AllUsers): only into Program Files (elsewhere, also by way of "..",
#    exit code 5 and nothing written); Program Files, HKLM and the common Start menu, and its
#    uninstaller cleans those, not the user's.
#   installer_test.sh SETUP_EXE WIN_FOLDER VERSION WINE WINESERVER HELPERS_DIR SOURCE_DIR
#   (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
setup=$1 win=$2 version=$3 wine=$4 wineserver=$5 helpers=$6 source_dir=$7
source "$source_dir/tests/windows/window_checks.sh"
# The prefix is rebuilt for every run: the test checks what an install adds to it.
begin_program_test "$wine" "$wineserver" fresh

source "$source_dir/tests/windows/installer_checks.sh"
# Runs an uninstall command line (an entry's string, maybe with " /S" appended) as Windows does
# and expects exit code 0.
run_uninstall() {
  local command=$1 code
  [[ "$command" == \"*\"*" /S"* ]] || fail "not a quoted program run silently: $command"
  code=$(run_command_line "$command")
  [ "$code" = 0 ] || fail "the silent uninstall ($command) ended with exit code $code"
  # What is left of the folder goes once the uninstaller has ended.
  "$wineserver" -w
}
# The run level a program's manifest asks for: 1 is asInvoker (helpers/manifest_info.cpp).
check_as_invoker() { # EXE
  "$wine" "$helpers/manifest_info.exe" "$(windows_path "$1")" >"$tmp/manifest" 2>&1 </dev/null || true
  grep -qx 'run_level=1' <(tr -d '\r' <"$tmp/manifest") ||
    fail "$(basename "$1") does not run asInvoker: $(tr -d '\r' <"$tmp/manifest" | grep -m1 '^run_level' || cat "$tmp/manifest")"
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
check_as_invoker "$setup"
check_as_invoker "$folder_unix/uninstall.exe"
echo "the installer and uninstall.exe run asInvoker: no elevation for a per-user install"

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

# ---- 2. the uninstaller's own folder, then a silent uninstall ----------------------------
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
# The install as it is, and a decoy folder holding files with its names.
install_state() {
  tree_of "$folder_unix"
  [ -f "$programs_unix/Vantrel.lnk" ] && echo shortcut
  "$wine" reg query "$key" 2>/dev/null | tr -d '\r' | grep REG_ | LC_ALL=C sort
}
installed_state=$(install_state)
decoy='C:\decoy'
decoy_unix=$(unix_path "$decoy")
mkdir -p "$decoy_unix"
(cd "$win" && find . -type d) | (cd "$decoy_unix" && xargs mkdir -p)
(cd "$win" && find . -type f) | while read -r file; do echo decoy >"$decoy_unix/$file"; done
echo decoy >"$decoy_unix/uninstall.exe"
decoy_state() { (cd "$decoy_unix" && find . -type f -exec cat {} + | sort | uniq -c; find . -type f | LC_ALL=C sort); }
decoy_before=$(decoy_state)
# Refused, nothing changed: check_refused WHAT COMMAND
check_refused() {
  local code
  code=$(run_command_line "$2")
  "$wineserver" -w
  [ "$(decoy_state)" = "$decoy_before" ] || fail "$1: the uninstaller changed the decoy folder"
  [ "$(install_state)" = "$installed_state" ] ||
    { diff <(echo "$installed_state") <(install_state) >&2 || true; fail "$1: the uninstaller changed the install"; }
  [ "$code" = 5 ] || fail "$1: the uninstaller ended with $code, not 5"
}
quiet=$(reg_value "$key" QuietUninstallString)
uninstall=$(reg_value "$key" UninstallString)
"$wine" reg add "$key" /v InstallLocation /t REG_SZ /d "$decoy" /f >/dev/null 2>&1
installed_state=$(install_state)
check_refused "InstallLocation naming a decoy" "$quiet"
"$wine" reg delete "$key" /v InstallLocation /f >/dev/null 2>&1
installed_state=$(install_state)
check_refused "no InstallLocation, UninstallString with /S appended" "$uninstall /S"
"$wine" reg add "$key" /v InstallLocation /t REG_SZ /d "$folder" /f >/dev/null 2>&1
echo "InstallLocation naming a decoy, or none: exit 5; the install and all $(find "$decoy_unix" -type f | wc -l) decoy files unchanged"
rm -rf "$decoy_unix"

run_uninstall "$(reg_value "$key" QuietUninstallString)"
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
# As a deployment script runs it: the interactive string with " /S" appended after _?=.
run_uninstall "$(reg_value "$key" UninstallString) /S"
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
# Outside Program Files a folder keeps its parent's permissions: refused before anything is
# written, also when ".." only seems to lead into Program Files.
for outside in 'C:\Vantrel' "$program_files\\..\\Vantrel"; do
  printf '"%s" /S /AllUsers /D=%s\r\nexit /b %%errorlevel%%\r\n' "$(windows_path "$tmp/setup.exe")" "$outside" \
    >"$tmp/install.bat"
  code=0
  "$wine" cmd /c "$(windows_path "$tmp/install.bat")" </dev/null >/dev/null 2>&1 || code=$?
  "$wineserver" -w
  [ "$code" = 5 ] || fail "/AllUsers /D=$outside ended with $code, not 5"
  [ ! -e "$(unix_path 'C:\Vantrel')" ] || fail "/AllUsers /D=$outside wrote C:\\Vantrel"
  "$wine" reg query "$machine_key" >/dev/null 2>&1 && fail "/AllUsers /D=$outside wrote an entry"
done
echo "per machine outside Program Files (C:\\Vantrel, by way of ..): exit 5, nothing written"
"$wine" "$setup" /S /AllUsers </dev/null
"$wineserver" -w
[ -f "$(unix_path "$machine_folder")/vantrel.exe" ] || fail "/AllUsers did not install into $machine_folder"
[ -f "$common_programs_unix/Vantrel.lnk" ] || fail "/AllUsers made no shortcut in the common Start menu"
check_value "$machine_key" DisplayVersion "$version"
check_value "$machine_key" QuietUninstallString "\"$machine_folder\\uninstall.exe\" /AllUsers /S _?=$machine_folder"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "a per-machine install wrote a per-user entry"
[ ! -e "$programs_unix/Vantrel.lnk" ] || fail "a per-machine install wrote a per-user shortcut"
run_uninstall "$(reg_value "$machine_key" QuietUninstallString) /S"
[ ! -e "$(unix_path "$machine_folder")" ] || fail "the per-machine folder is still there"
[ ! -e "$common_programs_unix/Vantrel.lnk" ] || fail "the common shortcut is still there"
"$wine" reg query "$machine_key" >/dev/null 2>&1 && fail "the per-machine entry is still there"
echo "per machine: $machine_folder, HKLM and the common Start menu, all removed again"
