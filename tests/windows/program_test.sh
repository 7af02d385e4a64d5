#!/usr/bin/env bash
# The Windows program as a person uses it: its win/ folder copied into a folder with a blank
# and an "é" in its path, vantrel.exe started there under wine on the test's X display.
# 1. Start-up declares DPI awareness before the first window is made (wine's relay trace of the
#    calls).
# 2. The window maps with its title, the logo is drawn (pixels read from a screenshot) and the
#    window carries its icon.
# 3. Each page's first drawing is the same, pixel for pixel, as the page drawn again after
#    both pages were shown (no window of a page not shown yet lies over the one shown).
# 4. A script in a folder with a blank, with an "é" in its name, is dragged from an X program
#    (a tkdnd drag source moved by xdotool) onto the script zone; Compile runs the stand-in
#    python.exe found on PATH, which must get the script's Windows path whole, and the build's
#    dist\<name>.exe brings the signing page to the front.
# 5. A folder and two files dragged onto the data list go to PyInstaller as --add-data.
# 6. Signing through the button in both modes.
# 7. A script in a folder of more than 300 characters (longer than Windows lets a program work
#    in) is built there, its executable handed to the signing page and signed by its own path.
# 8. The window closed through the window manager while signtool runs with the temporary
#    .pfx, and again while a build runs: the program ends promptly, no .pfx is left.
#   program_test.sh WIN_FOLDER WINE WINESERVER FAKE_PYTHON_EXE FAKE_SIGNTOOL_EXE SOURCE_DIR
#                   WM_CLOSE SHOTS
#   (WINEPREFIX and DISPLAY from the caller; screenshots of failures go to the folder SHOTS)
set -euo pipefail
win=$1 wine=$2 wineserver=$3 fake_python=$4 fake_signtool=$5 source_dir=$6 wm_close=$7 shots=$8
mkdir -p "$shots"
source "$source_dir/tests/windows/window_checks.sh"
begin_program_test "$wine" "$wineserver"
app="$tmp/Vantrel é test/win"
mkdir -p "$(dirname "$app")"
cp -r "$win" "$app"

# The stand-in PyInstaller, first on the program's PATH.
mkdir -p "$tmp/bin"
cp "$fake_python" "$tmp/bin/python.exe"
# The stand-in signtool where the SDK puts it; what it saw goes to $tmp/signed.
kit="$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits/10/bin/10.0.22621.0"
rm -rf "$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits"
mkdir -p "$kit/x64" "$kit/x86" "$tmp/signed"
cp "$fake_signtool" "$kit/x64/signtool.exe"
cp "$fake_signtool" "$kit/x86/signtool.exe"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$tmp" "$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits"' EXIT
# The stand-ins wait while these files are missing: python.exe after its first line, signtool
# once it has recorded what it got (signgo is there until the test wants signtool to wait).
touch "$tmp/signgo"
# start_program LOG [VAR=value...]: vantrel.exe with the stand-ins' settings; its process is
# $program_pid and its window $window.
start_program() {
  local log=$1
  shift
  env WINEPATH="$(windows_path "$tmp/bin")" FAKE_PYTHON_RECORD="$(windows_path "$tmp/argv")" \
    FAKE_SIGNTOOL_RECORD="$(windows_path "$tmp/signed")" \
    FAKE_PYTHON_HOLD="$(windows_path "$tmp/go")" FAKE_SIGNTOOL_HOLD="$(windows_path "$tmp/signgo")" \
    "$@" "$wine" "$app/vantrel.exe" >"$log" 2>&1 </dev/null &
  program_pid=$!
  wait_for_program_window "$log"
}

# ---- 1. DPI awareness before the first window --------------------------------------------
# wine's relay trace of the DPI calls and of window creation, in the order the program made
# them: a window made before the process is DPI aware keeps the old, stretched context.
relay_functions='shcore.SetProcessDpiAwareness;user32.SetProcessDPIAware;user32.CreateWindowExW;user32.CreateWindowExA'
"$wine" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$relay_functions" /f \
  >/dev/null 2>&1
