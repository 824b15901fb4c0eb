#!/usr/bin/env bash
# End to end along a salon's road: bash scripts/run --no-build on a temporary PELOK_HOME
# under Xvfb (xcb), driven with xdotool as a new salon would, with no SQL of its own.
#   road_run_test.sh BUILD_DIR ARTEFACTS_DIR
# The home has an empty temp/ (as an older run made it). The first run names the company's
# two shops (--shop 本店 --shop 渋谷店), which the shop selection offers. オプション → 機能設定,
# レシート印刷 ticked, OK and はい to the restart: a new pelok opens on the same server, which
# runs on, and shows the front screen. The restarted program gets a supplier of シャンプー at
# 1,200 and orders 10: the printed order taxes them at the day's 10 %. It receives 10
# シャンプー at 本店 (入庫) and moves 2 to 渋谷店 (出庫, 店舗移動): the stock list's exports
# hold 8 and 2, and 入出庫集計表's export 入庫数 10, 出庫数 2, 総出庫数 2 at 本店, which add up
# to the stock, and 入庫数 2 alone at 渋谷店. In 渋谷店's 在庫調整履歴 the move's row answers
# 編集 and 取り消し that it is 本店's to change, and 入出庫集計表 then reads the same for both
# shops and 入庫数 12, 総出庫数 2 for all shops. When it closes the run ends, the server is
# down and temp/ is gone. Screenshots go to ARTEFACTS_DIR (road-*.png).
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

# Exports the list on the screen through its エクスポート at X Y into the home's FILE (the
# file dialog takes the whole path) and prints the rows of the item シャンプー (its ID set);
# the program writes Shift_JIS.
#   exported X Y FILE NAME_COLUMN
exported() {
  local dialog file=$home/$3
  rm -f -- "$file"
  dialog=$(open_window "^エクスポート" "the file dialog of エクスポート" click "$1" "$2")
  need_focus "$dialog" "the file dialog of エクスポート"
  xdotool key ctrl+a
  xdotool type --delay 20 "$file"
  xdotool key Return
  need_gone "^エクスポート" "the export to be written"
  wait_until "$patience" test -s "$file" || fail "waited ${patience}s for $file"
  # Quoted fields lose their commas (thousands: "12,000" is 12000) and their quotes.
  iconv -f CP932 -t UTF-8 "$file" | tr -d '\r' |
    perl -pe 's/"([^"]*)"/(my $f = $1) =~ tr{,}{}d; $f/ge' |
    awk -F, -v column="$4" '$1 != "" && $column == "シャンプー"'
}
# The stock adjustment dialog (入庫 at 238 66, 出庫 at 316 66 of the stock list) for the
# list's chosen item: QUANTITY in its row, OK.
#   adjust_stock X Y QUANTITY [SHOP]
adjust_stock() {
  local editor list
  click 558 170           # シャンプー
  editor=$(open_window "^商品在庫調整" "the stock adjustment" click "$1" "$2")
  need_focus "$editor" "the stock adjustment"
  if [ -n "${4:-}" ]; then
    list=$(click_popup $(window_point "$editor" 321 23) "the reasons of 出庫")
    click_in "$list" 34 55  # 店舗移動
    need_unmapped "$list" "the reasons of 出庫"
    list=$(click_popup $(window_point "$editor" 455 23) "the shops to move to")
    # The own shop is not offered: the other one is the list's second entry.
    click_in "$list" 46 33  # 渋谷店
    need_unmapped "$list" "the shops to move to"
  fi
  click_in "$editor" 711 169  # 数量
  xdotool type "$3"
  xdotool key Tab
  import -window root "$artefacts/road-stock-$3.png" || true
  click_in "$editor" 955 628  # OK
  need_gone "^商品在庫調整" "the stock adjustment to be stored"
}

# An order at the day's tax rate: a supplier (マスター管理 → 仕入先, 追加), シャンプー bought
# from it at 1,200 before tax (メニュー, 店販 → シャンプー), and an order of 10 (在庫管理 →
# 注文書一覧, 新規作成): the printed order (PDFファイル) says 小計 12,000, 消費税 1,200 (10 %),
# 合計 13,200.
open_screen 92 614 マスター管理メニュー
open_screen 632 612 仕入先
supplier=$(open_window "^仕入先 :" "the supplier editor" click 246 66)   # 追加
need_focus "$supplier" "the supplier editor"
type_text "美容商事"
click_in "$supplier" 486 414    # OK
need_gone "^仕入先 :" "the supplier to be stored"
open_screen 92 614 マスター管理メニュー
open_screen 804 556 メニュー一覧
click 300 295                   # 店販 → シャンプー
item=$(open_window "店販メニュー :" "the item editor" double_click 578 134)
need_focus "$item" "the item editor"
list=$(click_popup $(window_point "$item" 456 226) "the item's suppliers")
click_in "$list" 46 33          # 美容商事, after (未選択)
need_unmapped "$list" "the item's suppliers"
xdotool mousemove $(window_point "$item" 246 282) click 1 key ctrl+a type 1200   # 仕入額
import -window root "$artefacts/road-item.png" || true
click_in "$item" 526 470        # OK
need_gone "店販メニュー :" "the item to be stored"
open_screen 92 702 在庫管理メニュー
open_screen 288 276 注文書一覧
choice=$(open_window "^仕入先の選択" "the supplier choice" click 260 66)   # 新規作成
need_focus "$choice" "the supplier choice"
click_in "$choice" 160 67       # 美容商事
click_in "$choice" 368 288      # OK
order=$(need_window "^注文書" "the order editor")
need_focus "$order" "the order editor"
click_in "$order" 520 208       # 数量 of シャンプー
xdotool type 10
xdotool key Tab
import -window root "$artefacts/road-order.png" || true
print=$(open_window "^印刷" "the order's print set-up" click_in "$order" 50 616)
click_in "$print" 312 401       # OK: PDFファイル, the default printer
printed() { pdftotext -layout "$(find "$home/印刷" -name '注文書*.pdf' | head -n 1)" - 2>/dev/null; }
wait_until "$patience" printed >/dev/null || fail "waited ${patience}s for the printed order"
text=$(printed | tr -s ' ')
for expected in "小計 12,000" "消費税 1,200" "合計 13,200" "シャンプー 1,200 10 12,000"; do
  echo "$text" | grep -qF "$expected" || fail "the printed order lacks \"$expected\": $text"
