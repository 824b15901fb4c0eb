#!/usr/bin/env bash
# End to end at the front desk: bash scripts/run --no-build on a temporary PELOK_HOME under
# Xvfb (xcb), driven with xdotool as a new user would, with no SQL of its own.
#   front_run_test.sh BUILD_DIR ARTEFACTS_DIR
# The first run selects the shop. Then the receipt is switched on with the PDF printer and
# the temporary folder lies in the test's folder. The second run sets the salon up through
# マスター管理: a staff member of the shop offering ヘア (スタッフ, 追加) and a colour menu at
# 5,000 yen before tax (メニュー, カラー, 追加). Then フロント, 来店, 新規 (a new customer),
# 予約中 at a later hour, the new menu, the staff member, 予約; the row shows in the upper
# list. Opening it: 来店中, 精算, 10,000 received, OK; one PDF receipt names the shop, what
# was received and the change (4,500 of 5,500 due). A third run opens the day's totals from
# the home page's 日計 and shows the slip in the paid list; 顧客編集 opens the customer
# editor; the paid slip's 詳細 tab books a next reservation a month on at 11 o'clock for an
# hour, which that day's front screen lists; that day's タイムライン shows its bar at 11:55,
# and 顧客情報 the shared customer card. Screenshots go to ARTEFACTS_DIR (staff-entered.png,
# menu-entered.png, e2e-reserved.png, e2e-pay.png, e2e-paid.png, e2e-restart.png,
# e2e-day-total.png, customer-editor-basic.png, front-next-month.png, e2e-timeline.png,
# e2e-card.png). The third run offers its server to the network (--network); a second PC
# with a home and display of its own joins it (--join with the first's join/ folder) and
# opens the paid slip from its front screen (e2e-second-pc.png).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)

. "$root/tests/programs/xsession.sh"
begin_e2e_session front_run_test "$1" "$2"
mkdir -p "$home/tmp"
export TMPDIR=$home/tmp

# First run: the shop.
start_run front-run1.log
need_window "店舗の選択" "the shop selection" >/dev/null
choose_first_shop >/dev/null
end_run

# The receipt on the PDF printer.
printf '[Receipt]\r\nEnabled=1\r\nPrinterName=PDFファイル\r\n' >>"$home/pelok.ini"

# Second run: the salon's staff member and menu, then a reservation of a new customer.
start_run front-run2.log
need_main_window "the main window of the second run" >/dev/null

# Chooses the entry of the pop-up list that the combo box at X Y opens, DOWN rows on.
choose_in_combo() {
  local list
  list=$(click_popup "$1" "$2" "$4")
  xdotool key --delay 50 $(printf 'Down %.0s' $(seq "$3")) Return
  need_unmapped "$list" "$4"
}

open_screen 92 614 マスター管理メニュー
open_screen 632 102 スタッフ管理
staff_editor=$(click_popup 246 66 "the staff editor")   # 追加
need_focus "$staff_editor" "the staff editor"
click 542 132
type_text "佐藤"
click 802 132
type_text "花子"
click 568 50            # 業務管理
click 512 280           # 来店種別: ヘア
click 512 486           # 表示店舗: 本店
choose_in_combo 720 396 1 "the staff's standard visit kind"
choose_in_combo 720 442 1 "the staff's shop"
import -window root "$artefacts/staff-entered.png"
click 824 668           # OK
need_unmapped "$staff_editor" "the staff member to be stored"

open_screen 92 614 マスター管理メニュー
open_screen 804 612 メニュー一覧
click 289 175           # カラー
open_window "の技術メニュー" "the menu editor" click 246 66 >/dev/null   # 追加
menu_editor=$(need_window "の技術メニュー" "the menu editor")
need_focus "$menu_editor" "the menu editor"
type_text "Wカラー"
xdotool mousemove 536 188 click 1 key ctrl+a type "5000"
import -window root "$artefacts/menu-entered.png"
click 824 625           # OK
need_gone "の技術メニュー" "the menu to be stored"