start_program "$tmp/relay.log" WINEDEBUG=+pid,+relay
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$wine" reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1
# The drags below want a wine server of their own.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
# Lines read "<pid>:<tid>:Call shcore.SetProcessDpiAwareness(...) ret=...". The program's own
# process is the one that loads tk86.dll; wine's helper processes make windows of their own.
pid=$(grep -m1 -F 'L"tk86.dll",reason=PROCESS_ATTACH' "$tmp/relay.log" | cut -d: -f1 || true)
[ -n "$pid" ] || { echo "no process of the relay trace loaded tk86.dll" >&2; exit 1; }
declared_at=$(grep -n -m1 -E "^$pid:[0-9a-f]+:Call (shcore\.SetProcessDpiAwareness|user32\.SetProcessDPIAware)\(" \
              "$tmp/relay.log" | cut -d: -f1 || true)
[ -n "$declared_at" ] || { echo "the program never declared DPI awareness" >&2; exit 1; }
declared=$(sed -n "${declared_at}p" "$tmp/relay.log")
first_window=$(grep -n -m1 -E "^$pid:[0-9a-f]+:Call user32\.CreateWindowEx[AW]\(" "$tmp/relay.log" |
               cut -d: -f1 || true)
if [ -z "$first_window" ] || [ "$first_window" -lt "$declared_at" ]; then
  echo "a window was made before DPI awareness was declared (relay lines ${first_window:-none}" \
       "and $declared_at):" >&2
  grep -E "^$pid:" "$tmp/relay.log" | grep -F ':Call ' | grep -v 'PE DLL' | head -n 20 >&2
  exit 1
fi
echo "DPI awareness declared (${declared#*Call }) before the first window"

# ---- 2. the window, its logo and its icon -------------------------------------------------

start_program "$tmp/out.log"
fail=0
if ! check_started_program "$tmp/out.log"; then
  echo "(screenshot kept as $shots/shot.png)" >&2
  fail=1
fi
# The manifest in effect: the running program's comctl32.dll is Common Controls 6, from the
# side-by-side store (without the manifest Tk gets the system folder's old one).
"$wine" "$(dirname "$fake_python")/manifest_info.exe" --modules vantrel.exe >"$tmp/modules" \
  2>/dev/null </dev/null || true
comctl=$(tr -d '\r' <"$tmp/modules" | grep -i '\\comctl32\.dll$' || true)
if ! grep -qi 'winsxs\\[^\\]*microsoft\.windows\.common-controls_6595b64144ccf1df_6\.0\.' <<<"$comctl"; then
  echo "the running program's comctl32 is not Common Controls 6: '${comctl:-none loaded}'" >&2
  fail=1
else
  echo "the running program uses $comctl"
fi
cp "$tmp/shot.png" "$shots/shot.png"
[ $fail = 0 ] || exit 1

