#!/usr/bin/env bash
# Runs the benchmarks and prints the figures against their targets: one table of the headless
# core and the real loop, and one with a column per desktop size (800 x 600, 1920 x 1080,
# 3840 x 2160, Xvfb with no GPU) for the real game's CPU in a 4-player round at 5 ms (the X
# server's share beside it), its resident memory and its start to first frame. The tables are
# also added to docs/benchmarks.md under today's date and the machine (scripts/bench-record.sh).
# Usage: scripts/bench-report.sh     (builds first; the real-loop figures run under Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build >/dev/null
B=$PWD/build
# The end-to-end tests' helpers: a display of our own, the game in a folder of its own, waits
# that fail loudly, and everything cleaned up on exit.
source tests/e2e/lib.sh
e2e_start_xvfb
work=$E2E_WORK
export SDL_AUDIODRIVER=dummy

echo "headless benchmarks ..." >&2
"$B/vandrel_bench" --benchmark_filter='BM_RoundStep4Players$|BM_ComposeFullFrame' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/bench.csv"
steps_per_s=$(grep 'BM_RoundStep4Players_median' "$work/bench.csv" | awk -F, '{print $7}')
# The replays' figures, one run each (their counters differ, which one CSV report cannot hold).
csv_col() { awk -F, -v name="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == name || $i == "\"" name "\"") c = i; next } { print $c }' "$1"; }
"$B/vandrel_bench" --benchmark_filter='BM_ReplayBytesPerMinute/1/' --benchmark_format=csv \
  2>/dev/null >"$work/replay_bytes.csv"
"$B/vandrel_bench" --benchmark_filter='BM_VerifyFile' --benchmark_format=csv \
  2>/dev/null >"$work/replay_verify.csv"
replay_bytes=$(csv_col "$work/replay_bytes.csv" bytes_per_min)
replay_steps=$(csv_col "$work/replay_verify.csv" items_per_second)
frame_us=$(grep 'BM_ComposeFullFrame_median' "$work/bench.csv" | awk -F, '{printf "%.0f", $4}')

# Time the host took from this machine while the report ran (a virtual machine's steal time):
# late wake-ups it causes are the host's, not the game's.
steal_ticks() { awk '/^cpu / {print $9}' /proc/stat; }
steal0=$(steal_ticks); wall0=$(date +%s%N)
load0=$(cut -d' ' -f1 /proc/loadavg)

# Three rounds of 10 s; the table shows the run with the middle p99, the note all three.
echo "real loop, three 4-player rounds at 5 ms for 10 s each ..." >&2
for run in 1 2 3; do "$B/round_loop_probe" >"$work/round.$run.txt" 2>&1; done
p99_of() { sed -n 's/.*lateness: .* p99 \([0-9]*\) us.*/\1/p' "$1"; }
p99_runs=$(for run in 1 2 3; do p99_of "$work/round.$run.txt"; done | xargs)
middle=$(for run in 1 2 3; do echo "$(p99_of "$work/round.$run.txt") $run"; done | sort -n | sed -n 2p | cut -d' ' -f2)
cp "$work/round.$middle.txt" "$work/round.txt"
echo "real loop, the start menu waiting for 10 s ..." >&2
"$B/round_loop_probe" --idle >"$work/idle.txt" 2>&1
steps=$(sed -n 's/.*steps: [0-9]*, \([0-9.]*\) per second.*/\1/p' "$work/round.txt")
p50=$(sed -n 's/.*lateness: p50 \([0-9]*\) us.*/\1/p' "$work/round.txt")
p99=$(sed -n 's/.*lateness: .* p99 \([0-9]*\) us.*/\1/p' "$work/round.txt")
cpu_round=$(sed -n 's/.*CPU: \([0-9.]*\) %.*/\1/p' "$work/round.txt")
cpu_menu=$(sed -n 's/.*CPU: \([0-9.]*\) %.*/\1/p' "$work/idle.txt")