open_screen 92 98 フロント
click 236 66            # 来店
editor=$(need_window "新規伝票" "the slip editor")
click 605 79            # 新規
customer=$(need_window "顧客の新規登録" "the new-customer dialog")
need_focus "$customer" "the new-customer dialog"
click 517 325
type_text "山田"
click 643 325
type_text "花子"
click 517 290
type_text "やまだ"
click 643 290
type_text "はなこ"
click 720 482           # OK
need_gone "顧客の新規登録" "the new customer to be taken"
need_focus "$editor" "the slip editor"
click 226 84            # 予約中
# A visit later today: the hour up by one while one is left.
if [ "$(date +%H)" -lt 23 ]; then
  click 488 15
  xdotool key Up
fi
staff=$(click_popup 470 224 "the visit kind's staff list")
click 436 247           # 佐藤
need_unmapped "$staff" "the staff list"
click 342 347           # 追加: the menu selector
need_window "メニューの選択" "the menu selector" >/dev/null
click 290 231           # カラー(2)
xdotool mousemove 590 242 click --repeat 2 --delay 100 1   # Wカラー
click 951 656           # OK
need_gone "メニューの選択" "the menu selector to take the menu"
need_focus "$editor" "the slip editor"
click 944 730           # 予約
need_gone "新規伝票" "the reservation to be stored"
import -window root "$artefacts/e2e-reserved.png"

# The visit and its payment.
open_window "伝票:" "the reservation's slip" double_click 456 170 >/dev/null
click 226 168           # 来店中
click 879 730           # 精算
pay=$(need_window "^精算" "the payment dialog")
need_focus "$pay" "the payment dialog"
xdotool type "10000"
import -window root "$artefacts/e2e-pay.png"
click 684 441           # OK
need_gone "伝票:" "the paid slip to be stored"
import -window root "$artefacts/e2e-paid.png"
# The receipt is printed as the slip is paid: one PDF that the reader takes whole.
receipts() { find "$home" -name '*.pdf' -newer "$home/pelok.ini" 2>/dev/null; }
receipt_done() { [ -n "$(receipts)" ] && pdftotext "$(receipts | head -n 1)" - >/dev/null 2>&1; }
wait_until "$patience" receipt_done || fail "waited ${patience}s for the receipt's PDF"
pdfs=$(receipts)
[ "$(echo "$pdfs" | grep -c .)" = 1 ] || fail "not exactly one receipt: $pdfs"
text=$(pdftotext -layout "$pdfs" - | tr -s ' \n' ' ')
# 5,000 before tax at 10 %: 5,500 due.
for expected in "本店" "お預かり 10,000" "お釣り 4,500"; do
  echo "$text" | grep -q "$expected" || fail "the receipt lacks \"$expected\": $text"
done
end_run

# Third run, its server offered to the network: the paid slip in the lower list.
start_run front-run3.log --network
need_main_window "the main window of the third run" >/dev/null
open_screen 92 98 フロント
import -window root "$artefacts/e2e-restart.png"

# A second PC joins that server by the README's steps (the first PC's join/ folder) and
# opens the first PC's paid slip on its front screen.
begin_second_pc
start_run front-second.log --join "$first_home/join"
need_window "店舗の選択" "the second PC's shop selection" >/dev/null
second=$(choose_first_shop)
address=$(sed -n 's/^Server=\(.*\)\r$/\1/p' "$first_home/join/database.ini")
xdotool getwindowname "$second" | grep -qF "  $address - [pelok_1]" ||
  fail "the second PC's window names another server: $(xdotool getwindowname "$second")"
[ ! -e "$home/db/port" ] || fail "the second PC started a server of its own"
open_screen 92 98 フロント
open_window "伝票:00000001" "the first PC's paid slip on the second PC" double_click 300 432 >/dev/null
import -window root "$artefacts/e2e-second-pc.png"
back_to_first_pc

