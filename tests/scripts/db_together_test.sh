#!/usr/bin/env bash
# scripts/db: servers started at the same moment all come up. A new server's first start
# deletes every leftover temporary table file in its temporary folder; with /tmp shared, one
# server's start took away another's while that one was still making its system tables.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../programs/scripttest.sh
. "$here/../programs/scripttest.sh"
begin_script_test db_together
db="$here/../../scripts/db"
count=8

stop_all() {
  for i in $(seq 1 "$count"); do bash "$db" stop "$work/s$i" >/dev/null 2>&1 || true; done
  rm -rf -- "$work"
}
trap stop_all EXIT

for round in 1 2; do
  for i in $(seq 1 "$count"); do
    (bash "$db" start "$work/s$i" >"$work/start$i.log" 2>&1 && echo ok >"$work/rc$i" ||
      echo failed >"$work/rc$i") &
  done
  wait
  for i in $(seq 1 "$count"); do
    [ "$(cat "$work/rc$i")" = ok ] ||
      fail "round $round: server $i of $count did not start: $(tail -5 "$work/start$i.log")"
  done
  for i in $(seq 1 "$count"); do bash "$db" stop "$work/s$i" >/dev/null 2>&1; rm -rf -- "$work/s$i"; done
done
echo "db_together: $count servers started together twice"
