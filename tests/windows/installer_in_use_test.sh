#!/usr/bin/env bash
# The installer and the uninstaller meeting a Vantrel that runs from the install folder, under
# wine in a prefix of its own, on the test's X display.
# 1. Silent uninstall (the entry's QuietUninstallString) while it runs: exit code 3, and every
#    installed file, uninstall.exe, the shortcut and the "Apps & features" entry are still there.
# 2. Silent install over it: exit code 3, no installed file rewritten.
# 3. Interactive uninstall (the entry's UninstallString) with the entry's InstallLocation removed:
#    a box says what the uninstaller found; OK: exit code 5, nothing changed.
#    Interactive uninstall while it runs, driven with xdotool: the
#    uninstaller asks to close Vantrel; Cancel ends it with exit code 3 and nothing removed.
#    Again, the program closed while the question is shown, Retry: the finish page shows the
#    program's own picture and, held open 75 s (longer than any time a helper might wait),
#    the files are gone but uninstall.exe and the entry stay; Finish: everything removed, exit 0.
# 4. An installed file that another program holds open (not one the running check asks about):
#    the silent uninstall removes the rest but ends with exit code 4 and keeps that file,
#    uninstall.exe, the shortcut and the entry; once the file is free, it removes everything.
# 5. With the program closed, a silent install and uninstall: exit code 0 and nothing left.
# 6. The finish page ended otherwise than by Finish: its window closed by force, nothing left;
#    the uninstaller and the copy that removes uninstall.exe both ended on it: the entry stays
#    and uninstalls again, exit code 0, nothing left.
#   installer_in_use_test.sh SETUP_EXE VERSION WINE WINESERVER HELPERS_DIR SOURCE_DIR
#   (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
setup=$1 version=$2 wine=$3 wineserver=$4 helpers=$5 source_dir=$6
source "$source_dir/tests/windows/window_checks.sh"
begin_program_test "$wine" "$wineserver" fresh

source "$source_dir/tests/windows/installer_checks.sh"

local_app_data=$(win_env LOCALAPPDATA)
app_data=$(win_env APPDATA)
folder_unix=$(unix_path "$local_app_data\\Programs\\Vantrel")
shortcut_unix=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs")/Vantrel.lnk
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel'

# What an install leaves: every file with its time and size, the shortcut, the entry's values.
state() {
  (cd "$folder_unix" && find . -type f -printf '%p %s %T@\n' | LC_ALL=C sort)
  [ -f "$shortcut_unix" ] && echo "shortcut"
  "$wine" reg query "$key" 2>/dev/null | tr -d '\r' | grep REG_ | LC_ALL=C sort
}
check_installed_as() { # EXPECTED_STATE WHAT
  local now
  now=$(state)
  [ "$now" = "$1" ] || { diff <(echo "$1") <(echo "$now") >&2 || true; fail "$2"; }
  grep -q '^\./uninstall\.exe ' <<<"$now" && grep -qx shortcut <<<"$now" &&
    grep -q UninstallString <<<"$now" || fail "$2: the install is incomplete"
}
check_all_gone() { # WHAT
  [ ! -e "$folder_unix" ] || { find "$folder_unix" >&2; fail "$1: the install folder is still there"; }
  [ ! -e "$shortcut_unix" ] || fail "$1: the Start-menu shortcut is still there"
  ! "$wine" reg query "$key" >/dev/null 2>&1 || fail "$1: the uninstall entry is still there"
}

# Runs the installer silently and expects the exit code CODE.
silent_install() { # CODE WHAT
  local code=0
  "$wine" "$setup" /S </dev/null || code=$?
  [ "$code" = "$1" ] || fail "$2 ended with $code, not $1"
}

