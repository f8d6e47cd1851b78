#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the given files, or over every source
# file of src/ when none are given, using build/compile_commands.json (configured first, so
# that it lists the files of today). Exits non-zero when clang-tidy finds anything. Slow on
# all of src/, so the test command does not run it.
#
#   bash scripts/lint.sh                        every .cpp of src/
#   bash scripts/lint.sh src/state/modules.cpp  just these files; a header counts when given
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v clang-tidy >/dev/null 2>&1; then
  echo "lint: clang-tidy is missing; bash scripts/setup.sh installs it" >&2
  exit 2
fi
# Configuring is quick and brings the compile database up to date with the files of src/.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  echo "lint: configuring build/ for its compile database"
  cmake -S . -B build -G Ninja >/dev/null
fi

options=(-p build --quiet)
if [ $# -gt 0 ]; then
  files=("$@")
  # Findings in headers count only for the headers given, not for everything they include.
  headers=()
  for file in "${files[@]}"; do
    if [ ! -f "$file" ]; then
      echo "lint: no such file: $file" >&2
      exit 2
    fi
    case "$file" in
      *.h) headers+=("$(realpath "$file" | sed 's/[][\.*^$+?(){}|/]/\\&/g')") ;;
    esac
  done
  if [ ${#headers[@]} -gt 0 ]; then
    options+=("--header-filter=^($(IFS='|'; echo "${headers[*]}"))\$")
  else
    options+=("--header-filter=^\$")
  fi
else
  mapfile -t files < <(find src -name '*.cpp' | sort)
fi

# One clang-tidy per file, several at once; xargs fails when any of them does.
if printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$jobs" clang-tidy "${options[@]}" 2>/dev/null; then
  echo "lint: clean (${#files[@]} files)"
else
  echo "lint: findings above" >&2
  exit 1
fi
