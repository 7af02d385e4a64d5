#!/usr/bin/env bash
# The Windows program opens its own files and no one else's. Unpacked as a zip is, into
# <home>\Downloads\vantrel test, with files planted where Tcl, Tk and the program used to look
# around its folder (any user can make those folders: C:\lib beside C:\Tools):
#   Downloads\lib\{x,tcl8.6,tk8.6}\pkgIndex.tcl, Downloads\lib\tcl8\8.5\msgcat-9.0.tm, Tcl's
#   init.tcl and an encoding in Downloads\lib\tcl8.6, Tk's tk.tcl, <home>\library\encoding,
#   pictures in Downloads\Resources and Downloads\share\vantrel, a certificate module in
#   Downloads\lib\vantrel, and TCLLIBPATH, TCL_LIBRARY, TK_LIBRARY and TCL8_5_TM_PATH naming them;
# each planted script leaves a file ran-<name> beside itself when it runs. The program is used
# as a person does, with every file it opens recorded (WINEDEBUG=+file): both pages, the Tab
# key, each file dialog (a script, the icon, data files, the executable, a certificate), a
# build with a stand-in python.exe, both signing modes with a stand-in signtool.exe; then a
# copy missing Tcl's init.tcl shows its start-up failure box. The test fails when
#   - a planted file ran, or anything under <home> outside the program's folder was opened
#     (its own folders on the way excepted);
#   - the program asked for a file of its folder that is not there (a script `source`d, a
#     package's file, an encoding: the download left out something it needs), apart from the
#     probes listed in not_shipped_allowed below;
#   - it did not open what speaks the user's language (msgcat, the registry package, Tk's
#     message catalogue for the locale).
# It prints how many files of each folder were opened: how cmake/windows_script_libraries.cmake's
# list was measured.
#   own_files_test.sh WIN_FOLDER WINE WINESERVER FAKE_PYTHON_EXE FAKE_SIGNTOOL_EXE SOURCE_DIR SHOTS
#   (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
win=$1 wine=$2 wineserver=$3 fake_python=$4 fake_signtool=$5 source_dir=$6 shots=$7
mkdir -p "$shots"
source "$source_dir/tests/windows/window_checks.sh"
begin_program_test "$wine" "$wineserver"
home="$tmp/home"
downloads="$home/Downloads"
app="$downloads/vantrel test"
mkdir -p "$downloads"
cp -r "$win" "$app"

# ---- what is planted around the program ---------------------------------------------------
mark='close [open [file join [file dirname [info script]] ran-[file tail [info script]]] w]'
for folder in x tcl8.6 tk8.6; do
  mkdir -p "$downloads/lib/$folder"
  echo "$mark" >"$downloads/lib/$folder/pkgIndex.tcl"
done
mkdir -p "$downloads/lib/tcl8/8.5" "$downloads/lib/tcl8.6/encoding" "$home/library/encoding" \
         "$downloads/lib/vantrel"
