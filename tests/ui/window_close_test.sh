#!/usr/bin/env bash
# The window closed through the window manager (its close button: WM_DELETE_WINDOW) while a
# build runs, on the real program (a stand-in python that waits): the program must be gone
# within 5 s. (Signing is for Windows only: here the program refuses it at once, so there is no
# self-signed run to close in the middle of; tests/windows/program_test.sh closes one.)
#   window_close_test.sh VANTREL WM_CLOSE SOURCE_DIR
# Needs an X display with an auth cookie (`xvfb-run -a`), for Tk's `send`.
set -euo pipefail
program=$1 wm_close=$2 source_dir=$3
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under xvfb-run (make test does)" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-close.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  # The stand-in waits for a file that never comes: release it.
  touch "$tmp/go"
  sleep 0.2
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/bin" "$tmp/record" "$tmp/project"
cp "$source_dir/tests/fixtures/fake_python.sh" "$tmp/bin/python3"
cp "$source_dir/tests/fixtures/fake_python.sh" "$tmp/bin/python"
chmod +x "$tmp/bin/"*
echo "print('hello')" >"$tmp/project/hello.py"

PATH="$tmp/bin:$PATH" FAKE_PYI_RECORD="$tmp/record" FAKE_PYI_HOLD="$tmp/go" \
  "$program" >"$tmp/out.log" 2>&1 </dev/null &
pid=$!
wrapper=$(wish8.6 "$source_dir/tests/ui/window_close_driver.tcl" "$pid" "$tmp/project/hello.py")
for _ in $(seq 1 100); do [ -s "$tmp/record/argv" ] && break; sleep 0.1; done
if [ ! -s "$tmp/record/argv" ]; then
  echo "the build's python never started; the program said:" >&2
  cat "$tmp/out.log" >&2
  exit 1
fi
"$wm_close" "$wrapper"
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program still runs 5 s after its window was closed during a build" >&2
  exit 1
fi
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || { echo "the program ended with status $status" >&2; cat "$tmp/out.log" >&2; exit 1; }
echo "closed through the window manager during a build: the program ended at once, status 0"
