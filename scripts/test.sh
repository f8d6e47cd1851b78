#!/usr/bin/env bash
# Runs every test from a fresh machine: installs what is missing, checks the formatting,
# runs cppcheck over src/, builds with warnings as errors, checks the game's data files
# (check-assets), runs the suite, then builds and
# runs the same suite with the address and undefined-behaviour sanitizers. Exits non-zero
# on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/setup.sh

echo "== formatting"
mapfile -t sources < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' \
  'bench/*.h' 'bench/*.cpp' 2>/dev/null || find src tests bench -name '*.h' -o -name '*.cpp')
clang-format --dry-run --Werror "${sources[@]}"

echo "== static analysis"
cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr --std=c++20 \
  --suppressions-list=scripts/cppcheck-suppressions.txt -I src -j "$jobs" --quiet src/

run_suite() {
  local dir=$1; shift
  echo "== build $dir"
  cmake -S . -B "$dir" -G Ninja -DTRAMVOLTA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The data files are checked once, by the plain build's game.
  if [ "$dir" = build ]; then
    echo "== data files"
    "$dir/tramvolta" check-assets assets
  fi
  echo "== tests $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRAMVOLTA_SANITIZE=ON -DTRAMVOLTA_BENCH=OFF
echo "== all tests passed, plain and with sanitizers"
