#!/usr/bin/env bash
# End to end on a 1366x768 screen: bash scripts/run --no-build on a temporary PELOK_HOME under
# Xvfb (xcb), driven with xdotool as a new salon would, with no SQL of its own.
#   screens_run_test.sh BUILD_DIR ARTEFACTS_DIR
# After the shop selection: 店舗データ管理 → 商品券売上 opened first is the gift-voucher
# totals ("商品券集計"); 勤怠表 leaves the main window at the size of the screen; マスター管理
# → 職業, 来店動機, 年代, 来店方法, 来店サイクル, 来店種別, 集計カテゴリ and メニューカテゴリ each
# list the company's default rows (the first row's name cell is drawn, not blank). The
# program's log has no "QLayout: Attempting to add QLayout" line. Screenshots go to
# ARTEFACTS_DIR (screens-gift.png, screens-attendance.png, screens-master-*.png).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
xvfb_size=1366x768

. "$root/tests/programs/xsession.sh"
begin_e2e_session screens_run_test "$1" "$2"

# The main window keeps the size of the screen.
expect_screen_size() {
  local id
  id=$(find_window "PELOK 2 Ver") || fail "no main window $1"
  xdotool getwindowgeometry "$id" | grep -q "Geometry: $xvfb_size" ||
    fail "the main window is no longer $xvfb_size $1: $(xdotool getwindowgeometry "$id" | tr '\n' ' ')"
}

# Whether the area W x H at X Y of the screen shows anything but one colour (text drawn).
drawn() {
  local shot=$home/shot.png deviation
  import -window root "$shot"
  deviation=$(convert "$shot" -crop "$3x$4+$1+$2" +repage -colorspace Gray \
    -format '%[fx:standard_deviation]' info:)
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }'
}

start_run screens-run.log
need_window "店舗の選択" "the shop selection" >/dev/null
choose_first_shop >/dev/null
# The home page's charts take a moment to draw.
sleep 4

# The gift-voucher totals opened before the credit totals keep the menu's payment type.
open_screen 92 659 店舗データ管理メニュー
open_screen 633 335 商品券集計
import -window root "$artefacts/screens-gift.png" || true
expect_screen_size "after 商品券売上"

# The attendance sheet scrolls inside the window.
open_screen 92 659 店舗データ管理メニュー
open_screen 461 191 勤怠表
import -window root "$artefacts/screens-attendance.png" || true
expect_screen_size "after 勤怠表"

# Each master list of the defaults shows its rows: the name cell of the first row is drawn.
while read -r x y title; do
  open_screen 92 615 マスター管理メニュー
  open_screen "$x" "$y" "$title"
  wait_until 10 drawn 240 126 180 18 ||
    fail "the master list $title shows no rows (see $artefacts/screens-master-$title.png)"
  import -window root "$artefacts/screens-master-$title.png" || true
done <<'EOF'
289 359 職業
461 359 来店動機
805 359 年代
461 415 来店方法
805 415 来店サイクル
289 559 来店種別
461 559 集計カテゴリ
633 559 メニューカテゴリ
EOF
expect_screen_size "after the master lists"

end_run
if grep -q "QLayout: Attempting to add QLayout" "$artefacts/screens-run.log"; then
  fail "a screen laid out twice (see $artefacts/screens-run.log)"
fi
echo "screens_run_test: passed"