printf '%s\npackage provide msgcat 9.0\n' "$mark" >"$downloads/lib/tcl8/8.5/msgcat-9.0.tm"
echo "$mark" >"$downloads/lib/tcl8.6/init.tcl"
echo "$mark" >"$downloads/lib/tk8.6/tk.tcl"
for encoding in "$downloads/lib/tcl8.6/encoding" "$home/library/encoding"; do
  cp "$win"/lib/tcl8.6/encoding/*.enc "$encoding/"
done
cp "$win/vantrel-certificate.dll" "$downloads/lib/vantrel/"
for folder in Resources share/vantrel; do
  mkdir -p "$downloads/$folder"
  for picture in appicon.png vantreltransparent.png draganddrop.png; do
    convert -size 64x64 xc:red "$downloads/$folder/$picture"
  done
  cp "$win/appicon.ico" "$downloads/$folder/"
done

# ---- the user's own files and the stand-ins -----------------------------------------------
work="$tmp/work"
mkdir -p "$work/bin" "$work/signed" "$work/certs"
echo "print('hello')" >"$work/hello.py"
echo "data" >"$work/data.txt"
cp "$fake_python" "$work/bin/python.exe"
kit="$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits/10/bin/10.0.22621.0"
rm -rf "$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits"
mkdir -p "$kit/x64" "$kit/x86"
cp "$fake_signtool" "$kit/x64/signtool.exe"
cp "$fake_signtool" "$kit/x86/signtool.exe"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$tmp" "$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=Tester -keyout "$work/certs/key.pem" \
  -out "$work/certs/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/certs/key.pem" -in "$work/certs/cert.pem" \
  -out "$work/certs/my.pfx" -passout pass:pa55word 2>/dev/null

# start_traced FOLDER TRACE: vantrel.exe of FOLDER with the stand-ins' settings and the planted
# variables, its opens traced to TRACE. No LANG, LC_ALL or LC_MESSAGES reaches it, as on
# Windows, where msgcat reads the user's language from the registry.
start_traced() {
  env -u LANG -u LC_ALL -u LC_MESSAGES LC_CTYPE=C.UTF-8 \
    WINEPATH="$(windows_path "$work/bin")" FAKE_PYTHON_RECORD="$(windows_path "$work/argv")" \
    FAKE_SIGNTOOL_RECORD="$(windows_path "$work/signed")" \
    TCLLIBPATH="$(windows_path "$downloads/lib")" \
    TCL_LIBRARY="$(windows_path "$downloads/lib/tcl8.6")" \
    TK_LIBRARY="$(windows_path "$downloads/lib/tk8.6")" \
    TCL8_5_TM_PATH="$(windows_path "$downloads/lib/tcl8/8.5")" \
    WINEDEBUG=+pid,+file "$wine" "$1/vantrel.exe" >"$2.out" 2>"$2" </dev/null &
  program_pid=$!
}

# ---- 1. the program used as a person does -------------------------------------------------
# Each part runs in a subshell: when one fails, the files opened so far are still looked at.
flow=0
(
start_traced "$app" "$tmp/trace"
if ! check_started_program "$tmp/trace.out"; then
  cp "$tmp/shot.png" "$shots/own-files-start.png" 2>/dev/null || true
  exit 1
fi
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
click() { xdotool mousemove $((wx + $1)) $((wy + $2)) sleep 0.2 click 1 sleep 0.3; }
# dialog X Y [FILE]: the button at X,Y opens a file dialog; FILE is typed into it and opened,
# or without FILE the dialog is cancelled. Waits for the dialog to come and to go.
dialog() {
  local x=$1 y=$2 file=${3:-} id=
  # The first click after a dialog may only give the window back its focus: once more then.
  for _ in 1 2 3; do
    click "$x" "$y"
    for _ in $(seq 1 20); do
      id=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | head -n 1 || true)
      [ -n "$id" ] && break 2
      sleep 0.25
    done
  done
  if [ -z "$id" ]; then
    import -window root "$shots/own-files-dialog.png"
    echo "no file dialog came from the button at $x,$y ($shots/own-files-dialog.png)" >&2
    exit 1
  fi
  sleep 0.5
  xdotool windowfocus "$id" sleep 0.3
  if [ -n "$file" ]; then
    xdotool type --delay 20 "$(windows_path "$file")"
    xdotool sleep 0.3 key Return
  else
    xdotool key Escape
  fi
  for _ in $(seq 1 40); do
    if ! xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qvx "$window"; then
      sleep 0.5
      return 0
    fi
    sleep 0.25
  done
  echo "the file dialog from $x,$y did not close" >&2
  exit 1
}
wait_for_file() { # FILE WHAT
  for _ in $(seq 1 120); do [ -s "$1" ] && return 0; sleep 0.25; done
  import -window "$window" "$shots/own-files-wait.png"
  echo "$2 never ran ($shots/own-files-wait.png)" >&2
  exit 1
}

# Both pages, and the keyboard's way through the widgets (Tk loads focus.tcl for it).
click 190 202
click 82 202
xdotool key Tab sleep 0.2 key Tab sleep 0.2 key shift+Tab sleep 0.3
# The build page's dialogs: the script, the icon (cancelled), data files.
dialog 747 252 "$work/hello.py"
dialog 713 416
dialog 747 452 "$work/data.txt"
click 449 566
wait_for_file "$work/argv" "Compile's python.exe"
# The build hands its dist\hello.exe to the signing page.
sleep 3
click 190 202
# The signing page's dialogs: the executable (cancelled: the built one stays), a certificate.
dialog 781 316
dialog 713 487 "$work/certs/my.pfx"
click 440 520
xdotool type --delay 20 pa55word
click 449 568
wait_for_file "$work/signed/argv" "signtool (certificate mode)"
rm -f "$work/signed/argv"
# Self-signed: the mode list, a publisher, the button one row higher.
click 330 250
xdotool key Down sleep 0.2 key Return sleep 0.5
click 440 487
xdotool type --delay 20 "Example Tools"
click 449 534
wait_for_file "$work/signed/argv" "signtool (self-signed mode)"
sleep 2
import -window "$window" "$shots/own-files-used.png"
) || flow=1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

# ---- 2. the start-up failure box ----------------------------------------------------------
broken="$downloads/vantrel broken"
(
cp -r "$win" "$broken"
rm "$broken/lib/tcl8.6/init.tcl"
start_traced "$broken" "$tmp/trace-broken"
wait_for_window '^Vantrel cannot start$'
box=$window
if [ -z "$box" ]; then
  echo "a program without Tcl's init.tcl showed no start-up failure box; it said:" >&2
  cat "$tmp/trace-broken.out" >&2
  exit 1
fi
import -window "$box" "$shots/own-files-failure-box.png"
xdotool windowfocus "$box" sleep 0.3 key Return
for _ in $(seq 1 40); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.25; done
) || flow=1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

# ---- what was opened ----------------------------------------------------------------------
# unix_names TRACE FOLDER KIND: the files the program of FOLDER (the process that loaded its
# tcl86.dll) opened (KIND=open) or asked for and did not find (KIND=missing), as Unix paths.
unix_names() {
  local needle pid
  needle=$(windows_path "$2/tcl86.dll" | sed 's/\\/\\\\/g')
  pid=$(grep -F "$needle" "$1" | grep -m1 -F 'trace:file:NtCreateFile' | cut -d: -f1 || true)
  [ -n "$pid" ] || { echo "no process loaded $2/tcl86.dll" >&2; return 1; }
  case $3 in
    open) sed -n -E "s/^$pid:[0-9a-f]+:trace:file:NtCreateFile .* name=L\"([^\"]*)\".*/\\1/p" "$1" ;;
    missing) sed -n -E "s/^$pid:[0-9a-f]+:warn:file:Nt(CreateFile|QueryAttributesFile|QueryFullAttributesFile) L\"(.*)\" not found.*/\\2/p" "$1" ;;
  esac | sed -e 's/\\\\/\\/g' -e 's/^\\??\\//' | sed -n 's/^Z://p' |
    sed -e 's|\\|/|g' -e 's|/$||' | sort -u
}
fail=$flow
ran=$(find "$home" -name 'ran-*' | sed "s|^$home/||")
if [ -n "$ran" ]; then
  echo "planted files ran inside the program:" >&2
  echo "$ran" >&2
  fail=1
