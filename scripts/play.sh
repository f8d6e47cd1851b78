#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Options go to the game
# (see: bash scripts/play.sh --help); with no display it runs headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tramvolta -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
exec ./build/tramvolta "$@"
