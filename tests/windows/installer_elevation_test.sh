#!/usr/bin/env bash
# Asking for administrator rights, which wine cannot show by itself (it runs every program
# elevated): a copy of packaging/windows/vantrel.nsi in which a run counts as holding the rights
# only when RunElevated started it (its "runas" start gets a marker parameter), built around a
# two-file payload, in a wine prefix of its own.
# 1. /S alone installs for this user, and its uninstall (QuietUninstallString) runs, without
#    any run started elevated. uninstall.exe started without _?= (as Explorer starts it), which
#    NSIS runs as a copy from %TEMP%, hands over to the folder's own and removes everything.
# 2. /S /AllUsers, /D= with a blank outside Program Files: the installer starts itself again
#    elevated with /S and /D= passed on, and ends with that run's exit code, 5.
# 3. /S /AllUsers: the same, exit code 0, installed into Program Files with an HKLM entry.
# 4. The entry's QuietUninstallString, run without the rights: the uninstaller starts itself
#    again elevated, in place, and ends with that run's exit code, 0; nothing is left,
#    uninstall.exe included (the copy that removes it waits for both runs).
#   installer_elevation_test.sh SOURCE_DIR WINE WINESERVER MAKENSIS CONVERT
#   (WINEPREFIX from the caller)
set -euo pipefail
source_dir=$1 wine=$2 wineserver=$3 makensis=$4 convert=$5
source "$source_dir/tests/windows/window_checks.sh"
source "$source_dir/tests/windows/installer_checks.sh"
[[ "$WINEPREFIX" == */wineprefix-* ]] || fail "WINEPREFIX=$WINEPREFIX is not a test prefix"
tmp=$(mktemp -d)
# shellcheck disable=SC2064 # the server's path is fixed now; $tmp is read at exit
trap "'$wineserver' -k 2>/dev/null || true; rm -rf \"\$tmp\"" EXIT
rm -rf "$WINEPREFIX"
prepare_wine_prefix "$wine" "$wineserver"

