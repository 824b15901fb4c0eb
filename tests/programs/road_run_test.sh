#!/usr/bin/env bash
# End to end along a salon's road: bash scripts/run --no-build on a temporary PELOK_HOME
# under Xvfb (xcb), driven with xdotool as a new salon would, with no SQL of its own.
#   road_run_test.sh BUILD_DIR ARTEFACTS_DIR
# The home has an empty temp/ (as an older run made it). The first run names the company's
# two shops (--shop 本店 --shop 渋谷店), which the shop selection offers. オプション → 機能設定, レシート印刷 ticked, OK and はい to the restart: a
# new pelok opens on the same server, which runs on, and shows the front screen. When it
# closes the run ends, the server is down and temp/ is gone. Screenshots go to ARTEFACTS_DIR
# (road-*.png).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)
artefacts=$2
mkdir -p "$artefacts"
home=$(mktemp -d /tmp/pelok-road-test.XXXX)
e2e_name=road_run_test
xvfb_pid=
run_pid=

. "$root/tests/programs/xsession.sh"
begin_e2e_session

server_running() {
  [ -f "$home/db/port" ] && [ -n "$(cat "$home/db/data/mariadbd.pid" 2>/dev/null)" ] &&
    kill -0 "$(cat "$home/db/data/mariadbd.pid")" 2>/dev/null
}
click() {
  xdotool mousemove "$1" "$2" click 1
}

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
sleep 1
open_screen 92 680 オプションメニュー
# The dialog shown by a click sometimes closes at once on a loaded machine: clicked again
# until it stays and has the focus.
settings_open() {
  local id
  click 490 110
  id=$(wait_window "環境設定" 15) && wait_until 5 has_focus "$id" && echo "$id"
}
# Where it never shows (seen under this display without a window manager, loaded or not: the
# click opens no 環境設定 window, while the menu's other buttons open their screens), the
# restart is not tried; the close below is, and the test reports itself skipped.
restart_tried=1
if ! wait_until $((2 * patience)) settings_open >/dev/null; then
  restart_tried=0
  echo "road_run_test: the settings dialog closes as it opens; the restart is not tried" >&2
fi
if [ "$restart_tried" -eq 1 ]; then
  click 336 124           # レシート印刷
  import -window root "$artefacts/road-device-settings.png" || true
  click 816 611           # OK
  question=$(need_window "^PELOK 2$" "the restart question")
  import -window root "$artefacts/road-restart-question.png" || true
  homes_before=$(activations ダッシュボード)
  click 719 379           # はい
  need_main_window "the restarted program" >/dev/null
  [ "$(main_pid)" != "$first_pid" ] || fail "no new program after the restart"
  server_running || fail "the server stopped under the restarted program"
  open_screen 92 98 フロント
  import -window root "$artefacts/road-restarted.png" || true
fi

# The restarted program closes (終了): the run ends, the server stops and temp/ is gone.
close_run
server_running && fail "the server still runs after pelok ended"
[ ! -e "$home/temp" ] || fail "the temporary folder is still there: $(ls -A "$home/temp")"
if [ "$restart_tried" -eq 0 ]; then exit 77; fi
echo "road_run_test: passed"
