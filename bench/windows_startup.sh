#!/usr/bin/env bash
# Start-up of the Windows program under wine, against wish86.exe building the same window
# (peer_window.tcl), from one run. Run under its own Xvfb:
#   xvfb-run -a -s "-screen 0 1280x800x24" bench/windows_startup.sh BUILD_DIR WIN_DIR DEPS_DIR [ROUNDS]
# BUILD_DIR: the Linux build with bench/mapwait; WIN_DIR: the program's folder (out/windows/win);
# DEPS_DIR: the cache of scripts/windows-deps (bin/wish86.exe, its lib/). ROUNDS: default 10.
# BASELINE_WIN=DIR adds an earlier program folder to the rounds, to measure a change to the
# folder (such as which library files it ships) before and after in the same run.
# TRACE_DIR=DIR keeps the strace logs of the files opened (<name>.server, <name>.process).
#
# - The prefix: BUILD_DIR/wineprefix-bench, made once. A wine program that waits (tclsh86.exe
#   in `vwait forever`) keeps the wineserver and wine's own processes up through the rounds, so
#   each round starts the measured program alone.
# - CPU: mapwait starts `wine64 PROGRAM` (its process becomes the Windows process) and waits
#   for the MapNotify of the window titled "Vantrel Universal Compiler"; it counts the CPU of
#   that process (all threads) plus the wineserver's, which does the program's file, registry
#   and window requests, from exec to that map. Interleaved rounds, each begun by the next
#   program in turn; medians, min-max.
# - Files: one more run of each under strace, not timed: the distinct files opened from exec
#   to the map (cut at the map's time) by the program's process and by the wineserver, which
#   opens the files a Windows program asks for; "own" counts those in the program's folder
#   (for wish86.exe, the cache's bin/ and lib/), the rest are wine's and the system's.
set -euo pipefail
out=$1 win=$(cd "$2" && pwd) deps=$(cd "$3" && pwd)
rounds=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
title="Vantrel Universal Compiler"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || { echo "(no Windows start-up figures: wine64 is missing)"; exit 0; }
mapwait=$out/bench/mapwait
export WINEPREFIX
WINEPREFIX=$(cd "$out" && pwd)/wineprefix-bench
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
tmp=$(mktemp -d)
keep=
cleanup() {
  [ -z "$keep" ] || { kill "$keep" 2>/dev/null; wait "$keep" 2>/dev/null; } || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Windows paths of the peer's script and the pictures: wine maps / as Z:.
names=(wish86_peer vantrel)
dirs=("$deps" "$win")
commands=("$wine $deps/bin/wish86.exe Z:$here/peer_window.tcl Z:$here/../resources"
          "$wine $win/vantrel.exe")
if [ -n "${BASELINE_WIN:-}" ]; then
  names+=(baseline)
  dirs+=("$(cd "$BASELINE_WIN" && pwd)")
  commands+=("$wine ${dirs[2]}/vantrel.exe")
fi

[ -d "$WINEPREFIX" ] || { "$wine" wineboot -i >/dev/null 2>&1; "$wineserver" -w; }
echo "vwait forever" >"$tmp/keep.tcl"
"$wine" "$deps/bin/tclsh86.exe" "Z:$tmp/keep.tcl" </dev/null >/dev/null 2>&1 &
keep=$!
# The wineserver of this prefix works in a folder named for the prefix's device and inode.
server_dir=$(stat -L -c 'server-%D-%i' "$WINEPREFIX" | awk -F- '{printf "%s-%s-%x", $1, $2, $3}')
server=
for _ in $(seq 60); do
  for p in $(pgrep -x 'wineserver(64)?' || true); do
    [[ "$(readlink "/proc/$p/cwd" 2>/dev/null)" == */"$server_dir" ]] && server=$p
  done
  [ -z "$server" ] || break
  sleep 0.5
done
[ -n "$server" ] || { echo "windows_startup: no wineserver for $WINEPREFIX" >&2; exit 1; }
# One run of each first: wine's own files and the program's are then in the page cache.
for i in "${!names[@]}"; do
  # shellcheck disable=SC2086
  "$mapwait" -i 0 -t "$title" -a "$server" -- ${commands[$i]} >/dev/null </dev/null
done

# Each round starts with the next program, so none always follows the same one; a pause lets
# the wineserver finish with the last one before the next starts.
for ((r = 0; r < rounds; ++r)); do
  for ((k = 0; k < ${#names[@]}; ++k)); do
    i=$(((r + k) % ${#names[@]}))
    sleep 0.5
    # shellcheck disable=SC2086
    "$mapwait" -i 300 -t "$title" -a "$server" -- ${commands[$i]} >>"$tmp/${names[$i]}" </dev/null
  done
done

# The files: the wineserver traced from before the start to after the map, the program's
# process from its exec; the process outlives its tracer and is ended by its pid.
for i in "${!names[@]}"; do
  strace -f -ttt -z -e trace=openat,open -o "$tmp/${names[$i]}.server" -p "$server" 2>/dev/null &
  tracer=$!
  sleep 1
  # shellcheck disable=SC2086
  "$mapwait" -i 0 -t "$title" -- strace -f -ttt -z -e trace=openat,open \
    -o "$tmp/${names[$i]}.process" ${commands[$i]} >"$tmp/${names[$i]}.traced" </dev/null ||
    echo "(${names[$i]}: no window within a minute under strace; its files are not counted)"
  kill "$tracer"
  wait "$tracer" 2>/dev/null || true
  process=$(awk 'NR == 1 {print $1}' "$tmp/${names[$i]}.process")
  [ -z "$process" ] || kill -9 "$process" 2>/dev/null || true
done

median() { # FILE KEY: median, min, max of KEY=value over the lines of FILE
  tr ' ' '\n' <"$1" | sed -n "s/^$2=//p" | sort -g |
    awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%s %s %s\n", m, v[1], v[NR]}'
}
echo "Windows start-up under wine: CPU from exec to the window mapped, the program's process"
echo "plus the wineserver's (median of $rounds interleaved rounds, min-max; ratio to the peer)"
read -r peer _ _ < <(median "$tmp/wish86_peer" map_cpu_ms)
for n in "${names[@]}"; do
  read -r m lo hi < <(median "$tmp/$n" map_cpu_ms)
  read -r server_ms _ _ < <(median "$tmp/$n" map_also_cpu_ms)
  awk -v n="$n" -v m="$m" -v lo="$lo" -v hi="$hi" -v p="$peer" -v s="$server_ms" \
    'BEGIN {printf "  %-12s %8.1f ms  (%s-%s)  %5.2fx  (wineserver %.1f ms)\n", n, m, lo, hi, m / p, s}'
done

# files NAME DIR: distinct files opened up to the map, and how many of them are in DIR. The
# wineserver opens a Windows path through the prefix's drive links (dosdevices/z: is /);
# folders opened to be read are not files.
files() {
  local until path all=0 own=0
  until=$(tr ' ' '\n' <"$tmp/$1.traced" | sed -n 's/^map_epoch_s=//p')
  while read -r path; do
    [ -f "$path" ] || continue
    all=$((all + 1))
    [[ "$path" != "$2"/* ]] || own=$((own + 1))
  done < <(cat "$tmp/$1.server" "$tmp/$1.process" |
    awk -v until="$until" '
      {t = ($1 ~ /\./) ? $1 : $2}  # "[PID] SECONDS.MICROS call"
      t + 0 > until + 0 || /O_DIRECTORY/ || !/= [0-9]+$/ {next}
      match($0, /"[^"]*"/) {
        path = substr($0, RSTART + 1, RLENGTH - 2)
        sub(/^.*\/dosdevices\/z:/, "", path)
        if (path !~ /^\/(proc|sys|dev)\//) print path
      }' | LC_ALL=C sort -u)
  echo "$all $own"
}
[ -z "${TRACE_DIR:-}" ] || { mkdir -p "$TRACE_DIR"; cp "$tmp"/*.server "$tmp"/*.process "$TRACE_DIR"; }
echo "Windows start-up: distinct files opened from exec to the window mapped (one traced run each)"
for i in "${!names[@]}"; do
  [ -s "$tmp/${names[$i]}.traced" ] || continue
  read -r all own < <(files "${names[$i]}" "${dirs[$i]}")
  printf '  %-12s %5d files, %4d of them in its own folder\n' "${names[$i]}" "$all" "$own"
done

echo "Goals (from this run)"
read -r ours _ _ < <(median "$tmp/vantrel" map_cpu_ms)
awk -v o="$ours" -v p="$peer" 'BEGIN {printf "  %-62s %s (%.1f ms, limit %.1f ms)\n",
  "Windows start-up CPU to the window mapped: at most the peer'"'"'s", (o <= p ? "met" : "NOT met"), o, p}'
if [ -s "$tmp/baseline" ]; then
  read -r base _ _ < <(median "$tmp/baseline" map_cpu_ms)
  awk -v o="$ours" -v b="$base" 'BEGIN {printf "  %-62s %s (%.1f ms, limit %.1f ms)\n",
    "Windows start-up CPU: at most the baseline'"'"'s", (o <= b ? "met" : "NOT met"), o, b}'
fi