# ---- the variant --------------------------------------------------------------------------
# replace FILE OLD NEW: fails when OLD is not in FILE, so that a change to the script cannot
# leave this test testing nothing.
replace() {
  python3 - "$@" <<'PY'
import sys
path, old, new = sys.argv[1:]
text = open(path).read()
if old not in text:
    sys.exit(f"{path} no longer holds: {old}")
open(path, "w").write(text.replace(old, new))
PY
}
mkdir -p "$tmp/nsi" "$tmp/payload/lib"
cp "$source_dir"/packaging/windows/*.nsi "$source_dir"/packaging/windows/*.nsh "$tmp/nsi/"
replace "$tmp/nsi/run_level.nsh" 'w "$EXEPATH", w R9,' 'w "$EXEPATH", w "/AsAdministrator $R9",'
replace "$tmp/nsi/run_level.nsh" "System::Call 'shell32::IsUserAnAdmin() i .r0'" \
  "System::Call 'kernel32::GetCommandLineW() w .r1'
  StrCpy \$0 0
  \${WordFind} \"\$1\" \"/AsAdministrator\" \"E+1{\" \$2
  \${IfNot} \${Errors}
    StrCpy \$0 1
  \${EndIf}
  ClearErrors
  FileOpen \$9 \"\$WINDIR\\runs.txt\" a
  FileSeek \$9 0 END
  FileWrite \$9 \"admin=\$0 \$1\$\\r\$\\n\"
  FileClose \$9"
replace "$tmp/nsi/run_level.nsh" '!macro RUN_LEVEL_FUNCTIONS UN' '!include WordFunc.nsh
!macro RUN_LEVEL_FUNCTIONS UN'
echo program >"$tmp/payload/vantrel.exe"
echo library >"$tmp/payload/lib/part.dll"
cat >"$tmp/files.nsh" <<NSH
!macro INSTALL_FILES
  SetOutPath "\$INSTDIR"
  File "$tmp/payload/vantrel.exe"
  SetOutPath "\$INSTDIR\\lib"
  File "$tmp/payload/lib/part.dll"
!macroend
!macro IN_USE_PROBES
  !insertmacro PROBE_IN_USE "\$INSTDIR\\vantrel.exe"
  !insertmacro PROBE_IN_USE "\$INSTDIR\\lib\\part.dll"
!macroend
!macro UNINSTALL_FILES
  !insertmacro REMOVE_FILE "\$INSTDIR\\vantrel.exe"
  !insertmacro REMOVE_FILE "\$INSTDIR\\lib\\part.dll"
  RMDir "\$INSTDIR\\lib"
!macroend
NSH
"$convert" -size 164x314 xc:navy -type TrueColor BMP3:"$tmp/art.bmp"
setup=$tmp/vantrel-0.1-win64-setup.exe
"$makensis" -V2 -NOCD -DVERSION=0.1 -DVERSION_QUAD=0.1.0.0 -DFILES_NSH="$tmp/files.nsh" \
  -DICON="$source_dir/resources/appicon.ico" -DARTWORK="$tmp/art.bmp" -DOUTFILE="$setup" \
  "$tmp/nsi/vantrel.nsi" >"$tmp/makensis.log" 2>&1 ||
  { cat "$tmp/makensis.log" >&2; fail "the variant of vantrel.nsi does not build"; }

runs_file=$(unix_path 'C:\windows')/runs.txt
# The runs since the last call: "admin=0|1 <command line>" lines.
runs() { tr -d '\r' <"$runs_file" 2>/dev/null; : >"$runs_file"; }
# Runs a command line as Windows runs an entry's string and checks its exit code and the runs
# it made: run_checked WHAT COMMAND CODE RUNS_WITHOUT_RIGHTS RUNS_WITH_RIGHTS
run_checked() {
  local code made
  code=$(run_command_line "$2")
  "$wineserver" -w
  made=$(runs)
  [ "$code" = "$3" ] || fail "$1 ended with $code, not $3; runs:"$'\n'"$made"
  [ "$(grep -c '^admin=0 ' <<<"$made" || true)" = "$4" ] &&
    [ "$(grep -c '^admin=1 ' <<<"$made" || true)" = "$5" ] ||
    fail "$1: expected $4 run(s) without administrator rights and $5 with them; runs:"$'\n'"$made"
  echo "$made"
}
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'
setup_win=$(windows_path "$setup")
: >"$runs_file"

# ---- 1. for this user ---------------------------------------------------------------------
run_checked "a per-user install" "\"$setup_win\" /S" 0 1 0 >/dev/null
run_checked "a per-user uninstall" "$(reg_value "$user_key" QuietUninstallString)" 0 1 0 >/dev/null
"$wine" reg query "$user_key" >/dev/null 2>&1 && fail "the per-user uninstall left its entry"
echo "per user: installed and uninstalled, no run asked for administrator rights"
run_checked "a per-user install" "\"$setup_win\" /S" 0 1 0 >/dev/null
user_folder=$(reg_value "$user_key" InstallLocation)
run_checked "uninstall.exe started without _?=" "\"$user_folder\\uninstall.exe\" /S" 0 1 0 >/dev/null
[ ! -e "$(unix_path "$user_folder")" ] ||
  { find "$(unix_path "$user_folder")" >&2; fail "uninstall.exe started without _?= left its folder"; }
"$wine" reg query "$user_key" >/dev/null 2>&1 && fail "uninstall.exe started without _?= left its entry"
echo "uninstall.exe started without _?=: its copy in %TEMP% handed over, nothing left"

# ---- 2. and 3. for everyone ----------------------------------------------------------------
made=$(run_checked "/AllUsers /D= outside Program Files" \
  "\"$setup_win\" /S /AllUsers /D=C:\\Some Tools\\Vantrel" 5 1 1)
grep -q '^admin=1 .*/AsAdministrator /AllUsers /S /D=C:\\Some Tools\\Vantrel$' <<<"$made" ||
  fail "the elevated installer was not handed /S and /D=:"$'\n'"$made"
[ ! -e "$(unix_path 'C:\Some Tools')" ] || fail "/AllUsers /D=C:\\Some Tools\\Vantrel wrote there"
echo "for everyone outside Program Files: started again elevated with /S /D=, its exit code 5"
run_checked "an install for everyone" "\"$setup_win\" /S /AllUsers" 0 1 1 >/dev/null
machine_folder=$(reg_value "$machine_key" InstallLocation)
program_files=$("$wine" cmd /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')
[ "$machine_folder" = "$program_files\\Vantrel" ] ||
  fail "the install for everyone went to '$machine_folder', not $program_files\\Vantrel"
[ -f "$(unix_path "$machine_folder")/vantrel.exe" ] || fail "nothing was installed in $machine_folder"
echo "for everyone: started again elevated, exit code 0, $machine_folder"

# ---- 4. its uninstall ---------------------------------------------------------------------
made=$(run_checked "the uninstall for everyone" "$(reg_value "$machine_key" QuietUninstallString)" 0 1 1)
grep -q '^admin=1 .*/AsAdministrator /AllUsers /ElevatedFrom=[0-9]* /S _?=' <<<"$made" ||
  fail "the uninstaller did not start itself again elevated, in place:"$'\n'"$made"
[ ! -e "$(unix_path "$machine_folder")" ] ||
  { find "$(unix_path "$machine_folder")" >&2; fail "the uninstall for everyone left its folder"; }
"$wine" reg query "$machine_key" >/dev/null 2>&1 && fail "the uninstall for everyone left its entry"
echo "uninstall for everyone: started again elevated, exit code 0, nothing left"
