#!/usr/bin/env bash
# End to end at the front desk: bash scripts/run --no-build on a temporary PELOK_HOME under
# Xvfb (xcb), driven with xdotool as a new user would.
#   front_run_test.sh BUILD_DIR ARTEFACTS_DIR
# The first run selects the shop. Then the receipt is switched on with the PDF printer, the
# temporary folder lies in the test's folder, and one staff member of shop 1 offers the
# first visit kind (no staff screen exists yet). The second run: フロント, 来店, 新規 (a new
# customer), 予約中 at a later hour, a default menu priced 5,000, the staff member, 予約;
# the row shows in the upper list. Opening it: 来店中, 精算, 10,000 received with the
# receipt ticked, OK; the slip is paid and one PDF receipt names the shop, what was received
# and the change. A third run shows the slip in the paid list; 顧客編集 opens the customer
# editor; the paid slip's 詳細 tab books a next reservation a month on at 11 o'clock for an
# hour, which its day's front screen lists; that day's タイムライン shows its bar, and
# 顧客情報 the shared customer card. Screenshots go to ARTEFACTS_DIR (e2e-reserved.png,
# e2e-pay.png, e2e-paid.png, e2e-restart.png, customer-editor-basic.png,
# front-next-month.png, e2e-timeline.png, e2e-card.png).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)
artefacts=$2
mkdir -p "$artefacts"
home=$(mktemp -d /tmp/pelok-front-test.XXXX)
xvfb_pid=
run_pid=

fail() {
  echo "front_run_test: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$artefacts/e2e-failure.png" 2>/dev/null || true
  exit 1
}

cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
  bash "$root/scripts/db" down "$home/db" >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf -- "$home"
}
trap cleanup EXIT

. "$root/tests/programs/xsession.sh"
start_xvfb 141 190
mkdir -p "$home/tmp"
export PELOK_HOME=$home PELOK_BUILD_DIR=$build_dir
export TMPDIR=$home/tmp

# Waits until no visible window matches.
wait_gone() {
  local name=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 5))); do
    [ -z "$(xdotool search --onlyvisible --name "$name" 2>/dev/null || true)" ] && return 0
    sleep 0.2
  done
  return 1
}

click() {
  xdotool mousemove "$1" "$2" click 1
  sleep "${3:-0.5}"
}

sql() {
  mariadb --no-defaults -h127.0.0.1 -P"$(cat "$home/db/port")" -upelok \
    -p"$(cat "$home/db/pelok_password")" -N -B -e "$1"
}

end_run() {
  local window=$1 pid
  pid=$(xdotool getwindowpid "$window" 2>/dev/null ||
    xdotool getwindowpid "$(wait_window "PELOK 2 Ver" 10)")
  kill "$pid"
  wait "$run_pid" || true
  run_pid=
}

start_run() {
  bash "$root/scripts/run" --no-build >"$artefacts/front-run$1.log" 2>&1 &
  run_pid=$!
}

# First run: the shop.
start_run 1
select=$(wait_window "店舗の選択" 120)
[ -n "$select" ] || fail "the shop selection did not appear"
# The dialog may be made anew while it settles: Return to the one shown now.
main=
for _ in 1 2 3; do
  sleep 0.5
  select=$(wait_window "店舗の選択" 5)
  [ -n "$select" ] || break
  xdotool windowactivate --sync "$select" >/dev/null 2>&1 || true
  xdotool key --window "$select" Return 2>/dev/null || true
  main=$(wait_window "PELOK 2 Ver" 10)
  [ -n "$main" ] && break
done
[ -n "$main" ] || main=$(wait_window "PELOK 2 Ver" 30)
[ -n "$main" ] || fail "the main window did not open"
sleep 1
end_run "$main"