start_program() {
  "$wine" "$folder_unix/vantrel.exe" >"$tmp/program.log" 2>&1 </dev/null &
  wait_for_program_window "$tmp/program.log"
}
# As a person closes it would do as well; ending the process is what matters to the files.
close_program() {
  "$wine" taskkill /F /IM vantrel.exe >/dev/null 2>&1 || true
  for _ in $(seq 1 60); do
    xdotool search --onlyvisible --name "^$VANTREL_TITLE\$" >/dev/null 2>&1 || return 0
    sleep 0.5
  done
  fail "Vantrel did not end"
}

silent_install 0 "the first silent install"
"$wineserver" -w
# A program started after a display-less install may not show its window (design notes).
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
[ -f "$folder_unix/vantrel.exe" ] || fail "nothing was installed in $folder_unix"
# Times no install writes: a file the installer rewrote would show its build's time instead.
find "$folder_unix" -type f -exec touch -d '2001-02-03 04:05:06' {} +
installed=$(state)

# ---- 1. silent uninstall while it runs ----------------------------------------------------
start_program
code=$(run_command_line "$(reg_value "$key" QuietUninstallString)")
[ "$code" = 3 ] || fail "a silent uninstall while Vantrel runs ended with $code, not 3"
check_installed_as "$installed" "a silent uninstall while Vantrel runs changed the install"
echo "silent uninstall while running: exit 3, files, uninstall.exe, shortcut and entry kept"

# ---- 2. silent install over it ------------------------------------------------------------
silent_install 3 "a silent install over a running Vantrel"
check_installed_as "$installed" "a silent install over a running Vantrel changed the install"
echo "silent install over a running copy: exit 3, no file rewritten"

# ---- 3. interactive uninstall -------------------------------------------------------------
title='^Vantrel Uninstall'
# The uninstaller's windows (its page and its message boxes share the title), sorted by height:
# "ID HEIGHT" lines.
uninstaller_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
    echo "$w $(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')"
  done | sort -k2 -n
}
# Waits up to 120 s for a window of the uninstaller taller (page) or lower (message box) than
# 250 px and sets $found to its id.
wait_for() { # page|box
  found=
  for _ in $(seq 1 240); do
    if [ "$1" = page ]; then
      found=$(uninstaller_windows | awk '$2 >= 250 { print $1 }' | tail -n 1)
    else
      found=$(uninstaller_windows | awk '$2 < 250 { print $1 }' | head -n 1)
    fi
    [ -n "$found" ] && return 0
    sleep 0.5
  done
  describe_failure
  fail "no $1 of the uninstaller within 120 s (screen: $PWD/installer_in_use-failure.png)"
}
# What a person would need to see why a wait ran out: the screen, every window with its name,
# and this prefix's wine processes (an empty list: the wine session itself has gone).
describe_failure() {
  local w pid
  import -window root "$tmp/screen.png" 2>/dev/null && cp "$tmp/screen.png" installer_in_use-failure.png
  echo "windows on the display:" >&2
  for w in $(xdotool search --name '.' 2>/dev/null); do
    echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xwininfo -id "$w" 2>/dev/null | grep -o 'Map State: .*')" >&2
  done
  echo "wine processes of $WINEPREFIX:" >&2
  for pid in $(pgrep -f -- '.' || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
  done
}
# A key for WINDOW only: it gets the focus first, and a window that has gone by then (a page
# that closed meanwhile) gets no key, which would otherwise reach whatever has the focus.
press() { # WINDOW KEY
  for _ in $(seq 1 20); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.3
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; then
      xdotool key "$2"
      return 0
    fi
  done
  echo "window $1 never took the focus; $2 not pressed" >&2
}
wait_for_code() { # SECONDS; the code of the uninstaller run in the background
  for _ in $(seq 1 $(($1 * 2))); do
    [ -s "$tmp/code" ] && { cat "$tmp/code"; return 0; }
    sleep 0.5
  done
  describe_failure
  fail "the uninstaller did not end (screen: $PWD/installer_in_use-failure.png)"
}
# The entry's UninstallString run as Windows runs it, in the background; its exit code goes to
# $tmp/code.
run_uninstall_string() {
  : >"$tmp/code"
  (run_command_line "$(reg_value "$key" UninstallString)" >"$tmp/code.new" && mv "$tmp/code.new" "$tmp/code") &
}
# The same, its confirm page's Uninstall pressed.
start_uninstall() {
  run_uninstall_string
  wait_for page
  press "$found" Return # Uninstall
}
# The same while Vantrel runs: sets $box to the question that asks to close it.
interactive_uninstall() {
  start_uninstall
  wait_for box
  box=$found
}
# Waits for the finish page, with the picture at its left (the mark's teal in the 164 px
# strip), and sets $found to it; the last screenshot is installer_in_use-finish.png.
wait_for_finish_page() {
  for _ in $(seq 1 120); do
    wait_for page
    import -window "$found" "$tmp/finish.png"
    teal=$(convert "$tmp/finish.png" -crop 164x314+0+0 -fuzz 12% -fill black +opaque '#39C49F' \
             -fill white -opaque '#39C49F' -format '%[fx:mean*w*h]' info:)
    [ "${teal%.*}" -gt 1500 ] && break
    sleep 0.5
  done
  cp "$tmp/finish.png" installer_in_use-finish.png
  [ "${teal%.*}" -gt 1500 ] ||
    fail "the uninstaller's finish page shows no Vantrel picture ($teal teal pixels; $PWD/installer_in_use-finish.png)"
}

