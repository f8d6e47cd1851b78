#!/usr/bin/env bash
# Fuzzes the scene and template loader, and the JSON reader under it, with libFuzzer under the
# address and undefined-behaviour sanitizers, starting from the game's own scenes and
# templates.
#
#   bash bench/fuzz_scene_loader.sh [SECONDS] [RUNS]
#
# Runs for SECONDS (default 60) or RUNS inputs (default: no limit), whichever ends first.
# Exits 0 when nothing crashed; a crashing input is left in the work folder and named.
set -euo pipefail

seconds="${1:-60}"
runs="${2:--1}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${FUZZ_WORK_DIR:-$root/build-fuzz-scene}"

compiler=""
for candidate in clang++-14 clang++; do
  if command -v "$candidate" >/dev/null 2>&1; then
    compiler="$candidate"
    break
  fi
done
if [[ -z "$compiler" ]]; then
  echo "fuzz_scene_loader: clang is needed; install it with: apt-get install clang-14 libfuzzer-14-dev" >&2
  exit 2
fi

mkdir -p "$work/seeds" "$work/corpus" "$work/crashes"
binary="$work/fuzz_scene_loader"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I "$root/src")
mapfile -t sources < <(ls "$root"/src/platform/core/*.cpp "$root"/src/platform/scene/*.cpp)
if ! "$compiler" "${flags[@]}" "$root/bench/fuzz/fuzz_scene_loader.cpp" "${sources[@]}" \
      -o "$binary" 2>"$work/build.log"; then
  cat "$work/build.log" >&2
  echo "fuzz_scene_loader: the target does not build; libFuzzer comes with: apt-get install libfuzzer-14-dev (and nlohmann-json3-dev)" >&2
  exit 2
fi

# The game's own data files, and a few small ones that reach the loader's corners.
cp "$root"/assets/scenes/*.json "$root"/assets/templates/*.json "$work/seeds/" 2>/dev/null || true
printf '%s' '{"objects": [{"template": "Gem", "name": "A"}, {"name": "B", "behaviours": [{"type": "Gadget", "target": "A/Shine", "label": "B", "calls": [{"target": "A", "routine": "Go", "argument": 1.5}], "layers": ["ZNV-Terrain"]}]}]}' >"$work/seeds/refs.json"
printf '%s' '{"objects": [{"template": "Loop"}, {"name": "C[1]"}, {"name": "D", "children": [{"name": "E"}, {"name": "E"}], "behaviours": [{"type": "Gadget", "targets": ["D/E[1]", "D/E[9]", "D/E"]}]}]}' >"$work/seeds/paths.json"
printf '\xef\xbb\xbf{"objects": [{"name": "\xc3\x28"}]}' >"$work/seeds/utf8.json"

log="$work/fuzz.log"
status=0
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
  "$binary" -max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 -timeout=10 \
  -max_len=65536 -artifact_prefix="$work/crashes/" "$work/corpus" "$work/seeds" >"$log" 2>&1 ||
  status=$?
executions="$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' | tail -1 || true)"
if [[ $status -ne 0 ]]; then
  tail -n 40 "$log" >&2
  echo "fuzz_scene_loader: a crash after ${executions:-?} executions; inputs in $work/crashes" >&2
  exit 1
fi
echo "fuzz_scene_loader: ${executions:-?} executions in ${seconds} s, no crash (log: $log)"
