# shellcheck shell=bash
# Sourced by the tests of scripts/run that need no build, no server and no display: a copy
# of scripts/run in WORK/repo beside a stand-in for scripts/db ("up" leaves a port file and
# the password, "down" removes the port file), and the folder WORK/build/programs for the
# tests' own stand-ins of pelok_setup and pelok.
#   run_standins ROOT WORK
run_standins() {
  mkdir -p "$2/repo/scripts" "$2/build/programs"
  cp "$1/scripts/run" "$2/repo/scripts/run"
  cat >"$2/repo/scripts/db" <<'DB'
set -euo pipefail
state=$2
case "$1" in
  up) mkdir -p "$state"; echo 3306 >"$state/port"; echo secret >"$state/pelok_password" ;;
  down) rm -f "$state/port" ;;
esac
DB
}
