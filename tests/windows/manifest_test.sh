#!/usr/bin/env bash
# vantrel.exe's application manifest, as Windows reads it (wine's loader here): the resource is
# there, and the activation context made from it says asInvoker, the five supported systems
# (Vista to 10/11), system DPI awareness (dpiAware true, as declare_dpi_awareness asks at
# start-up), long paths, and loads Common Controls 6 from the side-by-side store.
#   manifest_test.sh WINE MANIFEST_INFO_EXE VANTREL_EXE     (WINEPREFIX from the caller)
set -euo pipefail
wine=$1 helper=$2 exe=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Into a file: wine's background processes inherit the output and outlive this script.
"$wine" "$helper" "$(printf 'Z:%s' "$exe" | tr / '\\')" >"$tmp/out" 2>"$tmp/err" </dev/null ||
  { echo "manifest_info failed:" >&2; cat "$tmp/out" "$tmp/err" >&2; exit 1; }
tr -d '\r' <"$tmp/out" >"$tmp/info"
cat "$tmp/info"

fail=0
expect() { # NAME VALUE: the line NAME=VALUE is in the report
  if ! grep -qxF -- "$1=$2" "$tmp/info"; then
    echo "FAIL: expected '$1=$2', got '$(grep -m1 "^$1=" "$tmp/info" || echo nothing)'" >&2
    fail=1
  fi
}
expect run_level 1
expect supported_os "{E2011457-1546-43C5-A5FE-008DEEE3D3F0} {35138B9A-5D96-4FBD-8E2D-A2440225F93A} {4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38} {1F676C76-80E1-4239-95BB-83D0F6D0DA78} {8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}"
expect dpiAware true
expect longPathAware true
if ! grep -qiE '^comctl32=C:\\windows\\winsxs\\[^\\]*microsoft\.windows\.common-controls_6595b64144ccf1df_6\.0\.' "$tmp/info"; then
  echo "FAIL: Common Controls 6 is not what the manifest loads: $(grep '^comctl32=' "$tmp/info" || echo nothing)" >&2
  fail=1
fi
# The text itself names the version of the program it belongs to.
grep -q '<assemblyIdentity type="win32" name="Vantrel.Vantrel" version="[0-9]*\.[0-9]*\.[0-9]*\.[0-9]*"' \
  "$tmp/info" || { echo "FAIL: no assembly identity with a four-part version" >&2; fail=1; }
[ $fail = 0 ] && echo "the manifest is embedded and read as written"
exit $fail