# The day's totals from the home page's 日計, then back to the front screen.
open_screen 115 776 ダッシュボード   # ホーム
open_screen 375 98 店舗日集計
sleep 1                 # for the picture only: the totals draw their grids
import -window root "$artefacts/e2e-day-total.png"
open_screen 92 98 フロント

# The paid customer's editor through 顧客編集, left with キャンセル.
edit_customer() {
  click 300 432         # the paid row
  click 538 66          # 顧客編集
}
open_window "山田花子" "the customer editor" edit_customer >/dev/null
sleep 1                 # for the picture only: the editor's tabs draw their contents
import -window root "$artefacts/customer-editor-basic.png"
click 970 600           # キャンセル
need_gone "山田花子" "the customer editor to close"

# A next reservation from the paid slip's 詳細 tab: the proposed day a month on, moved to
# 11 o'clock (the hour down to 0, then up 11), 60 minutes.
slip=$(open_window "伝票:" "the paid slip" double_click 300 432)
add_next() {
  click 653 331         # 詳細
  click 397 580         # 次回予約の追加
}
next_editor=$(open_window "^次回予約" "the next reservation editor" add_next)
need_focus "$next_editor" "the next reservation editor"
click 645 273           # the visit hour
xdotool key --delay 30 $(printf 'Down %.0s' $(seq 24)) $(printf 'Up %.0s' $(seq 11))
click 773 443           # OK
need_gone "^次回予約" "the next reservation to be taken"
need_focus "$slip" "the paid slip"
click 1024 731          # キャンセル: the next reservation is stored already
need_gone "伝票:" "the slip editor to close"
# The next reservation's day: the same day next month, or that month's last day.
next_month_day() {
  local y m d last
  y=$(date +%Y) m=$((10#$(date +%m) + 1)) d=$((10#$(date +%d)))
  [ "$m" -le 12 ] || { m=1; y=$((y + 1)); }
  last=$((10#$(date -d "$(printf '%04d-%02d-01' "$y" "$m") +1 month -1 day" +%d)))
  [ "$d" -le "$last" ] || d=$last
  printf '%04d-%02d-%02d' "$y" "$m" "$d"
}
day=$(next_month_day)

# Its day on the front screen: the calendar's next month, then the day's cell (rows of a
# week from Sunday, 37.3 by 22 pixels).
cal_day() {
  local date=$1 first col row
  first=$(date -d "$(date -d "$date" +%Y-%m-01)" +%w)
  col=$(date -d "$date" +%w)
  row=$(((first + 10#$(date -d "$date" +%d) - 1) / 7))
  click $((1026 + col * 373 / 10)) $((206 + row * 22))
}
click 1237 160          # the calendar's next month
cal_day "$day"
import -window root "$artefacts/front-next-month.png"
open_window "伝票:00000002" "the next reservation on its day's front screen" \
  double_click 456 170 >/dev/null
click 1024 731          # キャンセル
need_gone "伝票:" "the reservation's editor to close"

# The time line on that day (another day first: the calendar tells only changes), paged
# to its start and one page on (9:00 to 13:00); the bar, then the shared card.
open_screen 92 142 タイムライン
other=$(date -d "$day +1 day" +%F)
[ "$(date -d "$other" +%m)" = "$(date -d "$day" +%m)" ] || other=$(date -d "$day -1 day" +%F)
cal_day "$other"
cal_day "$day"
xdotool mousemove 222 724 click --repeat 12 --delay 150 1
click 600 724
click 785 240           # the bar, at 11:55 whatever the minutes of its start
import -window root "$artefacts/e2e-timeline.png"
# The bar is chosen already: clicking it again could make a double click of the two, which
# opens the slip instead of the card.
open_window "顧客情報:" "the customer card" click 534 66 >/dev/null  # 顧客情報
sleep 1                 # for the picture only: the card draws its photo and history
import -window root "$artefacts/e2e-card.png"
end_run
echo "front_run_test: passed"
