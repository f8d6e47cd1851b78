#!/usr/bin/env bash
# Measures the resident memory of a window run: starts a virtual display on a free number,
# runs the game there with Mesa's software renderer for a few seconds, samples
# /proc/<pid>/status and smaps_rollup four times a second, and prints the figures in MB.
#
#   bash bench/measure_window_memory.sh [--binary PATH] [--seconds S] [--detail] [-- GAME OPTIONS]
#
# Default: build/tramvolta --gallery, 6 seconds, on a fresh data folder. --detail
# also lists the mappings holding the most resident memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/process_bench.sh
source "$root/bench/process_bench.sh"
binary="$root/build/tramvolta"
seconds=6
detail=0
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --detail) detail=1; shift ;;
    --) shift; break ;;
    *) echo "measure_window_memory: unknown option $1 (see the header of $0)" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "measure_window_memory: no game at $binary (build it first)" >&2; exit 2; }

begin_process_bench

start_xvfb measure_window_memory

"$binary" --data-dir "$work/data" --run-for "$seconds" --gallery \
  "$@" >"$work/game.log" 2>&1 &
game_pid=$!

# Samples until the game ends and keeps the largest: the game frees much as it closes its
# window, so the last sample may come from its way out.
status="" rollup="" smaps="" largest=0
while kill -0 "$game_pid" 2>/dev/null; do
  if now=$(cat "/proc/$game_pid/status" 2>/dev/null) && grep -q '^VmRSS' <<<"$now"; then
    rss=$(awk '$1 == "VmRSS:" { print $2 }' <<<"$now")
    if [ "$rss" -ge "$largest" ]; then
      largest=$rss status=$now
      rollup=$(cat "/proc/$game_pid/smaps_rollup" 2>/dev/null || true)
      [ "$detail" = 1 ] && smaps=$(cat "/proc/$game_pid/smaps" 2>/dev/null || true)
    fi
  fi
  sleep 0.25
done
wait "$game_pid" && code=0 || code=$?
game_pid=""
[ "$code" = 0 ] || { echo "measure_window_memory: the game exited with $code:" >&2; tail -5 "$work/game.log" >&2; }
[ -n "$status" ] || { echo "measure_window_memory: the game ended before it could be sampled" >&2; exit 1; }

mb() { awk -v k="$1" '$1 == k":" { printf "%.1f", $2 / 1024 }'; }
echo "VmHWM $(mb VmHWM <<<"$status") MB (peak resident)"
echo "VmRSS $(mb VmRSS <<<"$status") MB (the largest sample)"
echo "  anonymous $(mb RssAnon <<<"$status") MB, file $(mb RssFile <<<"$status") MB, shared memory $(mb RssShmem <<<"$status") MB"
echo "  threads $(awk '$1 == "Threads:" { print $2 }' <<<"$status"), proportional set $(mb Pss <<<"$rollup") MB"
if [ "$detail" = 1 ]; then
  echo "largest mappings (resident MB, of it anonymous MB, name):"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) }
       $1 == "Rss:" { rss[name] += $2 }
       $1 == "Anonymous:" { anon[name] += $2 }
       END { for (n in rss) if (rss[n] >= 512) printf "%8.1f %8.1f  %s\n", rss[n] / 1024, anon[n] / 1024, n }' <<<"$smaps" |
    sort -rn | head -15
fi
exit "$code"
