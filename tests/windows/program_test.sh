#!/usr/bin/env bash
# The Windows program as a person starts it: its win/ folder copied into a folder with a blank
# and an "é" in its path, vantrel.exe started there under wine on the test's X display. The
# window must map with its title, the logo must be drawn (pixels read from a screenshot) and
# the window must carry its icon.
#   program_test.sh WIN_FOLDER WINE WINESERVER      (WINEPREFIX and DISPLAY from the caller)
set -euo pipefail
win=$1 wine=$2 wineserver=$3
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
exit $fail