# The receipt on the PDF printer, and a staff member offering the first visit kind.
printf '[Receipt]\r\nEnabled=1\r\nPrinterName=PDFファイル\r\n' >>"$home/pelok.ini"
bash "$root/scripts/db" up "$home/db" >/dev/null
service=$(sql "SELECT masterKey FROM pelok_1.master WHERE masterType='SERVICE' AND deleted=0 ORDER BY sortIndex,masterID LIMIT 1")
[ -n "$service" ] || fail "no visit kind"
sql "INSERT INTO pelok_1.staff(companyID,staffID,staffKey,shopKey,familyName,firstName,shortName,visible,sortIndex,isStylist,enrolled,serviceKeys,primaryServiceKey,displayShopKeys,deleted) VALUES (1,1,'STAFF_1_1','1_1','佐藤','花子','佐藤',1,1,1,1,'$service','$service','1_1',0)"
bash "$root/scripts/db" down "$home/db" >/dev/null

# Second run: a reservation of a new customer.
start_run 2
main=$(wait_window "PELOK 2 Ver" 120)
[ -n "$main" ] || fail "the second run did not open the main window"
sleep 3
click 92 98 2           # フロント
click 236 66 2          # 来店
editor=$(wait_window "新規伝票" 20)
[ -n "$editor" ] || fail "the slip editor did not open"
click 605 79 1.5        # 新規
[ -n "$(wait_window "顧客の新規登録" 10)" ] || fail "the new-customer dialog did not open"
click 517 325 0.2
xdotool type --delay 50 "山田"
click 643 325 0.2
xdotool type --delay 50 "花子"
click 517 290 0.2
xdotool type --delay 50 "やまだ"
click 643 290 0.2
xdotool type --delay 50 "はなこ"
click 720 482 1.5       # OK
wait_gone "顧客の新規登録" 10 || fail "the new customer was not taken"
click 226 84            # 予約中
# A visit later today: the hour up by one while one is left.
if [ "$(date +%H)" -lt 23 ]; then
  click 488 15 0.3
  xdotool key Up
fi
click 470 224 0.8       # the visit kind's staff
click 436 247           # 佐藤
click 342 347 2         # 追加: the menu selector
[ -n "$(wait_window "メニューの選択" 10)" ] || fail "the menu selector did not open"
xdotool mousemove 590 217 click --repeat 2 --delay 100 1
sleep 0.8
click 951 656 1.5       # OK
click 560 409 0.3       # the line's price
xdotool type "5000"
xdotool key Return
sleep 0.5
click 944 730 2         # 予約
wait_gone "新規伝票" 10 || fail "the reservation was not stored"
import -window root "$artefacts/e2e-reserved.png"
[ "$(sql "SELECT CONCAT(status,'/',customerName,'/',staffKey) FROM pelok_1.slip WHERE deleted=0" 2>/dev/null)" = "0/山田 花子/STAFF_1_1" ] ||
  fail "the reservation was not stored as reserved"

# The visit and its payment.
xdotool mousemove 456 170 click --repeat 2 --delay 80 1
sleep 2.5
[ -n "$(wait_window "伝票:" 10)" ] || fail "the slip did not open"
click 226 168           # 来店中
click 879 730 2         # 精算
pay=$(wait_window "^精算" 10)
[ -n "$pay" ] || fail "the payment dialog did not open"
xdotool type "10000"
sleep 0.5
import -window root "$artefacts/e2e-pay.png"
click 684 441 3         # OK
wait_gone "伝票:" 10 || fail "the paid slip was not stored"
import -window root "$artefacts/e2e-paid.png"
due=$(sql "SELECT totalSalesWithTax FROM pelok_1.slip WHERE deleted=0")
[ "$(sql "SELECT CONCAT(status,'/',received,'/',cashPayment) FROM pelok_1.slip WHERE deleted=0")" = "4/10000/$due" ] ||
  fail "the slip was not stored paid: $(sql "SELECT status,received,cashPayment FROM pelok_1.slip")"
