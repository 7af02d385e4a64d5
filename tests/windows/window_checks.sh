# Sourced by the wine tests that start vantrel.exe on the test's X display (program_test.sh,
# zip_test.sh, installer_test.sh): what "the program started as a person sees it" means, in
# one place. Needs xdotool, xprop and ImageMagick; the caller sets WINEPREFIX and DISPLAY.

VANTREL_TITLE="Vantrel Universal Compiler"

# How every such test begins: a display, the prefix, and a scratch folder $tmp that goes, with
# the test's wine server, when the test ends. With "fresh" the prefix is made anew (a test of
# what an install adds to it), and shortcuts made in it do not become menu entries of the
# machine running the test.
#   begin_program_test WINE WINESERVER [fresh]
begin_program_test() {
  [ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run (make test does)" >&2; exit 1; }
  tmp=$(mktemp -d)
  # shellcheck disable=SC2064 # the server's path is fixed now; $tmp is read at exit
  trap "'$2' -k 2>/dev/null || true; rm -rf \"\$tmp\"" EXIT
  if [ "${3:-}" = fresh ]; then
    [[ "$WINEPREFIX" == */wineprefix-* ]] ||
      { echo "WINEPREFIX=$WINEPREFIX is not a test prefix" >&2; exit 1; }
    rm -rf "$WINEPREFIX"
    export XDG_DATA_HOME="$tmp/xdg"
  fi
  prepare_wine_prefix "$1" "$2"
}

# The started program as a person first sees it: its window mapped (sets $window) and drawn,
# the logo in it and its icon on it. The last screenshot is $tmp/shot.png. Returns 1 (having
# said why) when one of them is missing.
#   check_started_program LOG
check_started_program() {
  wait_for_program_window "$1" || return 1
  wait_for_stable_drawing "$window" "$tmp"
  local status=0
  check_logo_drawn "$window" "$tmp/shot.png" || status=1
  check_window_icon "$window" || status=1
  return $status
}

# A prefix made once; wineboot's own windows come and go before the test's program starts.
#   prepare_wine_prefix WINE WINESERVER
prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$1" wineboot -i >/dev/null 2>&1 </dev/null
    "$2" -w
  fi
}

# Waits up to 120 s for a window whose title matches the pattern TITLE to be mapped and sets
# $window to its id ("" when none came).
#   wait_for_window TITLE
wait_for_window() {
  window=
  for _ in $(seq 1 240); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    sleep 0.5
  done
}

# Waits up to 120 s for the program's window to be mapped and sets $window to its id; on
# failure prints what the program said (LOG) and returns 1.
#   wait_for_program_window LOG
wait_for_program_window() {
  wait_for_window "^$VANTREL_TITLE\$"
  if [ -z "$window" ]; then
    echo "no window titled '$VANTREL_TITLE' mapped within 120 s; the program said:" >&2
    cat "$1" >&2
    return 1
  fi
  echo "window $window mapped: $(xdotool getwindowname "$window")"
}

# wine draws the window in several passes: waits until two screenshots half a second apart
# agree (at most 30 s), using SCRATCH as a folder for them.
#   wait_for_stable_drawing WINDOW SCRATCH
wait_for_stable_drawing() {
  : >"$2/previous.png"
  for _ in $(seq 1 60); do
    import -window "$1" "$2/shot.png"
    if [ -s "$2/previous.png" ] &&
       [ "$(compare -metric AE "$2/shot.png" "$2/previous.png" null: 2>&1 || true)" = 0 ]; then
      return 0
    fi
    cp "$2/shot.png" "$2/previous.png"
    sleep 0.5
  done
}

# The logo's teal hexagon sits left of the centre line, 60 to 150 px from the top: more than
# 2000 of its pixels (within 20 s) mean the images were found and drawn. The last screenshot
# is left in SHOT; returns 1 when the logo is missing.
#   check_logo_drawn WINDOW SHOT
check_logo_drawn() {
  local teal width height
  for _ in $(seq 1 40); do
    import -window "$1" "$2"
    read -r width height < <(identify -format '%w %h\n' "$2")
    teal=$(convert "$2" -crop "$((width / 2))x90+0+60" -fuzz 12% -fill black \
             +opaque '#39C49F' -fill white -opaque '#39C49F' -format '%[fx:mean*w*h]' info:)
    [ "${teal%.*}" -gt 2000 ] && break
    sleep 0.5
  done
  echo "window ${width}x${height}, logo teal pixels: $teal"
  if [ "${teal%.*}" -le 2000 ]; then
    echo "the logo is not drawn" >&2
    return 1
  fi
}

# wine hands the window's icon (wm iconbitmap with appicon.ico) to X as _NET_WM_ICON.
#   check_window_icon WINDOW
check_window_icon() {
  if xprop -id "$1" _NET_WM_ICON | grep -q 'not found'; then
    echo "the window has no icon" >&2
    return 1
  fi
}

# A Unix path as wine's Z: drive shows it.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