fi
for run in trace:"$app" trace-broken:"$broken"; do
  trace="$tmp/${run%%:*}" folder=${run#*:}
  unix_names "$trace" "$folder" open >"$trace.opened" || fail=1
  # Outside: under <home>, neither in the folder nor one of the folders on the way to it. A
  # folder there opened for its list of names reads no file: Tcl's module path, before the
  # program narrows it, makes its default folders' names canonical one folder at a time.
  outside=$(grep -E "^$home(/|$)" "$trace.opened" | grep -vF "$folder/" | grep -vxF -e "$folder" \
            -e "$downloads" -e "$home" || true)
  files=$(while read -r name; do [ -z "$name" ] || [ -d "$name" ] || echo "$name"; done <<<"$outside")
  if [ -n "$files" ]; then
    echo "the program in '${folder#"$home/"}' opened files from outside its folder:" >&2
    echo "$files" >&2
    fail=1
  fi
  listed=$(while read -r name; do [ -z "$name" ] || [ ! -d "$name" ] || echo "${name#"$home/"}"; done <<<"$outside")
  [ -z "$listed" ] || echo "folders outside whose names were listed: $(tr '\n' ' ' <<<"$listed")"
done
# Not shipped: asked for inside the folder, not there. Allowed: the loader looking for system
# DLLs beside the program first; Tk asking for a "utf-16" encoding before Tcl 8.6's "unicode";
# the package search and auto_load looking for pkgIndex.tcl and tclIndex in every auto_path
# folder and the folders below (a missing package shows in the list of needed files below
# instead); msgcat's catalogues of
# the locale's more precise forms (en_us.msg before en.msg); the module path's version folders
# that hold no module.
not_shipped_allowed='^[^/]+\.(dll|drv)$|^lib/tcl8\.6/encoding/utf-16\.enc$|(^|/)(tclIndex|pkgIndex\.tcl)$|^lib/tk8\.6/msgs/[A-Za-z_]+\.msg$|^lib/tcl8/(8\.[0-9]|site-tcl)$'
missing=$(unix_names "$tmp/trace" "$app" missing | grep -F "$app/" | sed "s|^$app/||" |
          grep -vE "$not_shipped_allowed" || true)
if [ -n "$missing" ]; then
  echo "the program asked for files its folder does not hold:" >&2
  echo "$missing" >&2
  fail=1
fi
opened=$(grep -F "$app/" "$tmp/trace.opened" | sed "s|^$app/||" | while read -r name; do
           [ -f "$app/$name" ] && echo "$name"; done || true)
for needed in 'lib/tcl8/8\.5/msgcat-.*\.tm' 'lib/reg1\.3/tclreg13\.dll' 'lib/tk8\.6/msgs/en\.msg'; do
  if ! grep -qxE "$needed" <<<"$opened"; then
    echo "the program never opened $needed: it cannot speak the user's language" >&2
    fail=1
  fi
done
echo "files of its folder the program opened, by folder (of $(find "$app" -type f | wc -l) shipped):"
sed -E 's|/[^/]*$||; t; s|.*|.|' <<<"$opened" | sort | uniq -c
if [ "${OWN_FILES_LIST:-}" ]; then echo "$opened" >"$OWN_FILES_LIST"; fi
if [ $fail != 0 ]; then
  cp "$tmp"/trace* "$shots/"
  echo "(the traces are kept in $shots)" >&2
  exit 1
fi
echo "no planted file ran, nothing outside the program's folder was opened, nothing it asked for was missing"
