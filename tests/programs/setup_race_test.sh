#!/usr/bin/env bash
# Two workstations' first starts together: pelok_setup twice on a fresh server, the second
# 0-300 ms after the first, 20 rounds. Every start succeeds, and the company and system
# databases hold exactly what one start alone makes.
#   setup_race_test.sh BUILD_DIR
# BUILD_DIR holds programs/pelok_setup. The server is a private one (scripts/db up).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$(cd "$1" && pwd)/programs/pelok_setup
home=$(mktemp -d /tmp/pelok-setup-race.XXXX)
rounds=${PELOK_SETUP_RACE_ROUNDS:-20}

fail() {
  echo "setup_race_test: $*" >&2
  exit 1
}

cleanup() {
  bash "$root/scripts/db" down "$home/db" >/dev/null 2>&1 || true
  rm -rf -- "$home"
}
trap cleanup EXIT

[ -x "$setup" ] || fail "$setup is missing"
# The server of this test is thrown away with it: nothing need be synced to the disk.
PELOK_DB_THROWAWAY=1 bash "$root/scripts/db" up "$home/db"
port=$(cat "$home/db/port")
export MYSQL_PWD
MYSQL_PWD=$(cat "$home/db/pelok_password")

sql() {
  mariadb --no-defaults --protocol=tcp -h127.0.0.1 -P"$port" -upelok -N -B -e "$1"
}

ini=$home/pelok.ini
printf '[Account]\r\nCompanyID=1\r\n[Database]\r\nServer=127.0.0.1\r\nPort=%s\r\nUser_Name=pelok\r\nPassword=%s\r\nDatabase=pelok_race\r\n[Logs]\r\nLogDir=%s/logs/\r\n[Path]\r\nTemporary=%s/temp\r\n' \
  "$port" "$MYSQL_PWD" "$home" "$home" >"$ini"

fresh() {
  sql "DROP DATABASE IF EXISTS pelok_race; DROP DATABASE IF EXISTS pelok_sys"
}

# The layout of both databases and the rows a start writes once.
made() {
  sql "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS
       WHERE TABLE_SCHEMA IN ('pelok_race', 'pelok_sys')
       ORDER BY TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION;
       SELECT masterType, COUNT(*) FROM pelok_race.master GROUP BY masterType ORDER BY 1;
       SELECT COUNT(*) FROM pelok_race.shop;
       SELECT COUNT(*) FROM pelok_race.menu_sheet;
       SELECT COUNT(*) FROM pelok_sys.master;
       SELECT COUNT(*) FROM pelok_sys.calendar;
       SELECT COUNT(*) FROM pelok_race.log"
}

fresh
"$setup" "$ini" >"$home/alone.out" 2>&1 || fail "a start alone failed: $(cat "$home/alone.out")"
expected=$(made)

for round in $(seq 1 "$rounds"); do
  fresh
  pause=$((RANDOM % 301))
  "$setup" "$ini" >"$home/first.out" 2>&1 &
  first=$!
  sleep "$(printf '0.%03d' "$pause")"
  "$setup" "$ini" >"$home/second.out" 2>&1 &
  second=$!
  wait "$first" || fail "round $round ($pause ms): the first start failed: $(cat "$home/first.out")"
  wait "$second" || fail "round $round ($pause ms): the second start failed: $(cat "$home/second.out")"
  [ "$(made)" = "$expected" ] || {
    diff <(echo "$expected") <(made) >&2 || true
    fail "round $round ($pause ms): the databases differ from those of a start alone"
  }
done
echo "setup_race_test: $rounds rounds passed"
