# Sourced by the whole-process benchmarks, which run the game as a child process.
#
# begin_process_bench makes the work folder ($work) and sets the clean-up that, on exit,
# stops the game ($game_pid) and the X server ($xvfb_pid) when they were started, and removes
# the folder.
#
# start_xvfb NAME starts Xvfb on a display number nobody holds, waits for it, and sets
# xvfb_pid and DISPLAY (with Mesa's software renderer); it exits the script, naming NAME,
# when it cannot.
begin_process_bench() {
  work=$(mktemp -d)
  xvfb_pid=""
  game_pid=""
  trap end_process_bench EXIT
}

end_process_bench() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

start_xvfb() {
  local name=$1 n display=""
  command -v Xvfb >/dev/null || { echo "$name: Xvfb is not installed" >&2; exit 2; }
  for n in $(seq 40 99); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
  done
  [ -n "$display" ] || { echo "$name: no free display number" >&2; exit 1; }
  Xvfb ":$display" -screen 0 1024x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$display" ] || { echo "$name: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1
}
