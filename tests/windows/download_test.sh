#!/usr/bin/env bash
# What the Windows download carries, read from its zip without running anything (the installer
# installs the same files: installer_test.sh compares them with win/). Every check runs and
# says what it found; the test fails when one of them did.
#
# 1. No file names a folder of the machine that built it: the strings of every file, 8-bit and
#    UTF-16, hold neither the dependencies' cache (its folder or its name), nor the home or a
#    temporary folder of this machine, nor the clone's and the build's own folders. On Windows
#    such a path resolves against the current drive, where any user can create it.
# 2. Every program and library (every file that starts with "MZ") is stripped: no debug
#    section, no symbol table. The debug information is in vantrel-<version>-win64-debug.zip
#    beside the zip: for each binary that links to a <name>.debug, that file, with the
#    checksum the link holds; and none in the zip.
# 3. third-party-notices.txt is in the folder; its table names every program and library of
#    the zip with the parts from others it carries, and for each part there is a section with
#    its licence and copyright lines.
#
#   download_test.sh PACKAGE_DIR VERSION DEPS_DIR OBJDUMP FOLDER...
#   DEPS_DIR: the cache of scripts/windows-deps; OBJDUMP: mingw-w64's objdump (its objcopy is
#   beside it); FOLDER...: the clone and build folders
set -euo pipefail
package_dir=$1 version=$2 deps_dir=$3 objdump=$4
objcopy=${objdump%objdump}objcopy
shift 4
folders=("$@")

name="vantrel-$version-win64"
zip="$package_dir/$name.zip"
debug_zip="$package_dir/$name-debug.zip"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

[ -f "$zip" ] || { echo "no $zip: run the package_windows target" >&2; exit 1; }
unzip -q "$zip" -d "$tmp/zip"
app="$tmp/zip/$name"
[ -d "$app" ] || { echo "$zip holds no $name/" >&2; exit 1; }
mapfile -t files < <(cd "$app" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
binaries=()
for f in "${files[@]}"; do
  [ "$(head -c 2 "$app/$f" | tr -d '\0')" != MZ ] || binaries+=("$f")
done
echo "$name.zip: ${#files[@]} files, ${#binaries[@]} programs and libraries"

# ---- 1. no folder of the build machine ---------------------------------------------------------
cache_root=$(dirname "$deps_dir")
cache_name=$(basename "$deps_dir")
needles=("$deps_dir" "$cache_root/" "${cache_name%%-tk*}" /tmp/ /var/tmp/)
[ "${HOME:-/}" = / ] || needles+=("${HOME%/}/")
[ -z "${TMPDIR:-}" ] || needles+=("${TMPDIR%/}/")
for folder in "${folders[@]}"; do
  needles+=("$(cd "$folder" && pwd -P)" "$(cd "$folder" && pwd)")
done
printf '%s\n' "${needles[@]}" | LC_ALL=C sort -u >"$tmp/needles"
echo "looking for: $(paste -sd' ' "$tmp/needles")"
# One pass per encoding over all the files; -f prefixes each string with its file's name.
(cd "$app" && strings -a -f -e S -- "${files[@]}" && strings -a -f -e l -- "${files[@]}") \
  >"$tmp/strings"
grep -F -f "$tmp/needles" "$tmp/strings" >"$tmp/found" || true
while read -r f; do
  fail "$f names a folder of this machine:"
  grep -F "$f: " "$tmp/found" | head -n 3 | cut -c1-300 | sed 's/^/  /' >&2
done < <(sed 's/: .*//' "$tmp/found" | LC_ALL=C sort -u)

# ---- 2. stripped, the debug information apart --------------------------------------------------
[ -f "$debug_zip" ] || fail "no $debug_zip beside the zip"
debug_entries=$(unzip -Z1 "$debug_zip" 2>/dev/null || true)
for f in "${files[@]}"; do
  [[ "$f" != *.debug ]] || fail "$f: debug information inside the download"
done
for f in "${binaries[@]}"; do
  sections=$("$objdump" -h "$app/$f" | awk '$2 ~ /^\.(z?debug|stab)/ {print $2}' | paste -sd' ')
  [ -z "$sections" ] || fail "$f carries debug sections: $sections"
  ! "$objdump" -f "$app/$f" | grep -qw HAS_SYMS || fail "$f carries a symbol table"
  if "$objdump" -h "$app/$f" | grep -q '\.gnu_debuglink'; then
    # The link: the .debug file's name, then its CRC-32 in the last 4 bytes (little-endian,
    # as gzip's trailer holds the CRC-32 of what it compressed).
    "$objcopy" --dump-section .gnu_debuglink="$tmp/link" "$app/$f" "$tmp/scratch"
    folder=$(dirname "$f"); folder=${folder#.}
    debug="$name/${folder:+$folder/}$(tr '\0' '\n' <"$tmp/link" | head -n 1)"
    if ! grep -qxF "$debug" <<<"$debug_entries"; then
      fail "$f links to $debug, which $(basename "$debug_zip") does not hold"
    elif ! cmp -s <(tail -c 4 "$tmp/link") \
                  <(unzip -p "$debug_zip" "$debug" | gzip -c | tail -c 8 | head -c 4); then
      fail "$f links to a $debug other than the one in $(basename "$debug_zip")"
    fi
  fi
done

# ---- 3. the notices ----------------------------------------------------------------------------
notices="$app/third-party-notices.txt"
if [ ! -f "$notices" ]; then
  fail "no third-party-notices.txt in the zip"
else
  tr -d '\r' <"$notices" >"$tmp/notices"
  # The table: "  <file>   <part>, <part>" lines after its heading, up to a blank line.
  awk '/^Which file carries which parts$/ {on = 1; next} on && /^$/ {exit}
       on {file = $1; sub(/^ *[^ ]+ +/, ""); print file "\t" $0}' "$tmp/notices" >"$tmp/table"
  [ -s "$tmp/table" ] || fail "third-party-notices.txt has no table of which file carries what"
  for f in "${binaries[@]}"; do
    grep -qF "${f//\//\\}"$'\t' "$tmp/table" ||
      fail "$f is not in third-party-notices.txt: whose code it carries is not said"
  done
  # Each part: a title line between two rules, then its text up to the next rule.
  # Its own lines (where it is carried, where the text is from) are not its text.
  awk '{line[NR] = $0}
       END {for (i = 1; i <= NR; ++i) {
              if (line[i] ~ /^=+$/ && i + 2 <= NR && line[i + 2] ~ /^=+$/) {
                title = line[i + 1]; i += 2; continue
              }
              if (title != "" && line[i] !~ /^(Carried in|From): /) print title "\t" line[i]
            }}' "$tmp/notices" >"$tmp/sections"
  cut -f2 "$tmp/table" | tr ',' '\n' | sed 's/^ *//; s/ *$//' | LC_ALL=C sort -u >"$tmp/parts"
  while read -r part; do
    body=$(awk -F'\t' -v p="$part" '$1 == p' "$tmp/sections" | cut -f2-)
    if [ -z "${body//[[:space:]]/}" ]; then
      fail "third-party-notices.txt names the part '$part' but has no text for it"
    elif ! grep -qiE 'copyright|licen[cs]e' <<<"$body"; then
      fail "the section of '$part' holds no licence or copyright line"
    fi
  done <"$tmp/parts"
  echo "notices: $(wc -l <"$tmp/parts") parts, $(wc -l <"$tmp/table") files and folders listed"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "$name.zip: no folder of this machine, every binary stripped, every part's notice there"
