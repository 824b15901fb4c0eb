#!/usr/bin/env bash
# The built pelok_sync against a central database on a three-node MariaDB Galera cluster of
# the test's own: two sites, each with its tool naming a different node, while one node is
# killed and then a second one is killed and started again. Every row of both sites ends on
# the nodes that run, exactly once.
#
#   galera_test.sh PELOK_SYNC_PROGRAM DB_SCRIPT SCHEMA_DIR
#
# The cluster lives in a temporary folder, with servers started as plain processes (no
# service, no /etc/mysql). A node that rejoins needs a state-transfer method: the test's
# own copies nothing and lets Galera send the missed writesets from the donor's cache (IST).
# Every wait is bounded; whatever the test started is ended on exit.
set -euo pipefail

program=$1
db_script=$2
schema_dir=$3

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${top:-}" ]; then
    for log in "$top"/server*.log "$top"/tool_*/*.log; do
      [ -f "$log" ] && { echo "--- $log" >&2; tail -15 "$log" >&2; }
    done
  fi
  exit 1
}

provider=
for candidate in /usr/lib/galera/libgalera_smm.so /usr/lib/galera-4/libgalera_smm.so \
  /usr/lib64/galera-4/libgalera_smm.so /usr/lib64/galera/libgalera_smm.so; do
  [ -f "$candidate" ] && provider=$candidate && break
done
[ -n "$provider" ] || fail "the Galera provider (libgalera_smm.so) is missing: install galera-4 (scripts/setup does)"
[ -x "$program" ] || fail "no pelok_sync at $program"

# Short: the sockets live in it.
top=$(mktemp -d /tmp/pgal.XXXXXX)
tools=()
cleanup() {
  set +e
  for pid in "${tools[@]}"; do kill -9 "$pid" 2>/dev/null; done
  for n in 1 2 3; do
    pid=$(cat "$top/data$n/mariadbd.pid" 2>/dev/null) && kill -9 "$pid" 2>/dev/null
  done
  for site in a b; do bash "$db_script" stop "$top/site_$site" >/dev/null 2>&1; done
  if [ -n "${PELOK_GALERA_KEEP:-}" ]; then echo "kept $top" >&2; else rm -rf "$top"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# until_ok SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds.
until_ok() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$what (not within $limit s)"
    sleep 0.1
  done
}

# A port free now, below the kernel's range for outgoing connections and none of those taken
# before: a port the kernel hands out for port 0 may be taken by any client's connection
# before the node binds it (seen while other tests ran beside this one).
free_port() {
  /usr/bin/python3 - "$top"/*port* <<'PY'
import random, socket, sys
taken = set()
for name in sys.argv[1:]:
    try:
        taken.add(int(open(name).read()))
    except (OSError, ValueError):
        pass
low = int(open('/proc/sys/net/ipv4/ip_local_port_range').read().split()[0])
for _ in range(1000):
    port = random.randint(10000, low - 1)
    if port in taken:
        continue
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
PY
}

for n in 1 2 3; do
  for kind in port gport iport sport; do free_port >"$top/$kind$n"; done
  mkdir -p "$top/s$n" "$top/tmp$n"
done
root_flag=()
[ "$(id -u)" = 0 ] && root_flag=(--user=root)

# The state transfer: the joiner says where it listens and waits for the donor's position;
# the donor hands it over. No data move: the joiner's folder already holds the database, and
# Galera sends what it missed from the donor's cache.
mkdir -p "$top/bin"
cat >"$top/bin/wsrep_sst_pelok" <<EOF
#!/bin/bash
role=; addr=; gtid=
while [ \$# -gt 0 ]; do
  case "\$1" in --role) role=\$2; shift ;; --address) addr=\$2; shift ;; --gtid) gtid=\$2; shift ;; esac
  shift
done
addr=\${addr%%/*}
f="$top/sst-\${addr//[:.]/_}"
if [ "\$role" = joiner ]; then
  rm -f "\$f"; echo "ready \$addr/pelok"
  for i in \$(seq 300); do [ -s "\$f" ] && break; sleep 0.1; done
  [ -s "\$f" ] || exit 1
  cat "\$f"; rm -f "\$f"
else
  echo "\$gtid" >"\$f.tmp"; mv "\$f.tmp" "\$f"; echo "done \$gtid"
fi
EOF
chmod +x "$top/bin/wsrep_sst_pelok"
export PATH="$top/bin:$PATH"

node_args() {
  local n=$1 weight=1
  [ "$n" = 1 ] && weight=2
  local gaddr
  gaddr="gcomm://127.0.0.1:$(cat "$top/gport1"),127.0.0.1:$(cat "$top/gport2"),127.0.0.1:$(cat "$top/gport3")"
  local gport
  gport=$(cat "$top/gport$n")
  printf '%s\n' --no-defaults "${root_flag[@]}" --datadir="$top/data$n" \
    --pid-file="$top/data$n/mariadbd.pid" --log-error="$top/server$n.log" --tmpdir="$top/tmp$n" \
    --socket="$top/s$n/s" --port="$(cat "$top/port$n")" --bind-address=127.0.0.1 \
    --skip-name-resolve --performance-schema=OFF --innodb-buffer-pool-size=64M \
    --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=2 --binlog-format=ROW \
    --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB --max-allowed-packet=16M \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=pelok_test \
    --wsrep-cluster-address="$gaddr" --wsrep-node-address="127.0.0.1:$gport" \
    --wsrep-node-name="n$n" --wsrep-sst-method=pelok \
    --wsrep-sst-receive-address="127.0.0.1:$(cat "$top/sport$n")" \
    --wsrep-provider-options="base_port=$gport;gmcast.listen_addr=tcp://127.0.0.1:$gport;ist.recv_addr=127.0.0.1:$(cat "$top/iport$n");gcache.size=64M;pc.weight=$weight;evs.suspect_timeout=PT2S;evs.inactive_timeout=PT4S;evs.keepalive_period=PT0.5S"
}

# start_node N [EXTRA...]: starts node N in the background.
start_node() {
  local n=$1
  shift
  local args
  mapfile -t args < <(node_args "$n")
  setsid mariadbd "${args[@]}" "$@" </dev/null >>"$top/server$n.log" 2>&1 &
  disown
}

q() { timeout 10 mariadb --no-defaults --protocol=socket -S "$top/s$1/s" -uroot -N -B -e "$2" 2>/dev/null; }
status() { q "$1" "SHOW STATUS LIKE '$2'" | cut -f2; }
synced() { [ "$(status "$1" wsrep_local_state_comment)" = Synced ]; }
size_is() { [ "$(status "$1" wsrep_cluster_size)" = "$2" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
kill_node() {
  local pid
  pid=$(cat "$top/data$1/mariadbd.pid")
  kill -9 "$pid"
  until_ok 10 "node $1 did not end" gone "$pid"
  rm -f "$top/data$1/mariadbd.pid"
}

SECONDS=0
timeout 60 mariadb-install-db --no-defaults "${root_flag[@]}" --auth-root-authentication-method=normal \
  --skip-test-db --skip-name-resolve --datadir="$top/data1" --tmpdir="$top/tmp1" >"$top/install.log" 2>&1 ||
  fail "mariadb-install-db failed: $(tail -5 "$top/install.log")"

# Node 1 alone as a new cluster once, shut down cleanly: its state then names the cluster
# and a position, and copies of its folder join that cluster by IST.
start_node 1 --wsrep-new-cluster
until_ok 30 "node 1 did not come up as a new cluster" synced 1
timeout 30 mariadb-admin --no-defaults --protocol=socket -S "$top/s1/s" -uroot shutdown ||
  fail "node 1 did not shut down"
until_ok 30 "node 1 did not end" test ! -e "$top/data1/mariadbd.pid"
for n in 2 3; do
  cp -a "$top/data1" "$top/data$n"
  sed -i 's/safe_to_bootstrap: 1/safe_to_bootstrap: 0/' "$top/data$n/grastate.dat"
done
start_node 1 --wsrep-new-cluster
until_ok 30 "node 1 did not come up again" synced 1
for n in 2 3; do
  start_node "$n"
  until_ok 30 "node $n did not join" synced "$n"
done
size_is 1 3 || fail "the cluster has $(status 1 wsrep_cluster_size) nodes, not 3"
echo "cluster up after $SECONDS s"

password=galera_test_pw
q 1 "CREATE DATABASE pelok_c CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
     CREATE USER 'pelok'@'%' IDENTIFIED BY '$password'; GRANT ALL ON pelok_c.* TO 'pelok'@'%'" ||
  fail "cannot make the central database"
schema=()
for name in all_master_calendar company_common company_masters company_customers company_slips \
  company_upgraded; do
  schema+=("$schema_dir/$name.sql")
done
cat "${schema[@]}" | timeout 60 mariadb --no-defaults --protocol=socket -S "$top/s1/s" -uroot pelok_c ||
  fail "cannot make the company tables on the cluster"

# Two sites, each with its rows written out of key order in time.
rows=20000
for site in a b; do
  bash "$db_script" start "$top/site_$site" >/dev/null || fail "site $site's server did not start"
  sock=$(cat "$top/site_$site/socket")
  timeout 10 mariadb --no-defaults --protocol=socket -S "$sock" -uroot \
    -e "CREATE DATABASE pelok_t_$site CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci" ||
    fail "cannot make site $site's database"
  cat "${schema[@]}" | timeout 60 mariadb --no-defaults --protocol=socket -S "$sock" -uroot "pelok_t_$site" ||
    fail "cannot make site $site's tables"
  prefix=${site^^}
  number=1; [ $site = b ] && number=2
  timeout 30 mariadb --no-defaults --protocol=socket -S "$sock" -uroot "pelok_t_$site" -e "
    INSERT INTO customer(customerKey,familyName,updateKey,updateTime)
    SELECT CONCAT('$prefix',seq),'山田','1_$number','2024-05-01 10:00:00' + INTERVAL (seq*7919)%$rows SECOND
    FROM seq_1_to_$rows" || fail "cannot write site $site's rows"
done

site_q() {
  timeout 10 mariadb --no-defaults --protocol=socket -S "$(cat "$top/site_$1/socket")" -uroot -N -B \
    "pelok_t_$1" -e "$2" 2>/dev/null
}

# Each site's tool names its own node: site a node 1, site b node 2.
start_tool() {
  local site=$1 node=$2 folder="$top/tool_$1" number=1
  [ "$site" = b ] && number=2
  mkdir -p "$folder/run"
  chmod 700 "$folder/run"
  eval "$(bash "$db_script" env "$top/site_$site")"
  cat >"$folder/pelok.ini" <<EOF
[Database]
Server=127.0.0.1
Port=$PELOK_TEST_DB_PORT
User_Name=$PELOK_TEST_DB_USER
Password=$PELOK_TEST_DB_PASSWORD
Database=pelok_t_$site
[SyncDatabase]
Server=127.0.0.1
Port=$(cat "$top/port$node")
User_Name=pelok
Password=$password
Database=pelok_c
SyncTables=customer
SyncInterval=0
Actions=3
[Account]
UpdateKey=1_$number
[Logs]
LogDir=$folder
EOF
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$folder/run" setsid "$program" "$folder/pelok.ini" \
    </dev/null >"$folder/out.log" 2>&1 &
  tools+=($!)
  disown
}
start_tool a 1
start_tool b 2

# The rows of a site ("A" or "B") on node N or at a site, as count/distinct keys/checksum.
check_sql() {
  echo "SELECT CONCAT(COUNT(*),'/',COUNT(DISTINCT customerKey),'/',
    BIT_XOR(CRC32(CONCAT_WS('|',customerKey,familyName,updateKey,updateTime))))
    FROM customer WHERE customerKey LIKE '$1%'"
}
central_count() { q "$1" "SELECT COUNT(*) FROM pelok_c.customer"; }
copying() {
  local count
  count=$(central_count 1)
  [ -n "$count" ] && [ "$count" -gt 0 ]
}

# Node 3 killed in the middle of the copies; node 2 only once the cluster has seen it gone,
# else the two lost nodes together outweigh node 1.
until_ok 30 "no row reached the cluster" copying
before=$(central_count 1)
kill_node 3
echo "node 3 killed after $SECONDS s with $before of $((2 * rows)) rows at the cluster"
[ "$before" -lt $((2 * rows)) ] || fail "node 3 was killed after the copies ended"
until_ok 20 "the cluster did not see node 3 gone" size_is 1 2
before=$(central_count 1)
kill_node 2
echo "node 2 killed after $SECONDS s with $before rows at the cluster"
until_ok 20 "the cluster did not see node 2 gone" size_is 1 1
synced 1 || fail "node 1 lost the primary component"
sleep 1

# Node 2 on its kept folder: the position it reached, then a rejoin by IST.
timeout 60 mariadbd --no-defaults "${root_flag[@]}" --datadir="$top/data2" --tmpdir="$top/tmp2" \
  --log-error="$top/recover2.log" --wsrep-on=ON --wsrep-provider="$provider" --binlog-format=ROW \
  --wsrep-sst-method=pelok \
  --wsrep-cluster-address="gcomm://127.0.0.1:$(cat "$top/gport1")" --wsrep-recover --innodb-buffer-pool-size=64M --innodb-log-file-size=16M --skip-networking \
  --socket="$top/s2/r" </dev/null >/dev/null 2>&1 || fail "node 2's position could not be recovered"
position=$(grep -o 'Recovered position: [^ ]*' "$top/recover2.log" | tail -1 | cut -d' ' -f3)
[ -n "$position" ] || fail "node 2's position could not be recovered: $(tail -5 "$top/recover2.log")"
logged=$(wc -l <"$top/server2.log")
start_node 2 --wsrep-start-position="$position"
until_ok 30 "node 2 did not rejoin" synced 2
until_ok 10 "the cluster did not see node 2 back" size_is 1 2
tail -n +"$((logged + 1))" "$top/server2.log" | grep -q "IST received" ||
  fail "node 2 did not rejoin by IST"
echo "node 2 back after $SECONDS s"

# The tools finish: both sites' rows on both nodes and at both sites, exactly once.
want_a=$(site_q a "$(check_sql A)")
want_b=$(site_q b "$(check_sql B)")
if [ "${want_a%%/*}" != "$rows" ] || [ "${want_b%%/*}" != "$rows" ]; then
  fail "the sites' rows changed"
fi
all_there() {
  local n
  for n in 1 2; do
    [ "$(q "$n" "USE pelok_c; $(check_sql A)")" = "$want_a" ] || return 1
    [ "$(q "$n" "USE pelok_c; $(check_sql B)")" = "$want_b" ] || return 1
    [ "$(q "$n" "SELECT COUNT(*) FROM pelok_c.customer")" = $((2 * rows)) ] || return 1
  done
  [ "$(site_q a "$(check_sql B)")" = "$want_b" ] && [ "$(site_q b "$(check_sql A)")" = "$want_a" ]
}
until_ok 60 "the rows did not all arrive" all_there
for n in 1 2; do
  for prefix in A B; do
    echo "node $n rows $prefix (count/distinct/checksum): $(q "$n" "USE pelok_c; $(check_sql "$prefix")")"
  done
done
echo "PASS after $SECONDS s"