# The entry names no folder: the uninstaller says so before it shows a page.
"$wine" reg delete "$key" /v InstallLocation /f >/dev/null 2>&1
run_uninstall_string
wait_for box
import -window "$found" installer_in_use-not-ours.png
press "$found" Return # OK
code=$(wait_for_code 60)
[ "$code" = 5 ] || fail "the uninstaller of a folder no entry names ended with $code, not 5"
"$wine" reg add "$key" /v InstallLocation /t REG_SZ /d "$local_app_data\\Programs\\Vantrel" /f \
  >/dev/null 2>&1
check_installed_as "$installed" "the uninstaller of a folder no entry names changed the install"
echo "entry without InstallLocation: the uninstaller's box ($PWD/installer_in_use-not-ours.png), exit 5, nothing changed"

interactive_uninstall
import -window "$box" installer_in_use-question.png
press "$box" Escape # Cancel
# Aborted, the page offers only to close it, once the section has ended: pressed until it does.
for _ in $(seq 1 30); do
  page=$(uninstaller_windows | awk '$2 >= 250 { print $1 }' | tail -n 1)
  [ -s "$tmp/code" ] || [ -z "$page" ] && break
  press "$page" Return
  sleep 2
done
code=$(wait_for_code 60)
[ "$code" = 3 ] || fail "cancelling the question ended the uninstaller with $code, not 3"
check_installed_as "$installed" "Cancel on the question changed the install"
echo "interactive uninstall, Cancel on 'close Vantrel': exit 3, nothing removed"

interactive_uninstall
close_program
press "$box" Return # Retry
wait_for_finish_page
echo "finish page: the program's picture ($teal teal pixels), $PWD/installer_in_use-finish.png"
# Finish pressed late: the page held open longer than the minute the removal of uninstall.exe
# once waited for the uninstaller. Meanwhile the files are gone, and uninstall.exe and the
# entry stay: ended now, the uninstaller would leave a way to uninstall again.
sleep 75
[ -z "$(cat "$tmp/code")" ] || fail "the uninstaller ended while its finish page was open"
[ ! -e "$folder_unix/vantrel.exe" ] || fail "the finish page shows, but vantrel.exe is still there"
[ -f "$folder_unix/uninstall.exe" ] && "$wine" reg query "$key" >/dev/null 2>&1 ||
  fail "with the finish page open, uninstall.exe or the entry is gone already"
