#!/usr/bin/env bash
# The whole-process figures, each as a ratio to its wish peer, from one run. Run under its own
# Xvfb: xvfb-run -a -s "-screen 0 1280x800x24" bench/run.sh BUILD_DIR [ROUNDS]
#
# Start-up, idle and memory: ROUNDS interleaved rounds (default 20), each starting bare wish, a
# wish script building our window (peer_window.tcl), the same in tkinter (when python3-tk is
# there) and our program under mapwait. CPU time, not wall time: other work on the machine
# slows both alike. Medians; the spread (min-max) shows how noisy the machine was.
# Flood: 100k lines (FLOOD_ROUNDS interleaved pairs, default 3) and 1M lines (one pair) through
# log_flood against peer_flood.tcl.
# BASELINE=DIR adds an earlier build (DIR/vantrel, DIR/bench/log_flood) to the start-up rounds
# and the 100k flood, to measure a change before and after in the same run.
set -euo pipefail
out=${1:-out}
rounds=${2:-20}
flood_rounds=${FLOOD_ROUNDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
res=$here/../resources
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

: >"$tmp/empty.tcl"
names=(wish peer_tcl peer_tkinter vantrel)
commands=(
  "wish8.6 $tmp/empty.tcl"
  "wish8.6 $here/peer_window.tcl $res"
  "python3 $here/peer_window.py $res"
  "$out/vantrel"
)
if [ -n "${BASELINE:-}" ]; then
  names+=(baseline)
  commands+=("$BASELINE/vantrel")
fi
python3 -c 'import tkinter' 2>/dev/null || { echo "(no tkinter: python3-tk is not installed)"; commands[2]=; }

for ((r = 0; r < rounds; ++r)); do
  for i in "${!names[@]}"; do
    [ -n "${commands[$i]}" ] || continue
    # shellcheck disable=SC2086
    "$out/bench/mapwait" -- ${commands[$i]} >>"$tmp/${names[$i]}" 2>/dev/null </dev/null
  done
done

# median FILE KEY: the median of KEY=value over the lines of FILE, then min and max.
median() {
  tr ' ' '\n' <"$1" | sed -n "s/^$2=//p" | sort -g |
    awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                           printf "%s %s %s\n", m, v[1], v[NR]}'
}
report() { # TITLE KEY UNIT
  echo "$1 (median of $rounds, min-max; ratio to bare wish)"
  read -r base _ _ < <(median "$tmp/wish" "$2")
  for n in "${names[@]}"; do
    [ -s "$tmp/$n" ] || continue
    read -r m lo hi < <(median "$tmp/$n" "$2")
    awk -v n="$n" -v m="$m" -v lo="$lo" -v hi="$hi" -v b="$base" -v u="$3" \
      'BEGIN {printf "  %-13s %9.1f %s  (%s-%s)  %5.2fx\n", n, m, u, lo, hi, (b > 0 ? m / b : 0)}'
  done
}
report "Start-up: CPU from exec to the window mapped" map_cpu_ms ms
report "Idle: CPU in the 2 s after mapping" idle_cpu_ms ms
report "Idle: context switches in the 2 s after mapping" idle_ctxsw ""
report "Idle: CPU in the last 1.5 s of those 2 s (window drawn)" late_cpu_ms ms
report "Idle: context switches in the last 1.5 s" late_ctxsw ""
report "Memory: resident set idle" rss_kb kB
for key in heap_kb anon_kb stdcxx_kb pixman_kb fonts_kb; do
  printf '  %-9s' "${key%_kb}:"
  for n in "${names[@]}"; do
    [ -s "$tmp/$n" ] && printf ' %s %6s kB' "$n" "$(median "$tmp/$n" "$key" | cut -d' ' -f1)"
  done
  echo
done

# Lines as a build prints them: a number, INFO, a module path with a non-ASCII name.
lines() {
  awk -v n="$1" 'BEGIN {for (i = 0; i < n; ++i) printf "%d INFO: Processing standard module hook \
'"'"'hook-caf\303\251%d.py'"'"' from '"'"'/home/user/.venvs/build/lib/python3.11/site-packages/\
PyInstaller/hooks'"'"'\n", i * 7, i % 97}' >"$2"
}
flood() { # LINES ROUNDS
  lines "$1" "$tmp/lines"
  : >"$tmp/flood_ours"
  : >"$tmp/flood_peer"
  : >"$tmp/flood_baseline"
  for ((r = 0; r < $2; ++r)); do
    "$out/bench/log_flood" "$tmp/lines" >>"$tmp/flood_ours" </dev/null
    wish8.6 "$here/peer_flood.tcl" "$res" "$tmp/lines" >>"$tmp/flood_peer" </dev/null
    if [ -n "${BASELINE:-}" ] && [ "$1" -le 100000 ]; then
      "$BASELINE/bench/log_flood" "$tmp/lines" >>"$tmp/flood_baseline" </dev/null
    fi
  done
  echo "Flood: $1 lines into the log (median of $2; ratio ours / wish peer)"
  for key in wall_ms cpu_ms max_late_ms rss_kb; do
    read -r ours _ _ < <(median "$tmp/flood_ours" "$key")
    read -r peer _ _ < <(median "$tmp/flood_peer" "$key")
    if [ -s "$tmp/flood_baseline" ]; then
      printf '  %-12s baseline %s\n' "$key" "$(median "$tmp/flood_baseline" "$key" | cut -d' ' -f1)"
    fi
    awk -v k="$key" -v o="$ours" -v p="$peer" \
      'BEGIN {printf "  %-12s ours %9s  wish peer %9s  %.3gx\n", k, o, p, (p > 0 ? o / p : 0)}'
  done
}
flood 100000 "$flood_rounds"
[ "${FLOOD_1M:-1}" = 0 ] || flood 1000000 1
