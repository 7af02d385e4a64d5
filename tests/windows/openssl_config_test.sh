#!/usr/bin/env bash
# A self-signed run reads no OpenSSL configuration: an openssl.cnf that names a provider DLL
# (tests/fixtures/provider_marker.cpp, whose DllMain writes a marker file) and asks for FIPS
# algorithms only (so that a run that read it could make no key) is planted
#   1. where a libcrypto built with --prefix alone looked: the build machine's cache folder as
#      a Unix path, which Windows resolves on the current drive, C:\root\.cache\vantrel\...\ssl,
#      both for the last build made that way (-r1) and for the cache now in use;
#   2. at the OPENSSLDIR that libcrypto-3-x64.dll now names, C:\Program Files\Common Files\SSL;
#   3. in a folder named by OPENSSL_CONF;
# then certificate_probe.exe makes one self-signed run with the program's own
# vantrel-certificate.dll and libcrypto-3-x64.dll and a stand-in signtool. The run must succeed,
# the marker must not exist and the probe must end without a crash (it unloads the module and
# returns from main). The planted files are removed again.
# Which part catches what: with this libcrypto (no-autoload-config, no-dso) a provider DLL
# cannot be loaded at all, and the folders above are not where it looks, yet OBJ_sn2nid and
# friends still load a configuration at their first call unless told not to; so a certificate
# code that forgets OPENSSL_INIT_NO_LOAD_CONFIG is caught by OPENSSL_CONF's FIPS-only request.
# The planted folders catch a libcrypto that bakes in a folder anyone may create.
#   openssl_config_test.sh WINE PROBE_EXE PROGRAM_DIR PROVIDER_DLL FAKE_SIGNTOOL DEPS_DIR
#   (WINEPREFIX from the caller)
set -euo pipefail
wine=$1 probe=$2 program=$3 provider=$4 signtool=$5 deps=$6
drive_c=$WINEPREFIX/drive_c
tmp=$(mktemp -d)
planted=()
cleanup() {
  for file in "${planted[@]}"; do
    rm -f "$file"
    rmdir -p --ignore-fail-on-non-empty "$(dirname "$file")" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

marker=$tmp/provider-loaded
config=$(cat <<CNF
openssl_conf = planted_init
[planted_init]
alg_section = planted_algorithms
providers = planted_providers
[planted_algorithms]
default_properties = fips=yes
[planted_providers]
planted = planted_provider
[planted_provider]
module = $(windows_path "$provider")
activate = 1
CNF
)

plant() { # FOLDER (a Unix path inside the prefix); once per folder
  local file
  for file in "${planted[@]}"; do [ "$file" = "$1/openssl.cnf" ] && return; done
  mkdir -p "$1"
  printf '%s\n' "$config" >"$1/openssl.cnf"
  planted+=("$1/openssl.cnf")
}

# 1. The cache folders a --prefix-only build baked in, on drive C:.
cache=${deps%/}
plant "$drive_c${cache%-r*}-r1/ssl"
plant "$drive_c$cache/ssl"
# 2. The folder this libcrypto names (strings gives it as OPENSSLDIR: "...").
dll=$program/libcrypto-3-x64.dll
openssldir=$(strings "$dll" | sed -n 's/^OPENSSLDIR: "\(.*\)"$/\1/p' | head -n1)
echo "libcrypto-3-x64.dll's OPENSSLDIR: ${openssldir:-none}"
case $openssldir in
  [A-Za-z]:[/\\]*)
    folder=$(printf '%s' "${openssldir:3}" | tr '\\' /)
    plant "$drive_c/$folder" ;;
  /*) plant "$drive_c$openssldir" ;;
esac
plant "$drive_c/Program Files/Common Files/SSL"
# 3. OPENSSL_CONF.
mkdir -p "$tmp/conf"
printf '%s\n' "$config" >"$tmp/conf/openssl.cnf"

printf 'MZ' >"$tmp/tool.exe"
status=0
# Into files: wine's background processes inherit the output and outlive this script.
OPENSSL_CONF=$(windows_path "$tmp/conf/openssl.cnf") \
VANTREL_PROVIDER_MARKER=$(windows_path "$marker") \
  "$wine" "$probe" "$(windows_path "$program")" "$(windows_path "$signtool")" \
  "$(windows_path "$tmp/tool.exe")" >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
tr -d '\r' <"$tmp/out" >"$tmp/log"
cat "$tmp/log"
cat "$tmp/err" >&2

fail=0
if [ -e "$marker" ]; then
  echo "FAIL: the provider DLL was loaded into $(tr -d '\0' <"$marker")" >&2
  fail=1
fi
if [ "$status" != 0 ] || ! grep -q "^SUCCESS: File self-signed as 'Probe Publisher'\.\$" "$tmp/log"; then
  echo "FAIL: the self-signed run failed (exit $status): was a planted openssl.cnf read?" >&2
  fail=1
fi
# libcrypto must outlive its exit handler: the probe unloads the module and ends with exit().
if grep -qE 'Unhandled (exception|page fault)' "$tmp/log" "$tmp/err"; then
  echo "FAIL: the probe crashed" >&2
  fail=1
fi
[ $fail = 0 ] && echo "no openssl.cnf was read and no provider DLL was loaded (${#planted[@]} planted + OPENSSL_CONF)"
exit $fail