done
need_focus "$order" "the order editor after the print"
click_in "$order" 764 616       # 保存
need_gone "^注文書" "the order to be stored"

# The restarted program's stock: 10 received at 本店 (入庫, 仕入れ), 2 moved to 渋谷店 (出庫,
# 店舗移動). The stock list shows 8 at 本店 and 2 at 渋谷店, and 入出庫集計表's columns add
# up to 本店's stock.
open_screen 92 702 在庫管理メニュー
open_screen 288 102 在庫一覧
adjust_stock 238 66 10
adjust_stock 316 66 2 渋谷店
import -window root "$artefacts/road-stock-list.png" || true
stock=$(exported 608 66 stock-main.csv 3 | cut -d, -f6)
[ "$stock" = 8 ] || fail "本店 holds $stock シャンプー after 10 in and 2 moved, not 8"
shops=$(click_popup 525 110 "the stock list's shops")
click_in "$shops" 60 54    # 渋谷店
need_unmapped "$shops" "the stock list's shops"
stock=$(exported 608 66 stock-branch.csv 3 | cut -d, -f6)
[ "$stock" = 2 ] || fail "渋谷店 holds $stock シャンプー after 2 moved to it, not 2"
open_screen 92 702 在庫管理メニュー
open_screen 288 189 入出庫集計表
import -window root "$artefacts/road-stock-totals.png" || true
totals=$(exported 362 66 stock-totals.csv 2)
IFS=, read -r _ _ received _ sold _ _ moved _ issued _ <<<"$totals"
[ "$received/$sold/$moved/$issued" = 10/0/2/2 ] ||
  fail "入出庫集計表 shows 入庫数/店販数/出庫数/総出庫数 $received/$sold/$moved/$issued, not 10/0/2/2"
[ $((received - issued)) = 8 ] || fail "入出庫集計表 does not add up to the stock of 8"
# 渋谷店's totals (オプション, the shop): the move counts once there, as received.
click 1016 59                   # オプション
shops=$(click_popup 298 174 "the totals' shops")
click_in "$shops" 60 54         # 渋谷店
need_unmapped "$shops" "the totals' shops"
click 455 114                   # 更新
import -window root "$artefacts/road-stock-totals-branch.png" || true
totals=$(exported 362 66 stock-totals-branch.csv 2)
IFS=, read -r _ _ received _ sold _ _ moved _ issued _ <<<"$totals"
[ "$received/$sold/$moved/$issued" = 2/0/0/0 ] ||
  fail "渋谷店's 入出庫集計表 shows 入庫数/店販数/出庫数/総出庫数 $received/$sold/$moved/$issued, not 2/0/0/0"

# The move seen from 渋谷店's 在庫調整履歴: its row 本店から移動 is 本店's to change, so 編集
# and 取り消し each answer so and change nothing.
open_screen 92 702 在庫管理メニュー
open_screen 632 102 在庫調整履歴
shops=$(click_popup 485 114 "the history's shops")
click_in "$shops" 60 33         # 渋谷店: the history offers no entry for all shops
need_unmapped "$shops" "the history's shops"
click 400 178                   # 本店から移動
import -window root "$artefacts/road-history-branch.png" || true
for step in "490 編集 edit" "585 取り消し cancel"; do
  read -r x name file <<<"$step"
  answer=$(open_window "^PELOK 2$" "the answer to $name at 渋谷店" click "$x" 66)
  import -window root "$artefacts/road-history-$file.png" || true
  need_focus "$answer" "the answer to $name"
  xdotool key Return
  need_gone "^PELOK 2$" "the answer to $name to close"
done
# 入出庫集計表 after it, the shop chosen in the options (the figures follow at once): 渋谷店
# still received 2, 本店 still received 10 and gave out 2, and all shops together received
# 12 and gave out 2, which leaves the chain's 10.
open_screen 92 702 在庫管理メニュー
open_screen 288 189 入出庫集計表
for step in "54 branch 2/0/0/0" "33 main 10/0/2/2" "12 all 12/0/2/2"; do
  read -r y file expected <<<"$step"
  shops=$(click_popup 298 174 "the totals' shops")
  click_in "$shops" 60 "$y"
  need_unmapped "$shops" "the totals' shops"
  import -window root "$artefacts/road-stock-totals-$file-after.png" || true
  totals=$(exported 362 66 "stock-totals-$file-after.csv" 2)
  IFS=, read -r _ _ received _ sold _ _ moved _ issued _ <<<"$totals"
  [ "$received/$sold/$moved/$issued" = "$expected" ] ||
    fail "入出庫集計表 ($file) after the move was edited at 渋谷店 shows $received/$sold/$moved/$issued, not $expected"
done
[ $((received - issued)) = 10 ] || fail "all shops' 入出庫集計表 does not add up to the chain's 10"

# The restarted program closes (終了): the run ends, the server stops and temp/ is gone.
close_run
server_running && fail "the server still runs after pelok ended"
[ ! -e "$home/temp" ] || fail "the temporary folder is still there: $(ls -A "$home/temp")"
echo "road_run_test: passed"
