# Sourced by the end-to-end tests that drive the program under Xvfb with xdotool. The
# sourcing script sets root (the source tree) and, where it wants another screen than
# 1280x800, xvfb_size, and starts with begin_e2e_session, which sets the rest: home (the
# PELOK_HOME of the runs), artefacts (the folder of the screenshots and run logs), e2e_name
# (its name in messages), build_dir and run_pid.
#
# No input is sent on a timer: each step first waits for what it needs (a window by its
# name, a pop-up mapped, the keyboard focus, a screen's line in the program's log, a stored
# value), polling up to $patience seconds, which a loaded two-core machine meets. A step
# that is not met fails with what was waited for and saves the screen as e2e-failure.png.
patience=${PELOK_E2E_PATIENCE:-60}

# A command that fails outside fail() ends the test (set -e): say where, and keep the screen.
set -E
trap 'echo "$e2e_name: line $LINENO failed: $BASH_COMMAND" >&2
  if [ -n "${DISPLAY:-}" ]; then import -window root "$artefacts/e2e-failure.png" 2>/dev/null || true; fi' ERR

fail() {
  echo "$e2e_name: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then import -window root "$artefacts/e2e-failure.png" 2>/dev/null || true; fi
  exit 1
}

# Polls a command every 0.2 s until it succeeds, at most SECONDS; status 1 when it never did.
#   wait_until SECONDS COMMAND [ARGS...]
wait_until() {
  local seconds=$1 deadline
  shift
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Starts Xvfb ($xvfb_size, 1280x800 unless the sourcing script set another) on a display it
# picks free itself (two servers starting at the same
# moment never share one), sets xvfb_pid, exports DISPLAY and QT_QPA_PLATFORM=xcb and waits
# until the display answers.
start_xvfb() {
  local number=$home/xvfb-display
  # Everything in the home is the user's alone (run_test.sh checks).
  : >"$number"
  chmod 600 "$number"
  Xvfb -displayfd 3 -screen 0 "${xvfb_size:-1280x800}x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_until "$patience" grep -q . "$number" || fail "Xvfb told no display within ${patience}s"
  export DISPLAY=:$(head -n 1 "$number") QT_QPA_PLATFORM=xcb
  wait_until "$patience" xdotool getdisplaygeometry >/dev/null 2>&1 ||
    fail "the display $DISPLAY did not answer within ${patience}s"
}

# The first visible window whose name matches NAME (a regular expression); status 1 without.
find_window() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$id" ] && echo "$id"
}

# The first window whose name matches, within SECONDS (default $patience); status 1 when
# none appeared.
wait_window() {
  wait_until "${2:-$patience}" find_window "$1"
}

# The window whose name matches, or the test fails naming WHAT it waited for.
#   id=$(need_window NAME WHAT)
need_window() {
  wait_window "$1" || fail "waited ${patience}s for $2 (a window named \"$1\")"
}

# Waits until no visible window matches NAME, or fails naming WHAT it waited for.
need_gone() {
  wait_until "$patience" not_shown "$1" || fail "waited ${patience}s for $2 (\"$1\" to close)"
}
not_shown() { ! find_window "$1" >/dev/null; }

# Runs a command (a click that opens a window) until a window named NAME shows, again every
# 15 s while it does not, for at most $patience seconds. Only for inputs whose target is not
# seen from outside (a row of a list, a tab) and that the opened modal window blocks once it
# shows, so that a late second input does nothing.
#   id=$(open_window NAME WHAT COMMAND [ARGS...])
open_window() {
  local name=$1 what=$2 deadline=$((SECONDS + patience))
  shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@"
    wait_window "$name" 15 && return 0
  done
  fail "waited ${patience}s for $what (a window named \"$name\")"
}

