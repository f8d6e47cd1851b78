#!/usr/bin/env bash
# Installs the Debian packages listed in deps/debian-packages.txt that are not yet installed.
# Uses apt-get as root, or through sudo; says clearly when neither is possible.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/deps/debian-packages.txt"

missing=()
while read -r pkg; do
  pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
  [ -n "$pkg" ] || continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done <"$list"

[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  run=(sudo)
else
  echo "setup: cannot install ${missing[*]}: not root and sudo is not available; install them with apt-get as root" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
