#!/usr/bin/env bash
# End to end along a salon's road: bash scripts/run --no-build on a temporary PELOK_HOME
# under Xvfb (xcb), driven with xdotool as a new salon would, with no SQL of its own.
#   road_run_test.sh BUILD_DIR ARTEFACTS_DIR
# The home has an empty temp/ (as an older run made it). The first run names the company's
# two shops (--shop 本店 --shop 渋谷店), which the shop selection offers. オプション → 機能設定,
# レシート印刷 ticked, OK and はい to the restart: a new pelok opens on the same server, which
# runs on, and shows the front screen. When it closes the run ends, the server is down and
# temp/ is gone. Screenshots go to ARTEFACTS_DIR (road-*.png).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
xvfb_size=1366x768

. "$root/tests/programs/xsession.sh"
begin_e2e_session road_run_test "$1" "$2"

# An empty temp/ left by an older run; the company's two shops, both offered.
(umask 077 && mkdir "$home/temp")
start_run road-run.log --shop 本店 --shop 渋谷店
wait_window "店舗の選択" $((2 * patience)) >/dev/null ||
  fail "waited $((2 * patience))s for the shop selection (see $artefacts/road-run.log)"
need_window "店舗の選択" "the shop selection" >/dev/null
import -window root "$artefacts/road-shops.png" || true
grep -q ", shop 1 added, shop 2 added" "$artefacts/road-run.log" ||
  fail "pelok_setup did not add both shops (see $artefacts/road-run.log)"
choose_first_shop >/dev/null
first_pid=$(main_pid)

# 機能設定: レシート印刷 ticked, OK, and はい to the restart. The front screen first: the home
# page's web view, left for the option menu at once, took the menu's first clicks.
open_screen 92 98 フロント
# The navigation pane scrolled to its end, where オプション lies.
xdotool mousemove 92 400 click --repeat 10 --delay 50 5
open_screen 92 648 オプションメニュー
settings=$(open_window "^環境設定" "the settings dialog of 機能設定" click 490 102)
need_focus "$settings" "the settings dialog"
click_in "$settings" 27 52      # レシート印刷
import -window root "$artefacts/road-device-settings.png" || true
click_in "$settings" 507 552    # OK
question=$(need_window "^PELOK 2$" "the restart question")
import -window root "$artefacts/road-restart-question.png" || true
homes_before=$(activations ダッシュボード)
server_pid=$(cat "$home/db/data/mariadbd.pid")
click_in "$question" 323 62     # はい
need_main_window "the restarted program" >/dev/null
[ "$(main_pid)" != "$first_pid" ] || fail "no new program after the restart"
server_running && [ "$(cat "$home/db/data/mariadbd.pid")" = "$server_pid" ] ||
  fail "the server stopped under the restarted program"
xdotool getwindowname "$(find_window "PELOK 2 Ver")" | grep -qF "127.0.0.1 - [pelok_1]" ||
  fail "the restarted program names another server: $(xdotool getwindowname "$(find_window "PELOK 2 Ver")")"
tr -d '\r' <"$home/pelok.ini" | grep -A3 -x '\[Receipt\]' | grep -qx 'Enabled=1' ||
  fail "レシート印刷 was not stored in pelok.ini"
open_screen 92 98 フロント
import -window root "$artefacts/road-restarted.png" || true

# The restarted program closes (終了): the run ends, the server stops and temp/ is gone.
close_run
server_running && fail "the server still runs after pelok ended"
[ ! -e "$home/temp" ] || fail "the temporary folder is still there: $(ls -A "$home/temp")"
echo "road_run_test: passed"
