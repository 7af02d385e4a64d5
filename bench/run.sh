#!/usr/bin/env bash
# The whole-process figures, each as a ratio to its wish peer, from one run. Run under its own
# Xvfb: xvfb-run -a -s "-screen 0 1280x800x24" bench/run.sh BUILD_DIR [ROUNDS]
#
# Window: what our window and each peer's are made of (census.tcl); a peer that differs is said.
# Start-up instructions: one callgrind run of each to its first map (needs valgrind).
# Start-up, idle and memory: ROUNDS interleaved rounds (default 20), each starting bare wish, a
# wish script building our window (peer_window.tcl), the same in tkinter on Debian's python3
# (python3-tk) and our program under mapwait. CPU time, not wall time: other work on the machine
# slows both alike. Medians; the spread (min-max) shows how noisy the machine was.
# Flood: 100k lines (FLOOD_ROUNDS interleaved rounds, default 3) and 1M lines (one round) through
# log_flood against peer_flood.tcl reading in batches, the careful peer, and at 100k lines also
# against peer_flood.tcl redrawing after every line (over 4 minutes at 1M: FLOOD_PER_LINE_1M=1).
# Self-signed: self_signed_bench (SELF_SIGNED_ROUNDS, default 40).
# Goals: each figure against its fair peer, met or not, at the end.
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
python=/usr/bin/python3
names=(wish peer_tcl peer_tkinter vantrel)
commands=(
  "wish8.6 $tmp/empty.tcl"
  "wish8.6 $here/peer_window.tcl $res"
  "$python $here/peer_window.py $res"
  "$out/vantrel"
)
if [ -n "${BASELINE:-}" ]; then
  names+=(baseline)
  commands+=("$BASELINE/vantrel")
fi
"$python" -c 'import tkinter' 2>/dev/null ||
  { echo "(no tkinter peer: $python has no tkinter; install python3-tk)"; commands[2]=; }

echo "Window: what each builds (census.tcl: widgets by class, images shown, bindings)"
"$out/bench/log_flood" --census >"$tmp/census_ours" </dev/null
wish8.6 "$here/census.tcl" "$here/peer_window.tcl" "$res" >"$tmp/census_peer_tcl" </dev/null
[ -z "${commands[2]}" ] ||
  "$python" "$here/peer_window.py" "$res" --census "$here/census.tcl" >"$tmp/census_peer_tkinter"
echo "  vantrel: $(grep -h '^widgets\|^bindings\|^image' "$tmp/census_ours" | paste -sd' ')"
for peer in peer_tcl peer_tkinter; do
  [ -s "$tmp/census_$peer" ] || continue
  if diff "$tmp/census_ours" "$tmp/census_$peer" >"$tmp/census_diff"; then
    echo "  $peer: the same"
  else
    echo "  $peer: NOT the same window (< ours, > peer):"
    sed 's/^/    /' "$tmp/census_diff"
  fi
done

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
# Instructions from exec to the first map: one callgrind run each (first_map.so ends the
# program as it maps its window). They do not vary with the machine's load, so start-up goals
# are read from them. CALLGRIND_DIR=DIR keeps the profiles (callgrind_annotate DIR/NAME).
# Beside, not over, the start-up rounds kept in $tmp/<name>.
cg_dir=${CALLGRIND_DIR:-$tmp/callgrind}
mkdir -p "$cg_dir"
if command -v valgrind >/dev/null; then
  echo "Start-up: instructions from exec to the window mapped (callgrind; ratio to bare wish, to the wish peer)"
  for i in "${!names[@]}"; do
    [ -n "${commands[$i]}" ] || continue
    # shellcheck disable=SC2086
    LD_PRELOAD=$(cd "$out" && pwd)/bench/first_map.so valgrind --tool=callgrind \
      --callgrind-out-file="$cg_dir/${names[$i]}" ${commands[$i]} \
      </dev/null >/dev/null 2>"$cg_dir/${names[$i]}.log" || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$cg_dir/${names[$i]}.log" >"$tmp/${names[$i]}.ir"
  done
  read -r wish_ir <"$tmp/wish.ir"
  read -r peer_ir <"$tmp/peer_tcl.ir"
  for n in "${names[@]}"; do
    [ -s "$tmp/$n.ir" ] || continue
    awk -v n="$n" -v v="$(cat "$tmp/$n.ir")" -v b="$wish_ir" -v p="$peer_ir" \
      'BEGIN {printf "  %-13s %9.1f M  %5.2fx  %5.2fx\n", n, v / 1e6, v / b, v / p}'
  done
else
  echo "(no instruction counts: valgrind is missing; scripts/install-deps bench installs it)"
