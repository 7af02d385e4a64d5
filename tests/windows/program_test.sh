#!/usr/bin/env bash
# The Windows program as a person uses it: its win/ folder copied into a folder with a blank
# and an "é" in its path, vantrel.exe started there under wine on the test's X display.
# 1. The window maps with its title, the logo is drawn (pixels read from a screenshot) and the
#    window carries its icon.
# 2. A script in a folder with a blank, with an "é" in its name, is dragged from an X program
#    (a tkdnd drag source moved by xdotool) onto the script zone; Compile runs the stand-in
#    python.exe found on PATH, which must get the script's Windows path whole, and the build's
#    dist\<name>.exe brings the signing page to the front.
#   program_test.sh WIN_FOLDER WINE WINESERVER FAKE_PYTHON_EXE SOURCE_DIR
#   (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
win=$1 wine=$2 wineserver=$3 fake_python=$4 source_dir=$5
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run (make test does)" >&2; exit 1; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >/dev/null 2>&1 </dev/null
  "$wineserver" -w
fi
tmp=$(mktemp -d)
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
app="$tmp/Vantrel é test/win"
mkdir -p "$(dirname "$app")"
cp -r "$win" "$app"

# The stand-in PyInstaller, first on the program's PATH.
mkdir -p "$tmp/bin"
cp "$fake_python" "$tmp/bin/python.exe"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
WINEPATH=$(windows_path "$tmp/bin") FAKE_PYTHON_RECORD=$(windows_path "$tmp/argv") \
  "$wine" "$app/vantrel.exe" >"$tmp/out.log" 2>&1 </dev/null &
title="Vantrel Universal Compiler"
window=
for _ in $(seq 1 240); do
  window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "no window titled '$title' mapped within 120 s; the program said:" >&2
  cat "$tmp/out.log" >&2
  exit 1
fi
echo "window $window mapped: $(xdotool getwindowname "$window")"

# wine draws the window in several passes: wait until two screenshots half a second apart agree.
: >"$tmp/previous.png"
for _ in $(seq 1 60); do
  import -window "$window" "$tmp/shot.png"
  if [ -s "$tmp/previous.png" ] &&
     [ "$(compare -metric AE "$tmp/shot.png" "$tmp/previous.png" null: 2>&1 || true)" = 0 ]; then
    break
  fi
  cp "$tmp/shot.png" "$tmp/previous.png"
  sleep 0.5
done

fail=0
for _ in $(seq 1 40); do
  import -window "$window" "$tmp/shot.png"
  read -r width height < <(identify -format '%w %h\n' "$tmp/shot.png")
  # The logo's teal hexagon sits left of the centre line, 60 to 150 px from the top.
  teal=$(convert "$tmp/shot.png" -crop "$((width / 2))x90+0+60" -fuzz 12% -fill black \
           +opaque '#39C49F' -fill white -opaque '#39C49F' -format '%[fx:mean*w*h]' info:)
  [ "${teal%.*}" -gt 2000 ] && break
  sleep 0.5
done
echo "window ${width}x${height}, logo teal pixels: $teal"
if [ "${teal%.*}" -le 2000 ]; then
  echo "the logo is not drawn (screenshot kept as $PWD/program_test-shot.png)" >&2
  cp "$tmp/shot.png" program_test-shot.png
  fail=1
fi
# wine hands the window's icon (wm iconbitmap with appicon.ico) to X as _NET_WM_ICON.
if xprop -id "$window" _NET_WM_ICON | grep -q 'not found'; then
  echo "the window has no icon" >&2
  fail=1
fi
cp "$tmp/shot.png" program_test-shot.png
[ $fail = 0 ] || exit 1

# ---- 2. a real drop, then Compile ---------------------------------------------------------
# Places in the window, as drawn at 900x840: the script zone's path label, Compile, the
# signing tab's name.
read -r wx wy < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
count_colour() { # COLOUR WxH+X+Y: pixels of that colour (within 10%) in the region
  import -window "$window" "$tmp/now.png"
  convert "$tmp/now.png" -crop "$2" -fuzz 10% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
mkdir -p "$tmp/my scripts"
script="$tmp/my scripts/café.py"
echo "print('hello')" >"$script"
[ "$(count_colour '#ffffff' 440x30+215+352)" -lt 20 ] || { echo "the zone shows a path already" >&2; exit 1; }

wish8.6 "$source_dir/tests/fixtures/drag_source.tcl" "$script" >"$tmp/source.out" 2>&1 &
for _ in $(seq 1 40); do grep -q '^ready' "$tmp/source.out" && break; sleep 0.25; done
read -r _ sx sy < <(grep '^ready' "$tmp/source.out")
tx=$((wx + 440)) ty=$((wy + 368))
moves=(mousemove $((sx + 40)) $((sy + 40)) sleep 0.2 mousedown 1 sleep 0.2)
for step in $(seq 1 10); do
  moves+=(mousemove $((sx + 40 + (tx - sx - 40) * step / 10)) $((sy + 40 + (ty - sy - 40) * step / 10)) sleep 0.1)
done
moves+=(sleep 0.5 mouseup 1)
xdotool "${moves[@]}"
landed=0
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 440x30+215+352)" -ge 20 ] && { landed=1; break; }
  sleep 0.25
done
if [ $landed = 0 ]; then
  cp "$tmp/now.png" program_test-drop.png
  echo "the dropped script never showed in the zone (screenshot: $PWD/program_test-drop.png)" >&2
  exit 1
fi
echo "the drop arrived"

xdotool mousemove $((wx + 449)) $((wy + 566)) sleep 0.2 click 1
for _ in $(seq 1 80); do [ -s "$tmp/argv" ] && break; sleep 0.25; done
[ -s "$tmp/argv" ] || { echo "Compile never started python.exe" >&2; exit 1; }
script_arg=$(tr '\0' '\n' <"$tmp/argv" | tail -n 1)
if [ "$script_arg" != "$(windows_path "$script")" ]; then
  echo "python.exe got the script as '$script_arg', not '$(windows_path "$script")'" >&2
  exit 1
fi
echo "python.exe got $script_arg"
# The signing tab's name turns white once its page is selected.
handed=0
for _ in $(seq 1 40); do
  [ "$(count_colour '#ffffff' 100x24+130+190)" -ge 15 ] && { handed=1; break; }
  sleep 0.25
done
import -window "$window" program_test-after.png
[ $handed = 1 ] || { echo "the signing page did not come to the front" >&2; exit 1; }
echo "dist\\café.exe handed to the signing page"
