#!/usr/bin/env bash
# scripts/db up grants every subnet named, however they are set apart, and refuses a network
# value it cannot use (a subnet, the company database) before it changes anything: a stopped
# server stays stopped, a running one keeps the users of the network it was offered to.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../programs/scripttest.sh
. "$here/../programs/scripttest.sh"
begin_script_test db_lan_refused
db="$here/../../scripts/db"
state=$work/s
trap 'bash "$db" stop "$state" >/dev/null 2>&1 || true; rm -rf -- "$work"' EXIT

up() {
  PELOK_DB_THROWAWAY=1 PELOK_DB_NETWORK=1 PELOK_DB_LAN_SUBNETS=$1 PELOK_DB_LAN_DATABASE=${2:-pelok_1} \
    bash "$db" up "$state"
}
running() { [ -n "$(cat "$state/data/mariadbd.pid" 2>/dev/null)" ] && kill -0 "$(cat "$state/data/mariadbd.pid")" 2>/dev/null; }
hosts() {
  mariadb --no-defaults --protocol=socket --socket="$(cat "$state/socket")" --user=root -N -B \
    -e "SELECT GROUP_CONCAT(Host ORDER BY Host) FROM mysql.user WHERE User='pelok_lan'"
}

# Subnets apart by any white space, a line break too, are each granted.
for separator in " " $'\t' $'\n' $'\n  \n'; do
  up "10.77.0.0/24${separator}10.78.0.0/16" >/dev/null 2>&1 || fail "valid subnets were refused"
  [ "$(hosts)" = 10.77.0.0/255.255.255.0,10.78.0.0/255.255.0.0 ] ||
    fail "with $(printf %q "$separator") between two subnets pelok_lan may sign in from: $(hosts)"
  bash "$db" down "$state"
done
up 10.77.0.0/24 >/dev/null 2>&1 || fail "a valid subnet was refused"
[ "$(hosts)" = 10.77.0.0/255.255.255.0 ] || fail "pelok_lan may sign in from: $(hosts)"

# Each refused value, once with the server stopped and once with it running.
refused=("10.88.0.0/24'|pelok_1" "10.88.0.0|pelok_1" "10.88.0.0/7|pelok_1" "300.1.2.0/24|pelok_1"
  "10.88.0.0/24 10.89.0.0/24;|pelok_1" "10.88.0.0/24|pelok_sys" "10.88.0.0/24|pelok-1")
for value in "${refused[@]}"; do
  subnets=${value%|*} company=${value#*|}
  bash "$db" down "$state"
  if output=$(up "$subnets" "$company" 2>&1); then fail "taken: $value"; fi
  grep -q "not a subnet\|not a company database" <<<"$output" || fail "refused for another reason: $value: $output"
  ! running || fail "the server started for a refused value: $value"
  up 10.77.0.0/24 >/dev/null 2>&1 || fail "the server did not start again after: $value"
  if up "$subnets" "$company" >/dev/null 2>&1; then fail "taken by the running server: $value"; fi
  running || fail "the running server stopped for a refused value: $value"
  [ "$(hosts)" = 10.77.0.0/255.255.255.0 ] || fail "after $value pelok_lan may sign in from: $(hosts)"
done
echo "db_lan_refused: ${#refused[@]} values refused before anything changed"
