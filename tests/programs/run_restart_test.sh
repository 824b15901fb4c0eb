#!/usr/bin/env bash
# scripts/run when pelok restarts itself: the program leaves a script running as it ends
# (detached, in a session of its own), which waits for it and starts it again. The server
# stays up while the restarted program runs and goes down once it has ended; a program pelok
# opened that lives on (a viewer, say) keeps nothing waiting.
#   run_restart_test.sh
# The copy of scripts/run runs beside stand-ins for scripts/db (a port file while "up") and
# for pelok_setup and pelok (no build, no server, no display).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/programs/scripttest.sh"
begin_script_test run_restart_test
viewer=
cleanup() {
  if [ -n "$viewer" ]; then kill "$viewer" 2>/dev/null || true; fi
  rm -rf -- "$work"
}
trap cleanup EXIT

. "$root/tests/programs/runstandins.sh"
run_standins "$root" "$work"
printf '#!/usr/bin/env bash\n' >"$work/build/programs/pelok_setup"
# The first start asks for a restart as pelok does: a detached script that waits for the
# program's process and starts it again; it also opens a "viewer" that outlives it. The
# restarted program notes whether the server is still up, a few seconds after its start. The
# viewer lives far longer than any run (the cleanup ends it): the run has not waited for it
# when it is still there after the run ended.
cat >"$work/build/programs/pelok" <<'PROGRAM'
#!/usr/bin/env bash
home=$(dirname "$1")
if [ ! -f "$home/restarted" ]; then
  touch "$home/restarted"
  printf 'while kill -0 %s 2>/dev/null; do sleep 1; done\nexec %q %q\n' "$$" "$0" "$1" \
    >"$home/restart.sh"
  setsid -f /bin/sh "$home/restart.sh"
  setsid sleep 900 </dev/null >/dev/null 2>&1 &
  echo $! >"$home/viewer"
  exit 0
fi
sleep 3
if [ -f "$home/db/port" ]; then echo up >"$home/second"; else echo down >"$home/second"; fi
PROGRAM
chmod 755 "$work/build/programs/pelok_setup" "$work/build/programs/pelok"

home=$work/home
# The time limit (below the test's own) only ends a run that hangs; whether the run waited is
# read from the viewer.
PELOK_HOME=$home PELOK_BUILD_DIR=$work/build timeout 100 bash "$work/repo/scripts/run" --no-build \
  >"$work/run.log" 2>&1 || fail "the run failed: $(cat "$work/run.log")"
viewer=$(cat "$home/viewer")
[ -f "$home/second" ] || fail "the run ended before the restarted program (server: $([ -f "$home/db/port" ] && echo up || echo down))"
[ "$(cat "$home/second")" = up ] || fail "the server was stopped under the restarted program"
[ ! -f "$home/db/port" ] || fail "the server still runs after the restarted program ended"
kill -0 "$viewer" 2>/dev/null || fail "the run waited for the viewer"
[ -z "$(find "$home" -name 'family.*')" ] || fail "the run left its file behind"
echo "run_restart_test: passed"