# The real game on one desktop size: start to first frame (median of 5), CPU in a 4-player round
# at 5 ms with the X server's share beside it, and the peak resident memory in a round.
# Sets first_median, cpu_game, cpu_x and rss_kb.
mkdir -p "$E2E_GAME_DIR"
cp "$B/vandrel" "$B"/*.WAV "$E2E_GAME_DIR/"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure_desktop() {
  local size="$1"
  [ -n "$XVFB_PID" ] && { kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""; }
  E2E_SCREEN="${size}x24" e2e_start_xvfb
  local W=${size%x*} H=${size#*x} PW PH
  if [ $((W * 600)) -ge $((H * 800)) ]; then PH=$H; PW=$(( (H * 800 + 300) / 600 ));
  else PW=$W; PH=$(( (W * 600 + 400) / 800 )); fi
  # The window pixel at the centre of screen pixel x (or row y).
  wx() { echo $(( (W - PW) / 2 + ((2 * $1 + 1) * PW) / 1600 )); }
  wy() { echo $(( (H - PH) / 2 + ((2 * $1 + 1) * PH) / 1200 )); }

  local first_ms=() i t0 t1
  for i in 1 2 3 4 5; do
    rm -f "$E2E_GAME_DIR/vandrel.cfg"
    t0=$(date +%s%N)
    (cd "$E2E_GAME_DIR" && LD_PRELOAD="$B/bench/libfirst_frame_shim.so" exec ./vandrel 2>"$work/shim.$i") &
    GAME_PID=$!
    e2e_poll "the first frame" grep -q first-frame-ns "$work/shim.$i"
    t1=$(sed -n 's/first-frame-ns //p' "$work/shim.$i")
    first_ms+=($(( (t1 - t0) / 1000000 )))
    kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true; GAME_PID=""
  done
  first_median=$(printf '%s\n' "${first_ms[@]}" | sort -n | sed -n 3p)

  # The real loop's 10 s round (riders kept alive), and what the X server spent meanwhile.
  local x0 x_t0 x1 x_t1
  x0=$(cpu_ticks "$XVFB_PID"); x_t0=$(date +%s%N)
  "$B/round_loop_probe" >"$work/desk.$size.txt" 2>&1
  x1=$(cpu_ticks "$XVFB_PID"); x_t1=$(date +%s%N)
  cpu_game=$(sed -n 's/.*CPU: \([0-9.]*\) %.*/\1/p' "$work/desk.$size.txt")
  cpu_x=$(awk -v t=$((x1 - x0)) -v ns=$((x_t1 - x_t0)) -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f", t / hz / (ns / 1e9) * 100 }')

  # Memory: through the menus into a 4-player round, then the peak resident set. The game
  # handles the clicks in order, so the second lands on the panel the first one opened.
  rm -f "$E2E_GAME_DIR/vandrel.cfg"
  e2e_start_game "$B/vandrel"
  wait_for_pixel "$(wx 172)" "$(wy 200)" 404040   # the start menu
  click "$(wx 320)" "$(wy 280)"                    # Start MultiPlayer Game
  click "$(wx 320)" "$(wy 320)"                    # 4 Player Game
  wait_for_pixel "$(wx 175)" "$(wy 279)" 008080   # the prompt's frame
  key space
  wait_for_pixel "$(wx 30)" "$(wy 582)" 00FF00    # player 1's trail
  rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$GAME_PID/status")
  kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true; GAME_PID=""
}

sizes=(800x600 1920x1080 3840x2160)
declare -A d_first d_cpu d_x d_rss
for size in "${sizes[@]}"; do
  echo "the real game at ${size}: first frame, CPU in a round, memory ..." >&2
  measure_desktop "$size"
  d_first[$size]=$first_median; d_cpu[$size]=$cpu_game; d_x[$size]=$cpu_x; d_rss[$size]=$rss_kb
done
first_median=${d_first[800x600]}
rss_kb=${d_rss[800x600]}

ok() { awk -v a="$1" -v op="$2" -v b="$3" 'BEGIN { if ((op=="<" && a<b) || (op==">" && a>b)) print "met"; else print "MISSED" }'; }
steps_dev=$(awk -v s="$steps" 'BEGIN { d=(s-200)/200*100; if (d<0) d=-d; printf "%.2f", d }')
steal_pct=$(awk -v t="$(( $(steal_ticks) - steal0 ))" -v ns="$(( $(date +%s%N) - wall0 ))" \
  -v hz="$(getconf CLK_TCK)" -v cpus="$(getconf _NPROCESSORS_ONLN)" 'BEGIN { printf "%.1f", t / hz / (ns / 1e9 * cpus) * 100 }')