pdfs=$(find "$home" -name '*.pdf' -newer "$home/pelok.ini" 2>/dev/null)
[ "$(echo "$pdfs" | grep -c .)" = 1 ] || fail "not exactly one receipt: $pdfs"
text=$(pdftotext -layout "$pdfs" - | tr -s ' \n' ' ')
change=$(echo $((10000 - due)) | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
for expected in "本店" "お預かり 10,000" "お釣り $change"; do
  echo "$text" | grep -q "$expected" || fail "the receipt lacks \"$expected\": $text"
done
end_run "$main"

# Third run: the paid slip in the lower list.
start_run 3
main=$(wait_window "PELOK 2 Ver" 120)
[ -n "$main" ] || fail "the third run did not open the main window"
sleep 3
click 92 98 2           # フロント
import -window root "$artefacts/e2e-restart.png"

# The paid customer's editor through 顧客編集, left with キャンセル.
click 300 432           # the paid row
click 538 66 2          # 顧客編集
customer=$(wait_window "山田花子" 10)
[ -n "$customer" ] || fail "the customer editor did not open"
sleep 1
import -window root "$artefacts/customer-editor-basic.png"
click 970 600 1         # キャンセル
wait_gone "山田花子" 10 || fail "the customer editor did not close"

# A next reservation from the paid slip's 詳細 tab: the proposed day a month on, moved to
# 11 o'clock (the hour down to 0, then up 11), 60 minutes.
xdotool mousemove 300 432 click --repeat 2 --delay 80 1
sleep 2.5
[ -n "$(wait_window "伝票:" 10)" ] || fail "the paid slip did not open"
click 653 331 1         # 詳細
click 397 580 2         # 次回予約の追加
[ -n "$(wait_window "^次回予約" 10)" ] || fail "the next reservation editor did not open"
click 645 273 0.3       # the visit hour
xdotool key --delay 30 $(printf 'Down %.0s' $(seq 24)) $(printf 'Up %.0s' $(seq 11))
click 773 443 2         # OK
wait_gone "^次回予約" 10 || fail "the next reservation was not taken"
click 1024 731 1.5      # キャンセル: the next reservation is stored already
wait_gone "伝票:" 10 || fail "the slip editor did not close"
next=$(sql "SELECT CONCAT(date,'/',visitTime DIV 100,'/',MOD(leaveTime+2400-visitTime,2400),'/',status) FROM pelok_1.slip WHERE deleted=0 AND sourceKey<>''")
day=$(date -d "$(sql "SELECT date FROM pelok_1.slip WHERE deleted=0 AND sourceKey<>''")" +%F)
[ "$(date -d "$day" +%Y%m)" = "$(date -d "$(date +%Y-%m-15) +1 month" +%Y%m)" ] &&
  [ "${next#*/}" = "11/100/0" ] || fail "the next reservation was not stored a month on, 11:xx for an hour: $next"

# Its day on the front screen: the calendar's next month, then the day's cell (rows of a
# week from Sunday, 37.3 by 22 pixels).
cal_day() {
  local date=$1 first col row
  first=$(date -d "$(date -d "$date" +%Y-%m-01)" +%w)
  col=$(date -d "$date" +%w)
  row=$(((first + 10#$(date -d "$date" +%d) - 1) / 7))
  click $((1026 + col * 373 / 10)) $((206 + row * 22)) 2
}
click 1237 160 1        # the calendar's next month
cal_day "$day"
import -window root "$artefacts/front-next-month.png"
xdotool mousemove 456 170 click --repeat 2 --delay 80 1
sleep 2.5
[ -n "$(wait_window "伝票:00000002" 10)" ] || fail "the next reservation is not on its day's front screen"
click 1024 731 1.5      # キャンセル
wait_gone "伝票:" 10 || fail "the reservation's editor did not close"

# The time line on that day (another day first: the calendar tells only changes), paged
# to its start and one page on (9:00 to 13:00); the bar, then the shared card.
click 92 142 3          # タイムライン
other=$(date -d "$day +1 day" +%F)
[ "$(date -d "$other" +%m)" = "$(date -d "$day" +%m)" ] || other=$(date -d "$day -1 day" +%F)
cal_day "$other"
cal_day "$day"
xdotool mousemove 222 724 click --repeat 12 --delay 150 1
sleep 0.5
click 600 724 1
click 785 240 1         # the bar, at 11:55 whatever the minutes of its start
import -window root "$artefacts/e2e-timeline.png"
click 534 66 2          # 顧客情報
[ -n "$(wait_window "顧客情報:" 10)" ] || fail "the customer card did not open"
sleep 1
import -window root "$artefacts/e2e-card.png"
end_run "$main"
echo "front_run_test: passed"