press "$found" Return # Finish
code=$(wait_for_code 60)
[ "$code" = 0 ] || fail "Retry after closing Vantrel ended the uninstaller with $code, not 0"
"$wineserver" -w
check_all_gone "Retry after closing Vantrel"
echo "interactive uninstall, Retry after closing Vantrel, Finish 75 s late: exit 0, everything removed"

# ---- 4. a file held by another program -----------------------------------------------------
silent_install 0 "a silent install"
held="$folder_unix/vantreltransparent.png"
mkfifo "$tmp/hold"
"$wine" "$helpers/file_holder.exe" "$(windows_path "$held")" <"$tmp/hold" >"$tmp/holder.out" 2>&1 &
exec 9>"$tmp/hold"
for _ in $(seq 1 60); do grep -q held "$tmp/holder.out" && break; sleep 0.5; done
grep -q held "$tmp/holder.out" || fail "file_holder did not open $held: $(cat "$tmp/holder.out")"
code=$(run_command_line "$(reg_value "$key" QuietUninstallString)")
[ "$code" = 4 ] || fail "a silent uninstall with a file held open ended with $code, not 4"
left=$(state)
expected_left=$(printf '%s\n' ./uninstall.exe ./vantreltransparent.png shortcut)
[ "$(grep -v REG_ <<<"$left" | sed 's/ .*//')" = "$expected_left" ] ||
  fail "with a file held open, the uninstaller should leave that file, uninstall.exe and the shortcut; it left:"$'\n'"$left"
grep -q QuietUninstallString <<<"$left" || fail "with a file held open, the uninstaller dropped its entry"
exec 9>&-
wait
echo "a file held open: exit 4, that file, uninstall.exe, shortcut and entry kept"
code=$(run_command_line "$(reg_value "$key" QuietUninstallString)")
[ "$code" = 0 ] || fail "uninstalling again once the file was free ended with $code, not 0"
"$wineserver" -w
check_all_gone "uninstalling again once the file was free"
echo "uninstalled again once the file was free: exit 0, nothing left"

# ---- 5. nothing running ------------------------------------------------------------------
silent_install 0 "a silent install"
code=$(run_command_line "$(reg_value "$key" QuietUninstallString)")
[ "$code" = 0 ] || fail "a silent uninstall with Vantrel closed ended with $code, not 0"
"$wineserver" -w
check_all_gone "a silent uninstall with Vantrel closed"
echo "silent install and uninstall with Vantrel closed: exit 0, nothing left"

# ---- 6. the finish page ended otherwise -----------------------------------------------------
# Its window closed by force (as the task manager's End task would): the uninstaller ends, and
# the copy that waits for it removes the rest.
silent_install 0 "a silent install"
start_uninstall
wait_for_finish_page
xdotool windowkill "$found"
wait_for_code 60 >/dev/null
"$wineserver" -w
check_all_gone "the finish page's window closed by force"
echo "finish page closed by force: nothing left"

# Both the uninstaller and that copy ended while the finish page shows: the entry stays, with
# uninstall.exe, and uninstalls again.
silent_install 0 "a silent install"
start_uninstall
wait_for_finish_page
# The copy first (ended by its Linux process id: it bears the same name), then the uninstaller:
# in the other order the copy would see the uninstaller end and do its work.
for pid in $(pgrep -f -- '/RemoveAfter=' || true); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
    kill -9 "$pid"
done
"$wine" taskkill /F /IM uninstall.exe >/dev/null 2>&1 || true
wait_for_code 60 >/dev/null
"$wineserver" -w
"$wine" reg query "$key" >/dev/null 2>&1 && [ -f "$folder_unix/uninstall.exe" ] ||
  fail "the uninstaller and its copy ended: no entry and uninstall.exe left to uninstall again"
code=$(run_command_line "$(reg_value "$key" QuietUninstallString)")
[ "$code" = 0 ] || fail "uninstalling again after both ended ended with $code, not 0"
"$wineserver" -w
check_all_gone "uninstalling again after both ended"
echo "uninstaller and its copy ended on the finish page: the entry uninstalled again, nothing left"
