#!/usr/bin/env bash
# scripts/run on the first PC when pelok_setup cannot reach or prepare the database (a wrong
# password in pelok.ini): pelok starts all the same, so that its start-failure screen says
# what was tried, and the server goes down after it. A wrong command line (status 2) ends
# the run before pelok.
#   run_setupfailure_test.sh
# The copy of scripts/run runs beside stand-ins for scripts/db and for pelok_setup and pelok
# (no build, no server, no display).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/programs/scripttest.sh"
begin_script_test run_setupfailure_test

. "$root/tests/programs/runstandins.sh"
run_standins "$root" "$work"
cat >"$work/build/programs/pelok_setup" <<'SETUP'
#!/usr/bin/env bash
echo "pelok_setup: Access denied for user 'pelok'@'127.0.0.1' (using password: YES)" >&2
exit "$(cat "$(dirname "$1")/setup_status")"
SETUP
# The program notes that it ran and whether the server was up meanwhile.
cat >"$work/build/programs/pelok" <<'PROGRAM'
#!/usr/bin/env bash
home=$(dirname "$1")
if [ -f "$home/db/port" ]; then echo up >"$home/pelok_ran"; else echo down >"$home/pelok_ran"; fi
exit 3
PROGRAM
chmod 755 "$work/build/programs/pelok_setup" "$work/build/programs/pelok"

run() {
  home=$work/home$1
  mkdir -p "$home"
  echo "$1" >"$home/setup_status"
  status=0
  PELOK_HOME=$home PELOK_BUILD_DIR=$work/build timeout 30 bash "$work/repo/scripts/run" --no-build \
    >"$work/run$1.log" 2>&1 || status=$?
}

run 1
[ "$(cat "$home/pelok_ran" 2>/dev/null)" = up ] || fail "pelok did not start on the running server: $(cat "$work/run1.log")"
[ "$status" = 3 ] || fail "the run ended with $status, not pelok's status"
grep -q "pelok shows why" "$work/run1.log" || fail "the run did not say so: $(cat "$work/run1.log")"
[ ! -f "$home/db/port" ] || fail "the server still runs after pelok ended"

run 2
[ ! -f "$home/pelok_ran" ] || fail "pelok started after a wrong command line"
[ "$status" = 2 ] || fail "the run ended with $status after a wrong command line"
echo "run_setupfailure_test: passed"