row() {  # what, target, then one "measured|met" per size
  local what="$1" target="$2"; shift 2
  local cells="" verdict="met" cell
  for cell in "$@"; do
    cells+="${cell%|*} | "
    [ "${cell#*|}" = met ] || verdict="MISSED"
  done
  printf '| %s | %s%s | %s |\n' "$what" "$cells" "$target" "$verdict"
}

# The tables: printed, and added to the measured sets in docs/benchmarks.md.
report="$work/report.md"
{
  printf 'Xvfb, no GPU, SDL dummy audio driver; load average %s at the start.\n' "$load0"
  printf '\n| what | measured | target | |\n|---|---|---|---|\n'
  printf '| headless round steps, 4 players | %.1f million/s | over 10 million/s | %s |\n' \
    "$(awk -v v="$steps_per_s" 'BEGIN{print v/1e6}')" "$(ok "$steps_per_s" ">" 10000000)"
  printf '| one full composited frame | %s us | (no target) | |\n' "$frame_us"
  printf '| replay file, 4 riders at the keys pressing 6.3 times a second each, 5 ms a step | %.1f KB a minute | under 4 KB | %s |\n' \
    "$(awk -v v="$replay_bytes" 'BEGIN{print v/1000}')" "$(ok "$replay_bytes" "<" 4000)"
  printf '| a replay verified whole, 4 riders at the keys | %.1f million steps/s | over 1 million/s | %s |\n' \
    "$(awk -v v="$replay_steps" 'BEGIN{print v/1e6}')" "$(ok "$replay_steps" ">" 1000000)"
  printf '| step timer at 5 ms, real loop | %s steps/s (%s %% off) | 200 +- 0.5 %% | %s |\n' "$steps" "$steps_dev" "$(ok "$steps_dev" "<" 0.5)"
  printf '| step lateness p50 / p99 | %s / %s us | p99 under 2000 us | %s |\n' "$p50" "$p99" "$(ok "$p99" "<" 2000)"
  printf '| CPU while a menu waits | %s %% | under 1 %% | %s |\n' "$cpu_menu" "$(ok "$cpu_menu" "<" 1)"
  printf '| CPU in a 4-player round at 5 ms | %s %% | under 10 %% | %s |\n' "$cpu_round" "$(ok "$cpu_round" "<" 10)"
  printf '| start to first frame (median of 5) | %s ms | under 150 ms | %s |\n' "$first_median" "$(ok "$first_median" "<" 150)"
  printf '| resident memory in a round (peak) | %s MB | under 40 MB | %s |\n' "$((rss_kb / 1024))" "$(ok "$rss_kb" "<" 40960)"
  printf '\n| per desktop (Xvfb, software only) | %s | target | |\n|---|%s---|---|\n' \
    "$(printf '%s | ' "${sizes[@]}" | sed 's/x/ x /g; s/ | $//')" "$(printf -- '---|%.0s' "${sizes[@]}")"
  cells=(); for s in "${sizes[@]}"; do cells+=("${d_cpu[$s]} % (X server ${d_x[$s]} %)|$(ok "${d_cpu[$s]}" "<" 5)"); done
  row "CPU in a 4-player round at 5 ms" "under 5 %" "${cells[@]}"
  cells=(); for s in "${sizes[@]}"; do cells+=("$((d_rss[$s] / 1024)) MB|$(ok "${d_rss[$s]}" "<" 40960)"); done
  row "resident memory in a round (peak)" "under 40 MB" "${cells[@]}"
  cells=(); for s in "${sizes[@]}"; do cells+=("${d_first[$s]} ms|$(ok "${d_first[$s]}" "<" 100)"); done
  row "start to first frame (median of 5)" "under 100 ms" "${cells[@]}"
  printf '\nstep lateness p99 of the three rounds: %s us; CPU time taken by the host (steal): %s %%\n' \
    "$p99_runs" "$steal_pct"
} >"$report"
cat "$report"
scripts/bench-record.sh desktop "$report"
