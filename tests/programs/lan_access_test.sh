#!/usr/bin/env bash
# The network mode's account (scripts/db up with PELOK_DB_NETWORK=1, as scripts/run
# --network starts it) inside a network namespace of the test's own (unshare -rn): a veth
# link made first stands for a VPN or container bridge (10.99.0.1/24), a second one for the
# salon's network (192.0.2.10/24), which the default route leaves by.
#   lan_access_test.sh
# The server is offered on the salon's address; pelok_lan signs in from there only, unless
# the other subnet is named; it may use its company's database and read pelok_sys (and swap
# in new postal codes), and is refused another company's database, the pelok_sys writes a
# workstation does not make, and CREATE/DROP DATABASE.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
  exec unshare -rn bash "$0" --inside
fi

fail() {
  echo "lan_access_test: $*" >&2
  exit 1
}

ip link set lo up
ip link add vpn0 type veth peer name vpn1
ip addr add 10.99.0.1/24 dev vpn0
ip link add salon0 type veth peer name salon1
ip addr add 192.0.2.10/24 dev salon0
for link in vpn0 vpn1 salon0 salon1; do ip link set "$link" up; done
ip route add default dev salon0

state=$(mktemp -d /tmp/pelok-lan-test.XXXX)
cleanup() {
  bash "$root/scripts/db" stop "$state" >/dev/null 2>&1 || true
  rm -rf -- "$state"
}
trap cleanup EXIT

[ "$(bash "$root/scripts/db" lan-address)" = 192.0.2.10/24 ] ||
  fail "the offered address is $(bash "$root/scripts/db" lan-address), not the default route's"

up() {
  PELOK_DB_THROWAWAY=1 PELOK_DB_NETWORK=1 PELOK_DB_LAN_SUBNETS=${1:-} bash "$root/scripts/db" up "$state"
}
root_sql() {
  mariadb --no-defaults --protocol=socket --socket="$(cat "$state/socket")" --user=root -N -B -e "$1"
}
# Runs $2 as pelok_lan at the address $1; the client's output (an error too) on stdout.
lan_sql() {
  mariadb --no-defaults -h"$1" -P"$(cat "$state/port")" -upelok_lan -p"$(cat "$state/lan_password")" \
    --ssl --ssl-ca="$state/tls/ca.pem" -N -B -e "$2" 2>&1
}

up ""
[ "$(root_sql "SELECT GROUP_CONCAT(Host) FROM mysql.user WHERE User='pelok_lan'")" = \
  192.0.2.0/255.255.255.0 ] || fail "pelok_lan may sign in from: $(root_sql "SELECT GROUP_CONCAT(Host) FROM mysql.user WHERE User='pelok_lan'")"
root_sql "CREATE DATABASE pelok_1; CREATE TABLE pelok_1.t (id INT);
  CREATE DATABASE pelok_2; CREATE TABLE pelok_2.t (id INT); INSERT INTO pelok_2.t VALUES (7);
  CREATE DATABASE pelok_sys; CREATE TABLE pelok_sys.master (masterKey VARCHAR(40));
  CREATE TABLE pelok_sys.calendar (name VARCHAR(40)); CREATE TABLE pelok_sys.postno (postNo CHAR(7));"

# What a workstation does, each allowed.
while IFS= read -r statement; do
  output=$(lan_sql 192.0.2.10 "$statement") || fail "refused: $statement: $output"
done <<'SQL'
INSERT INTO pelok_1.t VALUES (1)
CREATE TABLE pelok_1.u (id INT)
CREATE TEMPORARY TABLE pelok_1.w (id INT)
DROP TABLE pelok_1.u
SELECT COUNT(*) FROM pelok_sys.master, pelok_sys.calendar, pelok_sys.postno
CREATE TABLE pelok_sys.postno_import LIKE pelok_sys.postno
INSERT INTO pelok_sys.postno_import VALUES ('1000001')
RENAME TABLE pelok_sys.postno TO pelok_sys.postno_replaced, pelok_sys.postno_import TO pelok_sys.postno
DROP TABLE pelok_sys.postno_replaced
SQL
[ "$(lan_sql 192.0.2.10 "SELECT postNo FROM pelok_sys.postno")" = 1000001 ] ||
  fail "the postal codes were not swapped in"

# What no workstation of company 1 needs, each refused.
while IFS= read -r statement; do
  if output=$(lan_sql 192.0.2.10 "$statement"); then fail "allowed: $statement"; fi
  grep -q "denied" <<<"$output" || fail "not refused for the rights: $statement: $output"
done <<'SQL'
SELECT * FROM pelok_2.t
UPDATE pelok_2.t SET id=8
INSERT INTO pelok_sys.master VALUES ('TAXRATE_0_9')
UPDATE pelok_sys.calendar SET name='x'
CREATE TABLE pelok_sys.x (id INT)
DROP TABLE pelok_sys.master
CREATE DATABASE pelok_3
DROP DATABASE pelok_2
SQL
[ "$(root_sql "SELECT id FROM pelok_2.t")" = 7 ] || fail "another company's row changed"

# The other link is no part of the salon's network: refused, until it is named.
if output=$(lan_sql 10.99.0.1 "SELECT 1"); then fail "signed in from the VPN's address"; fi
grep -q "not allowed to connect\|denied" <<<"$output" || fail "from the VPN's address: $output"
bash "$root/scripts/db" down "$state"
up "192.0.2.10/24 10.99.0.0/24"
output=$(lan_sql 10.99.0.1 "SELECT 1") || fail "the named subnet was refused: $output"
if PELOK_DB_NETWORK=1 PELOK_DB_LAN_SUBNETS="10.99.0.0/24'" bash "$root/scripts/db" down "$state" &&
  PELOK_DB_NETWORK=1 PELOK_DB_LAN_SUBNETS="10.99.0.0/24'" bash "$root/scripts/db" up "$state" 2>/dev/null; then
  fail "a subnet with a quote was taken"
fi
echo "lan_access_test: passed"
