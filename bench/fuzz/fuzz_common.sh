#!/usr/bin/env bash
# Shared steps of the libFuzzer scripts in bench/: read the time and run limits, find clang,
# build a target under the address and undefined-behaviour sanitizers, and run it on a seed
# folder, naming any crashing input. Sourced, not run; the caller sets `set -euo pipefail`.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/fuzz/fuzz_common.sh"
#   fuzz_init NAME DEFAULT_WORK_FOLDER_NAME "$@"   # sets seconds, runs, root, work, binary
#   fuzz_build "PACKAGE HINT" SOURCES... [LINK FLAGS...]
#   ...write seeds into "$work/seeds"...
#   fuzz_run [EXTRA LIBFUZZER FLAGS...]

# Reads [SECONDS] [RUNS] and makes the work folders. FUZZ_WORK_DIR overrides the work folder.
fuzz_init() {
  fuzz_name="$1"
  local default_work="$2"
  shift 2
  seconds="${1:-60}"
  runs="${2:--1}"
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  work="${FUZZ_WORK_DIR:-$root/$default_work}"
  binary="$work/$fuzz_name"
  mkdir -p "$work/seeds" "$work/corpus" "$work/crashes"
}

# Sets compiler to the first clang++ on PATH; exits 2 with how to install it when there is none.
fuzz_find_compiler() {
  local candidate
  for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null 2>&1; then
      compiler="$candidate"
      return 0
    fi
  done
  echo "$fuzz_name: clang is needed; install it with: apt-get install clang-14 libfuzzer-14-dev" >&2
  exit 2
}

# Builds "$binary" from the given sources and link flags; the first argument names the
# development packages the target needs besides libFuzzer, for the message when it fails.
fuzz_build() {
  local hint="$1"
  shift
  fuzz_find_compiler
  local flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
               -fno-sanitize-recover=undefined -I "$root/src")
  if ! "$compiler" "${flags[@]}" "$@" -o "$binary" 2>"$work/build.log"; then
    cat "$work/build.log" >&2
    echo "$fuzz_name: the target does not build; libFuzzer comes with: apt-get install libfuzzer-14-dev (and $hint)" >&2
    exit 2
  fi
}

# Runs the fuzzer on the corpus and seeds; exits 1 naming the crash folder when it crashed.
fuzz_run() {
  local log="$work/fuzz.log"
  local status=0
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    "$binary" -max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 -timeout=10 \
    "$@" -artifact_prefix="$work/crashes/" "$work/corpus" "$work/seeds" >"$log" 2>&1 ||
    status=$?
  local executions
  executions="$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' | tail -1 || true)"
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$log" >&2
    echo "$fuzz_name: a crash after ${executions:-?} executions; inputs in $work/crashes" >&2
    exit 1
  fi
  echo "$fuzz_name: ${executions:-?} executions in ${seconds} s, no crash (log: $log)"
}