# Places in the window, as drawn at 900x840: the script zone's path label, Compile, the
# signing tab's name.
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
count_colour() { # COLOUR WxH+X+Y: pixels of that colour (within 10%) in the region
  import -window "$window" "$tmp/now.png"
  convert "$tmp/now.png" -crop "$2" -fuzz 10% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
# read_log X Y: the text of the log pane at the window's point X,Y, as a person copies it: a
# click into it, Control-/ (select all), Control-c, then the clipboard read by an X program
# (wine hands the Windows clipboard to X).
read_log() {
  xdotool mousemove $((wx + $1)) $((wy + $2)) sleep 0.2 click 1 sleep 0.2 key ctrl+slash \
    sleep 0.2 key ctrl+c sleep 0.5
  printf 'puts -nonewline [clipboard get]\nexit\n' >"$tmp/clipboard.tcl"
  wish8.6 "$tmp/clipboard.tcl"
}
# expect_lines TEXT LINE...: each LINE is a whole line of TEXT.
expect_lines() {
  local text=$1 line
  shift
  for line in "$@"; do
    if ! grep -qxF -- "$line" <<<"$text"; then
      echo "the log lacks the line '$line'; it reads:" >&2
      echo "$text" >&2
      exit 1
    fi
  done
}
# drag_onto X Y FILE...: a second X program (tkdnd's drag source) offers the FILEs, and the
# mouse drags them onto the window's point X,Y in small steps, as a hand would.
drag_onto() {
  local out="$tmp/source.$RANDOM" x=$1 y=$2
  shift 2
  wish8.6 "$source_dir/tests/fixtures/drag_source.tcl" "$@" >"$out" 2>&1 &
  for _ in $(seq 1 40); do grep -q '^ready' "$out" && break; sleep 0.25; done
  local sx sy
  read -r _ sx sy < <(grep '^ready' "$out")
  local tx=$((wx + x)) ty=$((wy + y))
  local moves=(mousemove $((sx + 40)) $((sy + 40)) sleep 0.2 mousedown 1 sleep 0.2)
  for step in $(seq 1 10); do
    moves+=(mousemove $((sx + 40 + (tx - sx - 40) * step / 10))
            $((sy + 40 + (ty - sy - 40) * step / 10)) sleep 0.1)
  done
  xdotool "${moves[@]}" sleep 0.5 mouseup 1
}

# ---- 3. each page drawn right the first time ----------------------------------------------
# The notebook's tabs at 900x840: the build page's and the signing page's.
build_tab=(82 202) signing_tab=(190 202)
# show_page X Y NAME: clicks the tab at X,Y, moves the mouse off the window (no hover colours),
# waits for the drawing to settle and keeps it as $tmp/page-NAME.png. A click that changes the
# page sends the focus into it (ttk::notebook), where it shows as a focus ring or clears an
# entry's hint; a click on the page's tab once it is shown takes the focus back to the
# notebook, as in every picture.
show_page() {
  xdotool mousemove $((wx + $1)) $((wy + $2)) sleep 0.2 click 1 sleep 0.8 click 1 sleep 0.3 \
    mousemove 1279 0
  wait_for_stable_drawing "$window" "$tmp"
  cp "$tmp/shot.png" "$tmp/page-$3.png"
}
# The build page is shown at start: its first picture is taken before any other page is.
show_page "${build_tab[@]}" build-first
show_page "${signing_tab[@]}" signing-first
show_page "${build_tab[@]}" build-again
show_page "${signing_tab[@]}" signing-again
for page in build signing; do
  differ=$(compare -metric AE "$tmp/page-$page-first.png" "$tmp/page-$page-again.png" null: 2>&1 || true)
  if [ "$differ" != 0 ]; then
    cp "$tmp/page-$page-first.png" "$shots/page-$page-first.png"
    cp "$tmp/page-$page-again.png" "$shots/page-$page-again.png"
    echo "the $page page's first drawing differs from its later one in $differ pixels" \
         "($shots/page-$page-first.png, $shots/page-$page-again.png)" >&2
    exit 1
  fi
done
echo "each page's first drawing is its later drawing, pixel for pixel"
xdotool mousemove $((wx + build_tab[0])) $((wy + build_tab[1])) sleep 0.2 click 1 sleep 0.8 click 1 sleep 0.5

# ---- 4. a real drop, then Compile ---------------------------------------------------------
mkdir -p "$tmp/my scripts"
script="$tmp/my scripts/café.py"
echo "print('hello')" >"$script"
[ "$(count_colour '#ffffff' 440x30+215+352)" -lt 20 ] || { echo "the zone shows a path already" >&2; exit 1; }

drag_onto 440 368 "$script"
landed=0
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 440x30+215+352)" -ge 20 ] && { landed=1; break; }
  sleep 0.25
done
if [ $landed = 0 ]; then
  cp "$tmp/now.png" "$shots/drop.png"
  echo "the dropped script never showed in the zone (screenshot: $shots/drop.png)" >&2
  exit 1
fi
echo "the drop arrived"

# ---- 5. a folder and two files dragged onto the data list ---------------------------------
# The list sits under the script zone (at 900x840: 212..651 x 442..514).
mkdir -p "$tmp/my data/assets é"
echo "data" >"$tmp/my data/assets é/sprite.txt"
echo "notes" >"$tmp/my data/read me.txt"
echo "a,b" >"$tmp/my data/table é.csv"
drag_onto 430 478 "$tmp/my data/assets é" "$tmp/my data/read me.txt" "$tmp/my data/table é.csv"
sleep 1

xdotool mousemove $((wx + 449)) $((wy + 566)) sleep 0.2 click 1
for _ in $(seq 1 80); do [ -s "$tmp/argv" ] && break; sleep 0.25; done
[ -s "$tmp/argv" ] || { echo "Compile never started python.exe" >&2; exit 1; }
# The stand-in waits after its first line: the log shows that line while the build runs.
live=$(read_log 449 720)
expect_lines "$live" "120 INFO: PyInstaller: 6.11.0"
! grep -qxF "SUCCESS: EXE Created" <<<"$live" || { echo "the build ended before it was released" >&2; exit 1; }
touch "$tmp/go"
echo "the first output line is shown while the build runs"
script_arg=$(tr '\0' '\n' <"$tmp/argv" | tail -n 1)
if [ "$script_arg" != "$(windows_path "$script")" ]; then
  echo "python.exe got the script as '$script_arg', not '$(windows_path "$script")'" >&2
  exit 1
