#!/usr/bin/env bash
# Measures the frame rate of a drawn run: starts a virtual display on a free number, plays
# the game there with the autopilot under Mesa's software renderer on two cores (the game and
# the renderer's two threads on CPUs 0 and 1), and counts the frames drawn between two times
# of the run, after the start-up, from the frame lines of the game's own record. Prints the
# frames per second, the slowest second, and the game's own counts at exit (frames, and the
# triangles, vertices and draw calls of a frame).
#
#   bash bench/measure_window_fps.sh [--binary PATH] [--from S] [--to S] [--cpus LIST]
#                                    [-- GAME OPTIONS]
#
# Default: build/tramvolta, frames from 10 s to 60 s of the loop's clock, CPUs 0,1. The
# game is held to 60 frames a second, so 60 is the most this can show.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/process_bench.sh
source "$root/bench/process_bench.sh"
binary="$root/build/tramvolta"
from=10
to=60
cpus=0,1
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --from) from=$2; shift 2 ;;
    --to) to=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "measure_window_fps: unknown option $1 (see the header of $0)" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "measure_window_fps: no game at $binary (build it first)" >&2; exit 2; }
command -v taskset >/dev/null || { echo "measure_window_fps: taskset is not installed" >&2; exit 2; }
awk -v a="$from" -v b="$to" 'BEGIN { exit !(a >= 0 && b > a) }' ||
  { echo "measure_window_fps: --from must be at least 0 and below --to" >&2; exit 2; }
threads=$(tr ',' '\n' <<<"$cpus" | grep -c .)

begin_process_bench

start_xvfb measure_window_fps
export LP_NUM_THREADS=$threads

# The game guide would stop the first run for a lesson; a player who has seen it plays on.
device=windowfps
"$binary" prefs set SaveGameGuide NO --protected --data-dir "$work/data" --device-id "$device" \
  >"$work/prefs.log" 2>&1 || { echo "measure_window_fps: cannot prepare the store:" >&2; cat "$work/prefs.log" >&2; exit 1; }

taskset -c "$cpus" "$binary" --data-dir "$work/data" --device-id "$device" --autoplay \
  --run-for "$to" --record "$work/run.txt" "$@" >"$work/game.log" 2>&1 &
game_pid=$!

# The processor time the game's threads (the renderer's among them) take while the frames
# are counted, and the peak resident memory: a crowded machine slows the frames, while the
# time a frame costs stays much the same. Times here are wall-clock from the start, which
# runs a little ahead of the loop's clock.
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat" 2>/dev/null; }
started=$(date +%s.%N) cpu_from="" cpu_to="" peak=0
while kill -0 "$game_pid" 2>/dev/null; do
  elapsed=$(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { print n - s }')
  if [ -z "$cpu_from" ] && awk -v e="$elapsed" -v a="$from" 'BEGIN { exit !(e >= a) }'; then
    cpu_from=$(ticks) wall_from=$elapsed
  fi
  if awk -v e="$elapsed" -v b="$to" 'BEGIN { exit !(e < b) }'; then
    now=$(ticks) && [ -n "$now" ] && cpu_to=$now wall_to=$elapsed
  fi
  hwm=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$game_pid/status" 2>/dev/null || true)
  [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
  sleep 0.25
done
code=0
wait "$game_pid" || code=$?
game_pid=""
[ "$code" = 0 ] || { echo "measure_window_fps: the game exited with $code:" >&2; tail -5 "$work/game.log" >&2; }
[ -s "$work/run.txt" ] || { echo "measure_window_fps: the game wrote no record" >&2; exit 1; }

# A record's frame line is "TIME frame DT", TIME on the loop's clock when the frame began.
awk -v a="$from" -v b="$to" '
  $2 == "frame" && $1 >= a && $1 < b {
    n++; s = int($1); per[s]++
    if (first == "") first = $1
    last = $1
  }
  END {
    if (n < 2) { print "measure_window_fps: no frames between " a " and " b " s"; exit 1 }
    slowest = ""
    for (t = int(a); t < int(b); t++) if (slowest == "" || per[t] + 0 < slowest) { slowest = per[t] + 0; at = t }
    printf "%.1f frames a second from %g s to %g s (%d frames in %.2f s)\n", (n - 1) / (last - first), a, b, n, last - first
    printf "slowest second: %d frames, from %d s\n", slowest, at
  }' "$work/run.txt"
if [ -n "$cpu_from" ] && [ -n "$cpu_to" ]; then
  awk -v c="$((cpu_to - cpu_from))" -v hz="$(getconf CLK_TCK)" -v w="$(awk -v a="$wall_from" -v b="$wall_to" 'BEGIN { print b - a }')" \
    -v a="$from" -v b="$to" '
    $2 == "frame" && $1 >= a && $1 < b { n++ }
    END { if (n > 0 && w > 0) printf "processor time: %.1f ms a frame, %.2f cores busy\n", c * 1000 / hz / (n * w / (b - a)), c / hz / w }' "$work/run.txt"
fi
awk -v k="$peak" 'BEGIN { printf "peak resident: %.1f MB\n", k / 1024 }'
grep -h "drawn:" "$work/data/tramvolta.log" | tail -1 | sed 's/^.*debug: /the whole run, /' || true
grep -h "drawn a frame on average:" "$work/data/tramvolta.log" | tail -1 | sed 's/^.*debug: /the whole run, /' || true
exit "$code"
