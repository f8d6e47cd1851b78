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

# shellcheck source=fuzz/fuzz_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/fuzz/fuzz_common.sh"
fuzz_init fuzz_scene_loader build-fuzz-scene "$@"
mapfile -t sources < <(ls "$root"/src/platform/core/*.cpp "$root"/src/platform/scene/*.cpp)
fuzz_build "nlohmann-json3-dev" "$root/bench/fuzz/fuzz_scene_loader.cpp" "${sources[@]}"

# The game's own data files, and a few small ones that reach the loader's corners.
cp "$root"/assets/scenes/*.json "$root"/assets/templates/*.json "$work/seeds/" 2>/dev/null || true
printf '%s' '{"objects": [{"template": "Gem", "name": "A"}, {"name": "B", "behaviours": [{"type": "Gadget", "target": "A/Shine", "label": "B", "calls": [{"target": "A", "routine": "Go", "argument": 1.5}], "layers": ["ZNV-Terrain"]}]}]}' >"$work/seeds/refs.json"
printf '%s' '{"objects": [{"template": "Loop"}, {"name": "C[1]"}, {"name": "D", "children": [{"name": "E"}, {"name": "E"}], "behaviours": [{"type": "Gadget", "targets": ["D/E[1]", "D/E[9]", "D/E"]}]}]}' >"$work/seeds/paths.json"
printf '\xef\xbb\xbf{"objects": [{"name": "\xc3\x28"}]}' >"$work/seeds/utf8.json"

fuzz_run -max_len=65536