fi
echo "python.exe got $script_arg"
# The folder goes in under its own name, the files at the top, in the order dropped, as on
# Linux.
mapfile -t build_args < <(tr '\0' '\n' <"$tmp/argv")
expected_data=(--add-data "$(windows_path "$tmp/my data/assets é");assets é"
               --add-data "$(windows_path "$tmp/my data/read me.txt");."
               --add-data "$(windows_path "$tmp/my data/table é.csv");.")
found_data=()
for i in "${!build_args[@]}"; do
  [ "${build_args[$i]}" = --add-data ] && found_data+=(--add-data "${build_args[$((i + 1))]}")
done
if [ "${found_data[*]}" != "${expected_data[*]}" ]; then
  echo "the dropped data reached PyInstaller as: ${found_data[*]:-nothing}" >&2
  echo "expected: ${expected_data[*]}" >&2
  exit 1
fi
echo "the folder and the two files dropped on the data list were bundled"
# The signing tab's name turns white once its page is selected.
handed=0
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 100x24+130+190)" -ge 15 ] && { handed=1; break; }
  sleep 0.25
done
import -window "$window" "$shots/after.png"
[ $handed = 1 ] || { echo "the signing page did not come to the front" >&2; exit 1; }
echo "dist\\café.exe handed to the signing page"

# The same script again, now with Python only in an install folder: the Vantrel tab, Compile.
rm -f "$tmp/bin/python.exe" "$tmp/argv"
mkdir -p "$WINEPREFIX/drive_c/Python39"
cp "$fake_python" "$WINEPREFIX/drive_c/Python39/python.exe"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$tmp" "$WINEPREFIX/drive_c/Program Files (x86)/Windows Kits" "$WINEPREFIX/drive_c/Python39"' EXIT
xdotool mousemove $((wx + 82)) $((wy + 202)) sleep 0.3 click 1 sleep 0.5
xdotool mousemove $((wx + 449)) $((wy + 566)) sleep 0.2 click 1
for _ in $(seq 1 80); do [ -s "$tmp/argv" ] && break; sleep 0.25; done
python_arg=$(tr '\0' '\n' <"$tmp/argv" 2>/dev/null | head -n 1)
if [ "$python_arg" != 'C:\Python39\python.exe' ]; then
  echo "with no Python on PATH the build ran '$python_arg', not C:\Python39\python.exe" >&2
  exit 1
fi
echo "no Python on PATH: C:\\Python39\\python.exe built it"
# The second build's hand-off brings the signing page back.
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 100x24+130+190)" -ge 15 ] && break
  sleep 0.25
done

# The build page's log: every line the stand-in printed, both builds' outcome.
xdotool mousemove $((wx + 82)) $((wy + 202)) sleep 0.3 click 1 sleep 0.5
build_log=$(read_log 449 720)
expect_lines "$build_log" "--- Ready to Compile ---" "--- Starting Compilation ---" \
  "Running PyInstaller..." "120 INFO: PyInstaller: 6.11.0" \
  "4733 INFO: Building PKG (CArchive) stand-in.pkg" \
  "7263 INFO: Building EXE from EXE-00.toc completed successfully." "SUCCESS: EXE Created" \
  "Check: $(windows_path "$tmp/my scripts")\\dist" "Script dropped: $(windows_path "$script")"
[ "$(grep -cxF 'SUCCESS: EXE Created' <<<"$build_log")" = 2 ] ||
  { echo "two builds, but not two successes:" >&2; echo "$build_log" >&2; exit 1; }
echo "the build log holds every line of both builds"
xdotool mousemove $((wx + 190)) $((wy + 202)) sleep 0.3 click 1 sleep 0.5

# A program dropped onto the signing page's zone replaces the built one.
tool="$tmp/other tools/my tool é.exe"
mkdir -p "$(dirname "$tool")"
printf 'MZ' >"$tool"
drag_onto 409 435 "$tool"
sleep 1

# ---- 6. signing through the button, both modes -------------------------------------------
exe_path=$(windows_path "$tool")
signtool_path='C:\Program Files (x86)\Windows Kits\10\bin\10.0.22621.0\x64\signtool.exe'
recorded() { tr '\0' '\n' <"$tmp/signed/argv"; }
wait_for_signing() {
  for _ in $(seq 1 120); do [ -s "$tmp/signed/argv" ] && return 0; sleep 0.25; done
  import -window "$window" "$shots/signing.png"
  echo "signtool never ran (screenshot: $shots/signing.png)" >&2
  exit 1
}
mkdir -p "$tmp/certs"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=Tester -keyout "$tmp/certs/key.pem" \
  -out "$tmp/certs/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$tmp/certs/key.pem" -in "$tmp/certs/cert.pem" \
  -out "$tmp/certs/my cert.pfx" -passout pass:pa55word 2>/dev/null
