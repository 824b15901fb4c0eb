# Sourced by the end-to-end tests that drive the program under Xvfb with xdotool.

# Starts Xvfb (1280x800) on the first free display numbered FIRST to LAST, sets xvfb_pid and
# exports DISPLAY and QT_QPA_PLATFORM=xcb; waits until the display answers. The tests that
# may run side by side take ranges of their own.
start_xvfb() {
  local first=$1 last=$2 n display=
  for n in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      display=:$n
      break
    fi
  done
  [ -n "$display" ] || fail "no free display"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
  for _ in $(seq 1 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

# The first window whose name matches, within ASeconds; empty when none appeared.
wait_window() {
  local name=$1 seconds=$2 id
  for _ in $(seq 1 $((seconds * 5))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
}
