#!/usr/bin/env bash
# End to end: bash scripts/run --no-build on a temporary PELOK_HOME under Xvfb (xcb).
#   run_test.sh BUILD_DIR ARTEFACTS_DIR
# BUILD_DIR holds programs/pelok and programs/pelok_setup. The first run asks for the shop
# ("店舗の選択"), Return takes the first one and the main window opens; when pelok ends
# the server is down and ShopID 1 stored; the data survive scripts/db down/up; a second
# run opens the main window without asking. Screenshots go to ARTEFACTS_DIR.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)

. "$root/tests/programs/xsession.sh"
begin_e2e_session run_test "$1" "$2"

sql() {
  mariadb --no-defaults -h127.0.0.1 -P"$(cat "$home/db/port")" -upelok \
    -p"$(cat "$home/db/pelok_password")" -N -B -e "$1"
}

# First run: the shop selection, then the main window.
start_run run1.log
wait_window "店舗の選択" $((2 * patience)) >/dev/null ||
  fail "waited $((2 * patience))s for the shop selection (see $artefacts/run1.log)"
import -window root "$artefacts/run-shop-select.png" || true
choose_first_shop >/dev/null
import -window root "$artefacts/run-main-window.png" || true
# The home is the dashboard: its page and charts take a moment to draw (for the picture only).
sleep 4
import -window root "$artefacts/dashboard.png" || true
end_run
server_running && fail "the server still runs after pelok ended"
grep -Eq $'^ShopID=1\r?$' "$home/pelok.ini" || fail "ShopID 1 was not stored"
grep -q $'^Password=' "$home/pelok.ini" || fail "no password in pelok.ini"
[ "$(stat -c %a "$home/pelok.ini")" = 600 ] || fail "pelok.ini is readable by others"
# Logs, temporary files and lock files too; the server keeps its data folder as it likes it.
loose=$(find "$home" -path "$home/db/data" -prune -o \( -type d ! -perm 700 \) -printf '%m %p\n' \
  -o \( -type f ! -perm 600 \) -printf '%m %p\n')
[ -z "$loose" ] || fail "others may read: $loose"

# The data survive down and up; pelok_setup twice made one shop and the masters once.
bash "$root/scripts/db" up "$home/db"
"$build_dir/programs/pelok_setup" "$home/pelok.ini" >/dev/null
[ "$(sql "SELECT COUNT(*) FROM pelok_1.shop")" = 1 ] || fail "not exactly one shop"
[ "$(sql "SELECT CONCAT(COUNT(*),'/',SUM(masterType='SERVICE')) FROM pelok_1.master WHERE masterType IN ('SERVICE','REASON')")" = 5/1 ] ||
  fail "the masters were not written once"
bash "$root/scripts/db" down "$home/db"

# Second run: straight to the main window.
start_run run2.log
need_main_window "the main window of the second run (see $artefacts/run2.log)" >/dev/null
not_shown "店舗の選択" || fail "the second run asked for the shop again"
end_run
server_running && fail "the server still runs after the second run"
echo "run_test: passed"
