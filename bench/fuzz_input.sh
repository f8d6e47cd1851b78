#!/usr/bin/env bash
# Plays random input scripts into the headless game and checks that every one ends well: a
# script the parser takes runs to its end with exit 0 and leaves the game in a state it can
# leave (back on the menu or in a run that still moves); a script it refuses is refused with
# its line and exit 2, never a crash. The scripts mix every action, bursts of thousands of
# swipes a second, a swipe on every frame through crashes, pauses and the save-me, presses
# of every button of the main scene, and cut, shuffled and oversized lines.
#
#   bash bench/fuzz_input.sh [BUILD_DIR] [SCRIPTS] [SECONDS]
#
# BUILD_DIR defaults to build, SCRIPTS to 40, SECONDS (of the loop's clock per script) to 60.
# Each script is followed by IDLE seconds without input (default 40): a game that is not stuck
# is by then back on the menu, still in a run, or paused by the player.
# Exits 0 when every script ended as it should; a failing script is kept and named.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
scripts=${2:-40}
seconds=${3:-60}
idle=${IDLE:-40}
game="$build/tramvolta"
[ -x "$game" ] || { echo "fuzz_input: no game at $game (build it first)" >&2; exit 2; }

# shellcheck source=process_bench.sh
source "$root/bench/process_bench.sh"
begin_process_bench
kept="${TMPDIR:-/tmp}/tramvolta-fuzz-input"
mkdir -p "$kept"

# The main scene's buttons, so that presses reach real ones as well as made-up names.
buttons=$(python3 - "$root/assets/scenes/MainGame.json" <<'PY'
import json, sys
names = set()
def walk(o):
    if any(b.get("type") == "Button" for b in o.get("behaviours", [])):
        names.add(o.get("name", ""))
    for c in o.get("children", []):
        walk(c)
for o in json.load(open(sys.argv[1])).get("objects", []):
    walk(o)
print(" ".join(sorted(n for n in names if n and " " not in n)))
PY
)

make_script() {
  python3 - "$1" "$seconds" "$buttons" "$2" <<'PY'
import random, sys
seed, seconds, buttons, out = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3].split(), sys.argv[4]
rng = random.Random(seed)
actions = ["tap", "swipe left", "swipe right", "swipe up", "swipe down", "doubletap", "back",
           "key Left", "key Right", "key Up", "key Down", "key Space", "key Return",
           "key Escape", "key A", "key F11", "focus lost"]
actions += ["button " + b for b in buttons] + ["button NoSuchButton"]
lines, t = [], 0.0
# The menu first, so that most of the time is spent in runs.
lines.append("5 tap")
t = 5.0
kind = seed % 5
while t < seconds:
    mode = rng.random()
    if kind == 0 or mode < 0.1:
        # A burst: thousands of swipes a second for a moment.
        for _ in range(rng.randint(500, 3000)):
            t += 0.0002
            lines.append(f"{t:.4f} {rng.choice(actions[1:5])}")
    elif kind == 1 or mode < 0.3:
        # A swipe on every frame for a while, crashes and boxes included.
        for _ in range(rng.randint(60, 600)):
            t += 1 / 60
            lines.append(f"{t:.4f} {rng.choice(actions)}")
    else:
        t += rng.expovariate(3.0)
        lines.append(f"{t:.4f} {rng.choice(actions)}")
    if rng.random() < 0.05:
        t += rng.uniform(0.5, 4.0)  # a pause of the finger
        lines.append(f"{t:.4f} tap")
broken = None
if kind == 4:
    # A script the parser must refuse, at a line of its choosing.
    at = rng.randrange(len(lines))
    broken = rng.choice(["cut", "unknown", "back in time", "huge", "long", "nan"])
    if broken == "cut":
        # A record cut off in the middle of a line, before its end line.
        lines = ["# tramvolta input record"] + lines[:at] + [lines[at][: max(1, len(lines[at]) // 2)]]
    elif broken == "unknown":
        lines[at] = lines[at].split()[0] + " wiggle"
    elif broken == "back in time":
        lines[at] = "0.00001 tap" if at > 0 else "-1 tap"
    elif broken == "huge":
        lines[at] = "1e300 tap"
    elif broken == "long":
        lines[at] = lines[at].split()[0] + " button " + "B" * 10000
    else:
        lines[at] = "nan swipe up"
with open(out, "w") as f:
    f.write("\n".join(lines) + ("" if broken == "cut" else "\n"))
print("refuse" if broken else "play", len(lines))
PY
}

failures=0
for n in $(seq 1 "$scripts"); do
  script="$work/script$n.txt"
  read -r expect count < <(make_script "$n" "$script")
  data="$work/data$n"
  status=0
  "$game" --headless --data-dir "$data" --seed "$n" --now 2026-12-22T10:00:00 --device-id Fuzz1 \
    --input "$script" --run-for "$(python3 -c "print($seconds + $idle)")" --dump "$work/dump$n.json" >"$work/out$n" \
    2>"$work/err$n" || status=$?
  verdict="ok"
  if [ "$expect" = refuse ]; then
    if [ "$status" -ne 2 ] || ! grep -q "script$n.txt:[0-9]*: " "$work/err$n"; then
      verdict="not refused with its line and exit 2 (exit $status)"
    fi
  elif [ "$status" -ne 0 ]; then
    verdict="exit $status"
  elif ! python3 - "$work/dump$n.json" 2>>"$work/err$n" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
# Left alone after the input, the game is on the menu again or still in a run (paused, or
# flying, or on the bonus road); a crash's box and the end of a run have long timed out.
assert d["statusGame"] in (0, 1, 2, 4, 6), "statusGame %d" % d["statusGame"]
# Time went on to the end: nothing hung the loop.
assert d["run"]["clock"] > 0
PY
  then
    verdict="stuck or broken state in its dump"
  fi
  echo "script $n ($count lines, expected to $expect): $verdict"
  if [ "$verdict" != ok ]; then
    failures=$((failures + 1))
    cp "$script" "$work/err$n" "$kept/" 2>/dev/null || true
    echo "  kept in $kept/script$n.txt; its errors in $kept/err$n" >&2
  fi
done
echo "fuzz_input: $failures of $scripts scripts failed"
[ "$failures" -eq 0 ]
