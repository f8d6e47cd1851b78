#!/usr/bin/env bash
# Measures the start-up: the wall time from launch until the main scene opens, less the
# loading's own pacing (the title's 1 s, the 1 s wait, one 0.02 s physics step per pooled
# segment and the 1.2 s close), the pool's size and the peak resident memory (VmHWM) by then.
# The game runs at a real player's pace on a fresh data folder, headless unless --window
# (Xvfb on a free display, Mesa's software renderer).
#
#   bash bench/measure_startup.sh [--binary PATH] [--window] [--runs N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/process_bench.sh
source "$root/bench/process_bench.sh"
binary="$root/build/tramvolta"
window=0
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --window) window=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "measure_startup: unknown option $1 (see the header of $0)" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "measure_startup: no game at $binary (build it first)" >&2; exit 2; }

begin_process_bench

mode=(--headless)
if [ "$window" = 1 ]; then
  start_xvfb measure_startup
  mode=()
fi

for run in $(seq "$runs"); do
  data="$work/data$run"
  start=$(date +%s.%N)
  "$binary" "${mode[@]}" --data-dir "$data" >"$work/game.log" 2>&1 &
  game_pid=$!
  log="$data/tramvolta.log"
  opened=""
  for _ in $(seq 3000); do
    if [ -f "$log" ] && opened=$(grep -m1 'scene MainGame opened' "$log"); then break; fi
    sleep 0.01
  done
  reached=$(date +%s.%N)
  hwm=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$game_pid/status" 2>/dev/null || echo 0)
  kill -INT "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  [ -n "$opened" ] || { echo "measure_startup: the main scene never opened" >&2; cat "$work/game.log" >&2; exit 1; }
  segments=$(grep -m1 -o 'track pool built: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  awk -v start="$start" -v reached="$reached" -v n="$segments" -v hwm="$hwm" -v run="$run" '
    BEGIN {
      wall = reached - start
      pacing = 1 + 1 + n * 0.02 + 1.2
      printf "run %d: main scene after %.2f s, pacing %.2f s, start-up cost %.2f s; pool %d segments; VmHWM %.1f MB\n",
             run, wall, pacing, wall - pacing, n, hwm / 1024
    }'
done