fi
report "Idle: CPU in the 2 s after mapping" idle_cpu_ms ms
report "Idle: context switches in the 2 s after mapping" idle_ctxsw ""
report "Idle: CPU in the last 1.5 s of those 2 s (window drawn)" late_cpu_ms ms
report "Idle: context switches in the last 1.5 s" late_ctxsw ""
report "Memory: resident set idle" rss_kb kB
report "Memory: private (written: heap, stacks, data) idle" private_kb kB
report "Memory: unique set (private + clean pages no other process maps) idle" uss_kb kB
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
  local peers=(batches)
  [ "$1" -le 100000 ] || [ "${FLOOD_PER_LINE_1M:-0}" = 1 ] && peers+=(lines)
  : >"$tmp/flood_ours"
  : >"$tmp/flood_baseline"
  for p in "${peers[@]}"; do : >"$tmp/flood_$p"; done
  for ((r = 0; r < $2; ++r)); do
    "$out/bench/log_flood" "$tmp/lines" >>"$tmp/flood_ours" </dev/null
    for p in "${peers[@]}"; do
      wish8.6 "$here/peer_flood.tcl" "$res" "$tmp/lines" "$p" >>"$tmp/flood_$p" </dev/null
    done
    if [ -n "${BASELINE:-}" ] && [ "$1" -le 100000 ]; then
      "$BASELINE/bench/log_flood" "$tmp/lines" >>"$tmp/flood_baseline" </dev/null
    fi
  done
  echo "Flood: $1 lines into the log (median of $2; ratio ours / peer)"
  echo "  peers: batches = wish reading 64 KB at a time, one redraw per read (the careful"
  echo "  script); lines = wish redrawing after every line (the obvious one)"
  for key in wall_ms cpu_ms max_late_ms rss_kb; do
    read -r ours _ _ < <(median "$tmp/flood_ours" "$key")
    if [ -s "$tmp/flood_baseline" ]; then
      printf '  %-12s baseline %s\n' "$key" "$(median "$tmp/flood_baseline" "$key" | cut -d' ' -f1)"
    fi
    line=$(printf '  %-12s ours %8s' "$key" "$ours")
    for p in "${peers[@]}"; do
      read -r peer _ _ < <(median "$tmp/flood_$p" "$key")
      line+=$(awk -v p="$p" -v o="$ours" -v v="$peer" \
        'BEGIN {printf "   %s %8s %6.3gx", p, v, (v > 0 ? o / v : 0)}')
    done
    echo "$line"
  done
  read -r wall _ _ < <(median "$tmp/flood_ours" wall_ms)
  read -r late _ _ < <(median "$tmp/flood_ours" max_late_ms)
  read -r peer _ _ < <(median "$tmp/flood_batches" wall_ms)
  goal "flood of $1 lines: wall time at most 0.25x the batching peer's" "$wall" "$peer * 0.25" ms
  goal "flood of $1 lines: the window answers within 50 ms" "$late" 50 ms
}

goals=()
# goal TEXT VALUE LIMIT_EXPRESSION UNIT: one line for the summary, met when VALUE <= LIMIT.
goal() {
  goals+=("$(awk -v t="$1" -v v="$2" -v u="$4" "BEGIN {l = $3; printf \"  %-62s %s (%.1f %s, limit %.1f %s)\", t, (v <= l ? \"met\" : \"NOT met\"), v, u, l, u}")")
}
startup_goals() {
  local ours peer
  read -r ours _ _ < <(median "$tmp/vantrel" map_cpu_ms)
  read -r peer _ _ < <(median "$tmp/peer_tcl" map_cpu_ms)
  goal "start-up CPU to the window mapped: at most 0.8x the wish peer's" "$ours" "$peer * 0.8" ms
  if [ -s "$tmp/vantrel.ir" ] && [ -s "$tmp/peer_tcl.ir" ]; then
    ours=$(awk '{print $1 / 1e6}' "$tmp/vantrel.ir")
    peer=$(awk '{print $1 / 1e6}' "$tmp/peer_tcl.ir")
    goal "start-up instructions to the window mapped: at most 0.75x the wish peer's" \
      "$ours" "$peer * 0.75" M
  fi
  read -r ours _ _ < <(median "$tmp/vantrel" private_kb)
  read -r peer _ _ < <(median "$tmp/peer_tcl" private_kb)
  goal "idle private memory: at most the wish peer's + 512 kB" "$ours" "$peer + 512" kB
  read -r ours _ _ < <(median "$tmp/vantrel" rss_kb)
  read -r peer _ _ < <(median "$tmp/peer_tcl" rss_kb)
  goal "idle resident set: at most the wish peer's + 2048 kB" "$ours" "$peer + 2048" kB
}
startup_goals
flood 100000 "$flood_rounds"
[ "${FLOOD_1M:-1}" = 0 ] || flood 1000000 1
"$out/bench/self_signed_bench" "${SELF_SIGNED_ROUNDS:-40}" | tee "$tmp/self_signed"
read -r ours theirs < <(sed -n 's/^  ours \([0-9.]*\) ms  openssl req + pkcs12 \([0-9.]*\) ms.*/\1 \2/p' \
  "$tmp/self_signed")
goal "self-signed run CPU: at most the openssl command line's" "$ours" "$theirs" ms
echo "Goals (each against its fair peer, from this run)"
printf '%s\n' "${goals[@]}"
