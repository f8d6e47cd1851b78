#!/usr/bin/env bash
# How long the autopilot survives: one headless run per seed with --autoplay (the tutorial
# already done, as a returning player's), each to its first crash or to the time limit, and
# the median over the seeds.
#
#   bash bench/autopilot_survival.sh [BUILD_DIR] [SEEDS] [SECONDS]
#
# BUILD_DIR defaults to build, SEEDS to 20 (seeds 1..SEEDS), SECONDS to 300 of the loop's clock.
# Prints each seed's survival in seconds (the limit when it never crashed) and the median.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
seeds=${2:-20}
seconds=${3:-300}
game="$build/tramvolta"
[ -x "$game" ] || { echo "autopilot_survival: no game at $game (build it first)" >&2; exit 2; }

# shellcheck source=process_bench.sh
source "$root/bench/process_bench.sh"
begin_process_bench

run_seed() {
  local seed=$1 dir="$work/seed$1"
  mkdir -p "$dir"
  "$game" --data-dir "$dir" --device-id Autopilot1 prefs set SaveGameGuide NO --protected \
    >/dev/null
  "$game" --headless --data-dir "$dir" --device-id Autopilot1 --now 2026-12-22T10:00:00 \
    --seed "$seed" --run-for "$seconds" --autoplay --dump "$dir/dump.json" 2>"$dir/err" ||
    { echo "autopilot_survival: seed $seed exited with $?" >&2; return 1; }
  # Each seed's line goes to a file of its own: lines of parallel runs never interleave.
  python3 - "$dir/dump.json" "$seconds" "$seed" >"$dir/result" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
run = dump["run"]
survival = run["autopilot"]["survival"]
# A run that never crashed survived to the end of the time it had.
seconds = survival[0] if survival else run["lastRunSeconds"]
print(f"{sys.argv[3]} {seconds:.1f} {'crash' if survival else 'alive'}")
PY
}

jobs=$(nproc)
export -f run_seed
export game work seconds
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'run_seed {}'
for seed in $(seq 1 "$seeds"); do cat "$work/seed$seed/result"; done >"$work/survival.txt"
cat "$work/survival.txt"
python3 - "$work/survival.txt" <<'PY'
import statistics, sys
values = [float(line.split()[1]) for line in open(sys.argv[1])]
alive = sum(1 for line in open(sys.argv[1]) if line.split()[2] == "alive")
print(f"median survival {statistics.median(values):.1f} s over {len(values)} seeds; "
      f"{sum(v >= 120 for v in values)} reached 2 minutes; {alive} never crashed")
PY