# The keyboard goes to the window that has the focus: waits until WINDOW has it.
need_focus() {
  wait_until "$patience" has_focus "$1" || fail "waited ${patience}s for the focus on $2"
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Types TEXT into the focused window. xdotool types a character that the keyboard map lacks
# by binding it to a spare key for that one press and unbinding it at once, and a busy
# program that reads the map late reads it unbound and loses the character. So the
# characters missing from the map are bound to spare keys here first, for the rest of the
# run, and xdotool finds them there.
type_text() {
  local LC_ALL=C.UTF-8 map=$home/keymap.xkb i char keysym added=
  xkbcomp -xkb "$DISPLAY" -o "$map" 2>/dev/null || fail "could not read the keyboard map"
  chmod 600 "$map"
  local -a spare
  # Every key the map names without symbols is spare (Xvfb's map has 17).
  mapfile -t spare < <(comm -23 \
    <(sed -n '/^xkb_keycodes/,/^};/p' "$map" | grep -o '^ *<[A-Z0-9+-]*> *=' | grep -o '<.*>' | sort -u) \
    <(sed -n '/^xkb_symbols/,$p' "$map" | grep -o 'key *<[A-Z0-9+-]*>' | grep -o '<.*>' | sort -u))
  for ((i = 0; i < ${#1}; i++)); do
    char=${1:i:1}
    [ "$(printf '%d' "'$char")" -gt 127 ] || continue
    keysym=$(printf 'U%04X' "'$char")
    grep -q "\[ *$keysym *\]" "$map" || [[ "$added" == *"$keysym"* ]] && continue
    [ "${#spare[@]}" -gt 0 ] || fail "no spare key left for \"$char\""
    added+="    key ${spare[0]} { [ $keysym ] };"$'\n'
    spare=("${spare[@]:1}")
  done
  if [ -n "$added" ]; then
    awk -v added="$added" '/^xkb_symbols/ { symbols = 1 }
      symbols && /^};/ { printf "%s", added; symbols = 0 } { print }' "$map" >"$map.new"
    xkbcomp -w 0 "$map.new" "$DISPLAY" 2>/dev/null || fail "could not bind the keys of \"$1\""
    rm -f "$map.new"
  fi
  rm -f "$map"
  xdotool type --delay 50 "$1"
}

# Inputs to one window reach it in order: only a change of windows or screens is waited for.
click() {
  xdotool mousemove "$1" "$2" click 1
}
double_click() {
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
}
# Clicks at X Y within the window with the id (from its top left corner): a dialog's
# place follows the screen and the main window, its controls stay where they are in it.
click_in() {
  click $(window_point "$@")
}
# The screen's point X Y within the window with the id.
window_point() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")" || fail "no window $1"
  echo $((X + $2)) $((Y + $3))
}

# The mapped top-level windows of the display, one id a line.
top_windows() {
  xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | sort
}

# Clicks at X Y and waits for a top-level window that was not shown before (a pop-up list
# or menu); prints its id.
#   id=$(click_popup X Y WHAT)
click_popup() {
  local before
  before=$(top_windows)
  xdotool mousemove "$1" "$2" click 1
  wait_until "$patience" new_window "$before" || fail "waited ${patience}s for $3 to pop up"
}
new_window() {
  local id
  id=$(comm -13 <(echo "$1") <(top_windows) | head -n 1)
  [ -n "$id" ] && echo "$id"
}

# Waits until the window with the id is no longer mapped (a pop-up that took its choice).
need_unmapped() {
  wait_until "$patience" unmapped "$1" || fail "waited ${patience}s for $2 to close"
}
unmapped() { ! top_windows | grep -qx "$1"; }

# How often the program's log says that the screen TITLE became active; the log is in
# Shift_JIS as the program writes it.
activations() {
  iconv -c -f CP932 -t UTF-8 "$home/logs/pelok.log" 2>/dev/null |
    grep -c "$1がアクティブになりました" || true
}

# Clicks the menu entry at X Y until the program's log tells that the screen TITLE became
# active once more, again every 10 s while it does not (the click may reach a window the
# web engine is making anew), for at most $patience seconds.
#   open_screen X Y TITLE
open_screen() {
  local before deadline=$((SECONDS + patience))
  before=$(activations "$3")
  while [ "$SECONDS" -lt "$deadline" ]; do
    xdotool mousemove "$1" "$2" click 1
    wait_until 10 activated "$3" "$before" && return 0
  done
  fail "waited ${patience}s for the screen $3 to open"
}
activated() { [ "$(activations "$1")" -gt "$2" ]; }

# Starts bash scripts/run --no-build [ARGS...] in the background (run_pid), its output in
# ARTEFACTS/LOG, and notes how often the home screen was active before it.
#   start_run LOG [ARGS...]
start_run() {
  homes_before=$(activations ダッシュボード)
  bash "$root/scripts/run" --no-build "${@:2}" >"$artefacts/$1" 2>&1 &
  run_pid=$!
}

# The main window once the start of the run is over: the home screen active and the window
# filling the screen (the home page made it anew and maximised it again). The id is taken in
# the same look as the checks: the window can be made anew between two looks.
#   main=$(need_main_window WHAT)
need_main_window() {
  wait_until $((2 * patience)) main_ready ||
    fail "waited $((2 * patience))s for $1 (the home screen in a full-screen window)"
}
# Prints the main window's id once it is ready; status 1 before.
main_ready() {
  local id
  [ "$(activations ダッシュボード)" -gt "$homes_before" ] && id=$(find_window "PELOK 2 Ver") &&
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: ${xvfb_size:-1280x800}" && echo "$id"
}

# The first start asks for the shop: Return takes the first one. The dialog may be made anew
# while it settles, so every selection window shown gets its Return, and one that stays
# gets it again after 10 s, until the main window opens.
# The Return goes to the focused dialog through the X server (XTEST, xdotool key without
# --window), press and release alike. With --window, xdotool decides for each event: the
# press went through XTEST to the focused dialog, which closed on it, and the release, its
# window no longer focused, was sent to that window past the server; the server then held
# Return down and repeated it, into whatever had the focus next (a clicked menu button
# opened its dialog, and the repeat's next press cancelled it).
#   main=$(choose_first_shop)
choose_first_shop() {
  local select last= sent=0 deadline=$((SECONDS + 2 * patience))
  while [ "$SECONDS" -lt "$deadline" ]; do
    main_ready && return 0
    if select=$(find_window "店舗の選択") &&
      { [ "$select" != "$last" ] || [ $((SECONDS - sent)) -ge 10 ]; }; then
      # No window manager gives it the focus: the test does.
      xdotool windowfocus "$select" 2>/dev/null || true
      if wait_until 5 has_focus "$select"; then xdotool key Return; fi
      last=$select
      sent=$SECONDS
    fi
    sleep 0.2
  done
  fail "waited $((2 * patience))s for the main window after the shop selection"
}

# Ends pelok (the main window's process) and waits for the run (run_pid) to finish.
end_run() {
  local pid
  pid=$(wait_until "$patience" main_pid) || fail "waited ${patience}s for the main window's process"
  kill "$pid"
  wait "$run_pid" || true
  run_pid=
}
# Closes pelok as a user does, with 終了 on the status bar, and waits for the run (run_pid)
# to finish.
close_run() {
  local deadline=$((SECONDS + patience))
  local size=${xvfb_size:-1280x800}
  # 終了 lies at the bottom left of the screen, 24 pixels above its edge.
  xdotool mousemove 35 $((${size#*x} - 24)) click 1
  while kill -0 "$run_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited ${patience}s for the run to end after 終了"
    sleep 0.2
  done
  wait "$run_pid" || true
  run_pid=
}
main_pid() {
  local id
  id=$(find_window "PELOK 2 Ver") && xdotool getwindowpid "$id" 2>/dev/null
}

# A second workstation beside the first, with a home and a display of its own: the
# helpers above then drive it (home, DISPLAY, PELOK_HOME), until back_to_first_pc.
second_home=
second_xvfb=
second_run=
begin_second_pc() {
  first_home=$home first_display=$DISPLAY first_xvfb=$xvfb_pid first_run=$run_pid
  second_home=$(mktemp -d /tmp/pelok-second-pc.XXXX)
  home=$second_home
  export PELOK_HOME=$second_home
  start_xvfb
  second_xvfb=$xvfb_pid
  xvfb_pid=$first_xvfb
}
# Ends the second workstation's run (when it still runs), its display and its home, and
# drives the first one again.
back_to_first_pc() {
  if [ -n "$run_pid" ] && [ "$run_pid" != "$first_run" ]; then kill "$run_pid" 2>/dev/null || true; fi
  end_second_pc
  home=$first_home run_pid=$first_run
  export PELOK_HOME=$first_home DISPLAY=$first_display
}
end_second_pc() {
  if [ -n "$second_xvfb" ]; then kill "$second_xvfb" 2>/dev/null || true; fi
  if [ -n "$second_home" ]; then rm -rf -- "$second_home"; fi
  second_xvfb= second_home=
}

# Ends what a test started: the program's run, its database server and Xvfb, and its home.
end_e2e_session() {
  if [ -n "$second_home" ]; then
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
    end_second_pc
    home=$first_home run_pid=$first_run xvfb_pid=$first_xvfb
  fi
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
  bash "$root/scripts/db" down "$home/db" >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf -- "$home"
}

# The start of every run test: its name, the build (programs/pelok and programs/pelok_setup)
# and the folder of its screenshots, then the display, and the runs' home and build for
# scripts/run, all ended when the test ends. The server of a run is thrown away with it:
# nothing need be synced to the disk.
#   begin_e2e_session NAME BUILD_DIR ARTEFACTS_DIR
begin_e2e_session() {
  e2e_name=$1
  build_dir=$(cd "$2" && pwd)
  artefacts=$3
  mkdir -p "$artefacts"
  xvfb_pid= run_pid=
  home=$(mktemp -d "/tmp/pelok-${e2e_name//_/-}.XXXX")
  trap end_e2e_session EXIT
  start_xvfb
  export PELOK_HOME=$home PELOK_BUILD_DIR=$build_dir PELOK_DB_THROWAWAY=1
}

# Whether the run's own database server runs.
server_running() {
  [ -f "$home/db/port" ] && [ -n "$(cat "$home/db/data/mariadbd.pid" 2>/dev/null)" ] &&
    kill -0 "$(cat "$home/db/data/mariadbd.pid")" 2>/dev/null
}
