#!/usr/bin/env bash
# scripts/run twice at once, round after round, on one PELOK_HOME: pelok.ini is always
# whole, and every folder under PELOK_HOME is 0700 and every file 0600, also those an older
# run left readable. Where the test runs as root, the account "nobody" can neither read
# pelok.ini nor hold db.lock.
#   run_race_test.sh [ROUNDS]
# The rounds stop early, after at least 20, once PELOK_RACE_SECONDS (default 300) have gone:
# on a loaded machine a round takes seconds, and the test must end well inside its timeout.
# The copy of scripts/run runs beside a stand-in for scripts/db (no server: "up" leaves a
# port file, a new port whenever the server was down, so that the settings are rewritten
# often) and stand-ins for pelok_setup and pelok (no build) that check the settings they
# are given and write a log file, as the programs do.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-150}
budget=${PELOK_RACE_SECONDS:-300}
. "$root/tests/programs/scripttest.sh"
begin_script_test run_race_test
# Only the modes made by scripts/run keep another account out.
chmod 755 "$work"

mkdir -p "$work/repo/scripts" "$work/build/programs"
cp "$root/scripts/run" "$work/repo/scripts/run"
cat >"$work/repo/scripts/db" <<'DB'
set -euo pipefail
state=$2
case "$1" in
  up)
    mkdir -p "$state"
    chmod 700 "$state"
    [ -f "$state/port" ] || echo $((20000 + RANDOM % 20000)) >"$state/port"
    [ -s "$state/pelok_password" ] || echo "secret$RANDOM" >"$state/pelok_password"
    ;;
  down) rm -f "$state/port" ;;
esac
DB
cat >"$work/build/programs/pelok_setup" <<'PROGRAM'
#!/usr/bin/env bash
ini=$1
home=$(dirname "$ini")
expected=$'\\[Account\\]\r CompanyID=1\r \\[Database\\]\r Server=127.0.0.1\r Port=[0-9]+\r User_Name=pelok\r Password=secret[0-9]+\r Database=pelok_1\r \\[Logs\\]\r LogDir=.*/logs/\r \\[Path\\]\r Temporary=.*/temp\r '
if ! [[ "$(tr '\n' ' ' <"$ini")" =~ ^${expected}$ ]]; then
  { echo "$(basename "$0") read a broken pelok.ini:"; od -c "$ini" | head -n 5; } >>"$home/../failures"
fi
echo "started" >>"$home/logs/$(basename "$0").log"
PROGRAM
chmod 755 "$work/build/programs/pelok_setup"
cp "$work/build/programs/pelok_setup" "$work/build/programs/pelok"

# What an older run left: folders and files that every account can read.
home=$work/home/pelok
mkdir -p "$home/logs" "$home/temp" "$home/db"
chmod 755 "$home" "$home/logs" "$home/temp"
touch "$home/db.lock" "$home/run.lock" "$home/logs/pelok.log"
chmod 644 "$home/db.lock" "$home/run.lock" "$home/logs/pelok.log"

run() {
  PELOK_HOME=$home PELOK_BUILD_DIR=$work/build bash "$work/repo/scripts/run" --no-build \
    >>"$work/run.log" 2>&1
}

done_rounds=0
for round in $(seq 1 "$rounds"); do
  if [ "$round" -gt 20 ] && [ "$SECONDS" -ge "$budget" ]; then break; fi
  # Now and then a first run, which writes the settings anew.
  if [ $((round % 4)) -eq 0 ]; then rm -f "$home/pelok.ini"; fi
  run &
  first=$!
  run &
  second=$!
  wait "$first" || fail "round $round: a run failed (see below)$(echo; tail -n 5 "$work/run.log")"
  wait "$second" || fail "round $round: a run failed (see below)$(echo; tail -n 5 "$work/run.log")"
  if [ -s "$work/home/failures" ]; then fail "round $round: $(cat "$work/home/failures")"; fi
  [ -s "$home/pelok.ini" ] || fail "round $round: pelok.ini is empty or missing"
  loose=$(find "$home" \( -type d ! -perm 700 \) -printf '%m %p\n' \
    -o \( -type f ! -perm 600 \) -printf '%m %p\n')
  [ -z "$loose" ] || fail "round $round: others may read: $loose"
  done_rounds=$round
done
leftovers=$(find "$home" -name 'pelok.ini?*')
[ -z "$leftovers" ] || fail "temporary settings left: $leftovers"

if [ "$(id -u)" -eq 0 ]; then
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  if as_nobody cat "$home/pelok.ini" >/dev/null 2>&1; then fail "nobody read pelok.ini"; fi
  if as_nobody flock -n "$home/db.lock" true 2>/dev/null; then fail "nobody held db.lock"; fi
  # The check is real: with the folder open, nobody would read a file left 0644.
  chmod 755 "$home"
  touch "$home/open"
  chmod 644 "$home/open"
  as_nobody cat "$home/open" >/dev/null || fail "the account nobody cannot run here"
  if as_nobody flock -n "$home/db.lock" true 2>/dev/null; then
    fail "nobody held db.lock in an open folder"
  fi
else
  echo "run_race_test: not root, the other account's access is not tried"
fi
echo "run_race_test: passed ($done_rounds rounds in ${SECONDS} s)"