cert_path="$(windows_path "$tmp/certs")\\my cert.pfx"
xdotool mousemove $((wx + 440)) $((wy + 487)) sleep 0.2 click 1 sleep 0.3 type --delay 20 "$cert_path"
xdotool mousemove $((wx + 440)) $((wy + 520)) sleep 0.2 click 1 sleep 0.3 type --delay 20 "pa55word"
xdotool mousemove $((wx + 449)) $((wy + 568)) sleep 0.2 click 1
wait_for_signing
expected=$(printf '%s\n' "$signtool_path" sign /fd SHA256 /f "$cert_path" /p pa55word \
  /tr http://timestamp.digicert.com /td SHA256 "$exe_path")
if [ "$(recorded)" != "$expected" ]; then
  echo "signtool got:" >&2; recorded >&2; echo "expected:" >&2; echo "$expected" >&2
  exit 1
fi
echo "certificate mode: signtool got the certificate, its password and the executable"

# Self-signed: the mode list opened and its second entry chosen from the keyboard. The publisher
# is typed in ASCII: xdotool's typing of other letters into wine now and then loses one (the
# certificate tests cover non-ASCII publishers).
rm -f "$tmp/signed/argv" "$tmp/signed/pfx"
xdotool mousemove $((wx + 330)) $((wy + 250)) sleep 0.2 click 1 sleep 0.5 key Down sleep 0.2 key Return
sleep 0.5
xdotool mousemove $((wx + 440)) $((wy + 487)) sleep 0.2 click 1 sleep 0.3 type --delay 20 "Example Tools & Co"
# One row fewer in this mode: the button sits higher.
xdotool mousemove $((wx + 449)) $((wy + 534)) sleep 0.2 click 1
wait_for_signing
sleep 1
import -window "$window" "$shots/signed.png"
mapfile -t args < <(recorded)
if [ "${#args[@]}" != 13 ] || [ "${args[0]}" != "$signtool_path" ] || [ "${args[4]}" != /f ] ||
   [ "${args[6]}" != /p ] || [ "${args[12]}" != "$exe_path" ] || [[ "${args[5]}" != *.pfx ]]; then
  echo "signtool got:" >&2; recorded >&2
  exit 1
fi
subject=$(openssl pkcs12 -in "$tmp/signed/pfx" -passin "pass:${args[7]}" -nokeys 2>/dev/null |
          openssl x509 -noout -subject -nameopt utf8)
case "${subject// = /=}" in
  *"CN=Example Tools & Co"*) ;;
  *) echo "the temporary .pfx did not open with signtool's password as Example Tools & Co: $subject" >&2
     exit 1 ;;
esac
pfx_unix=$("$wine" winepath -u "${args[5]}" 2>/dev/null | tr -d '\r')
for _ in $(seq 1 40); do [ -e "$pfx_unix" ] || break; sleep 0.25; done
[ ! -e "$pfx_unix" ] || { echo "the temporary certificate $pfx_unix was left behind" >&2; exit 1; }
echo "self-signed mode: a certificate for Example Tools & Co, opened with its password, then deleted"

# The signing log: both runs' outcome, and neither password anywhere in it.
signing_log=$(read_log 449 700)
expect_lines "$signing_log" "--- Starting Orvisk [Certificate] ---" "Running signtool..." \
  "SUCCESS: File signed successfully." "--- Starting Orvisk [Self-Signed Certificate] ---" \
  "Generating self-signed certificate for: Example Tools & Co" \
  "Certificate generated. Signing..." "SUCCESS: File self-signed as 'Example Tools & Co'."
for secret in pa55word "${args[7]}"; do
  if grep -qF -- "$secret" <<<"$signing_log"; then
    echo "a password reached the signing log:" >&2; echo "$signing_log" >&2; exit 1
  fi
done
echo "the signing log holds both runs and no password"

# ---- 7. a script in a folder of more than 300 characters ---------------------------------
# Windows works in no folder that long (wine starts the child in C:\windows instead): the
# build runs there by the folder's short name, its dist\ is there, the hand-off reaches the
# signing page, and signtool gets the executable's own long path. Self-signed mode and its
# publisher are still set.
long="$tmp/long"
while [ "${#long}" -le 340 ]; do long="$long/dossier été ${#long}"; done
mkdir -p "$long"
long_script="$long/long été.py"
echo "print('hello')" >"$long_script"
rm -f "$tmp/argv" "$tmp/signed/argv" "$tmp/signed/pfx"
xdotool mousemove $((wx + build_tab[0])) $((wy + build_tab[1])) sleep 0.3 click 1 sleep 0.5
drag_onto 440 368 "$long_script"
sleep 1
xdotool mousemove $((wx + 449)) $((wy + 566)) sleep 0.2 click 1
for _ in $(seq 1 80); do [ -s "$tmp/argv" ] && break; sleep 0.25; done
[ -s "$tmp/argv" ] || { echo "Compile never started python.exe in the long folder" >&2; exit 1; }
long_arg=$(tr '\0' '\n' <"$tmp/argv" | tail -n 1)
if [ "$long_arg" != "$(windows_path "$long_script")" ]; then
  echo "python.exe got the script as '$long_arg', not '$(windows_path "$long_script")'" >&2
  exit 1
fi
for _ in $(seq 1 40); do [ -e "$long/dist/long été.exe" ] && break; sleep 0.25; done
if [ ! -e "$long/dist/long été.exe" ]; then
  echo "no dist\long été.exe in the long folder" >&2
  ls -d "$WINEPREFIX/drive_c/windows/dist" >&2 2>/dev/null && echo "(the build ran in C:\windows)" >&2
  exit 1
fi
handed=0
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 100x24+130+190)" -ge 15 ] && { handed=1; break; }
  sleep 0.25
done
[ $handed = 1 ] || { echo "the long folder's executable was not handed to the signing page" >&2; exit 1; }
echo "the script in a folder of ${#long} characters was built there and handed on"
xdotool mousemove $((wx + 449)) $((wy + 534)) sleep 0.2 click 1
wait_for_signing
mapfile -t args < <(recorded)
if [ "${args[12]:-}" != "$(windows_path "$long/dist/long été.exe")" ]; then
  echo "signtool got:" >&2; recorded >&2
  echo "expected the executable $(windows_path "$long/dist/long été.exe")" >&2
  exit 1
fi
echo "signtool got the long folder's executable by its own path"

# ---- 8. the window closed through the window manager while work is under way -------------
# close_now WHAT: closes the window as a window manager does (its close button); the program
# must be gone within 5 s.
close_now() {
  "$wm_close" "$window"
  for _ in $(seq 1 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    import -window root "$shots/close.png" || true
    echo "$1: the program still runs 5 s after its window was closed ($shots/close.png)" >&2
    exit 1
  fi
  echo "$1: the window closed through the window manager, the program ended"
}
# Self-signed mode, its publisher and the executable are still set: Orvisk once more, and
# signtool now waits with the temporary certificate on disk.
rm -f "$tmp/signgo" "$tmp/signed/argv" "$tmp/signed/pfx"
xdotool mousemove $((wx + 449)) $((wy + 534)) sleep 0.2 click 1
wait_for_signing
mapfile -t args < <(recorded)
pfx_unix=$("$wine" winepath -u "${args[5]}" 2>/dev/null | tr -d '\r')
[ -e "$pfx_unix" ] || { echo "no temporary certificate at $pfx_unix while signtool runs" >&2; exit 1; }
close_now "during a self-signed run"
touch "$tmp/signgo"
[ ! -e "$pfx_unix" ] || { echo "the temporary certificate $pfx_unix was left behind" >&2; exit 1; }
echo "no .pfx left"

# A build held by the stand-in python.exe, on a fresh wine server (a drag needs one).
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
rm -f "$tmp/go" "$tmp/argv"
start_program "$tmp/out2.log"
wait_for_stable_drawing "$window" "$tmp"
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
drag_onto 440 368 "$script"
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 440x30+215+352)" -ge 20 ] && break
  sleep 0.25
done
xdotool mousemove $((wx + 449)) $((wy + 566)) sleep 0.2 click 1
for _ in $(seq 1 80); do [ -s "$tmp/argv" ] && break; sleep 0.25; done
[ -s "$tmp/argv" ] || { echo "Compile never started python.exe" >&2; exit 1; }
close_now "during a build"
touch "$tmp/go"
