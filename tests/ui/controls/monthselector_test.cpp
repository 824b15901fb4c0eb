/*
 * Checks a month selector that shows its choice on a tool button and offers months, years and
 * extra entries in a popup menu. The tests change the month through the setters or by triggering
 * menu actions, then read back year, month, caption, extra value and the menu flattened to
 * strings. Menu entries carry their month as a number in the object tag, year x 100 + month, so
 * 202605 is May 2026. The menu is fetched again after a change, because it gets rebuilt.
 */
#include "ui/controls/monthselector.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

#include "lib/errors.h"
#include "tests/support/testenv.h"
#include "ui/toolkit/objecttags.h"

namespace pelok {
namespace {

// The top-level entries as "caption|Tag", checked ones with "*", sub-menus "caption>".
QStringList Entries(const QMenu* AMenu) {
  QStringList lines;
  for (const QAction* a : AMenu->actions()) {
    // Each action gives exactly one line, so an index into the result is also an index into
    // actions(). The tests rely on this when they trigger an entry.
    if (a->isSeparator())
      lines << "-";
    else if (a->menu())
      lines << a->text() + ">";
    else
      lines << a->text() + "|" + QString::number(ObjectTag(a)) + (a->isChecked() ? "*" : "");
  }
  return lines;
}

class MonthSelectorTest : public ::testing::Test {
 protected:
  // Has to stand before the selector: members are built in declaration order, and the selector
  // takes its first month from the clock. The button must exist by then too.
  test::TPinnedClock FClock{EncodeDateTime(2026, 5, 10, 9, 0, 0, 0)};
  QToolButton FButton;
  TMonthSelector FSelector{nullptr, &FButton};
};

TEST_F(MonthSelectorTest, StartsAtTodayWithTheWholeMenu) {
  EXPECT_EQ(FSelector.Year(), 2026);
  EXPECT_EQ(FSelector.Month(), 5);
  EXPECT_EQ(FSelector.Caption(), "2026年05月");
  EXPECT_EQ(FButton.popupMode(), QToolButton::MenuButtonPopup);
  const QStringList entries = Entries(FSelector.Popup());
  const QStringList head = {
      "前の月|202604",         "次の月|202606",       "今月|202605", "先月|202604", "-",
      "2026 年 5 月 |202605*", "2026 年 4 月 |202604"};
  EXPECT_EQ(entries.mid(0, 7), head);
  // Index 5 is the first listed month, so 5 + 17 is the eighteenth: 17 months back from May 2026
  // is December 2024.
  EXPECT_EQ(entries[5 + 17], "2024 年 12 月 |202412");
  // Below the 18 months: the years back to the last listed one, then one past year.
  EXPECT_EQ(entries.mid(23), QStringList({"-", "2026 年 >", "2025 年 >", "2024 年 >"}));
  const QMenu* year = FSelector.Popup()->actions()[24]->menu();
  EXPECT_EQ(Entries(year).mid(0, 2), QStringList({"1 月 |202601", "2 月 |202602"}));
}

TEST_F(MonthSelectorTest, TheListStartsThreeMonthsAheadOnlyWithFutureYears) {
  struct TCase {
    int FutureYears, Year, Month;
    const char* First;
  };
  // The list begins three months after the selected one when that is not past the pinned May 2026:
  // January 2026 gives April 2026. From May it would reach August, so without future years it
  // begins at May itself; with one future year August is allowed.
  const TCase cases[] = {
      {0, 2026, 5, "2026 年 5 月 |202605*"},
      {0, 2026, 1, "2026 年 4 月 |202604"},
      {0, 2025, 1, "2025 年 4 月 |202504"},
      {1, 2026, 5, "2026 年 8 月 |202608"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.First);
    FSelector.SetFutureYears(c.FutureYears);
    FSelector.SetYearMonth(c.Year, c.Month, false);
    const QStringList entries = Entries(FSelector.Popup());
    EXPECT_EQ(entries[5], c.First);
  }
  // With future years the menu offers next year's months too.
  EXPECT_TRUE(Entries(FSelector.Popup()).contains("2027 年 >"));
}

TEST_F(MonthSelectorTest, SilentChangeMovesTheCheckButNotTheCaption) {
  QList<int> changes;
  FSelector.SetYearMonth(2026, 1, false);
  // Set after the first change, so that January is not recorded and the list starts empty.
  FSelector.SetOnMonthChanged([&](TMonthSelector*, int Y, int M) { changes << Y * 100 + M; });
  FSelector.SetYearMonth(2026, 3, true);
  EXPECT_EQ(FSelector.Year(), 2026);
  EXPECT_EQ(FSelector.Month(), 3);
  EXPECT_EQ(FSelector.Caption(), "2026年01月");
  EXPECT_TRUE(changes.isEmpty());
  EXPECT_TRUE(Entries(FSelector.Popup()).contains("2026 年 3 月 |202603*"));
  EXPECT_FALSE(Entries(FSelector.Popup()).contains("2026 年 1 月 |202601*"));

  // A click on a month entry selects it (the menu is rebuilt under the click).
  FSelector.Popup()->actions()[0]->trigger();  // 前の月
  EXPECT_EQ(changes, QList<int>{202602});
  EXPECT_EQ(FSelector.ExtraValue(), 202602);
  EXPECT_EQ(FSelector.Caption(), "2026年02月");
  // Disabled, it still changes but reports nothing.
  FSelector.SetEnabled(false);
  EXPECT_FALSE(FButton.isEnabled());
  FSelector.SetMonth(4);
  EXPECT_EQ(changes, QList<int>{202602});
}

TEST_F(MonthSelectorTest, ExtraEntriesChangeCaptionAndValueButNotTheMonth) {
  int clicks = 0;
  FSelector.SetOnExtraMenuClick([&](TMonthSelector*) { ++clicks; });
  // An extra entry is "caption=value". A value that is no number becomes 0, as "abc" does below.
  FSelector.ExtraMenus().Add("全期間=999");
  FSelector.ExtraMenus().Add("今年度=abc");
  FSelector.Update();
  const QStringList entries = Entries(FSelector.Popup());
  EXPECT_EQ(entries.mid(entries.size() - 3), QStringList({"-", "全期間|999", "今年度|0"}));
  // The two extras are the last actions, so size - 2 is "全期間".
  FSelector.Popup()->actions()[entries.size() - 2]->trigger();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(FSelector.Caption(), "全期間");
  EXPECT_EQ(FSelector.ExtraValue(), 999);
  EXPECT_EQ(FSelector.Year() * 100 + FSelector.Month(), 202605);
  FSelector.Update();
  // The entry is the one ticked: no month beside it.
  const QStringList ticked = Entries(FSelector.Popup()).filter(QRegularExpression("\\*$"));
  EXPECT_EQ(ticked, QStringList{"全期間|999*"});
}

TEST_F(MonthSelectorTest, AnEntryWithAnInvalidMonthRaises) {
  // The tag names month 13 of 2026. Both ways in, the menu click and the setter, must raise before
  // they change anything, hence the checks that May is still selected.
  QAction bad("bad");
  SetObjectTag(&bad, 202613);
  try {
    FSelector.MonthClick(&bad);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "年月の数値が不正です");
  }
  EXPECT_EQ(FSelector.Month(), 5);
  EXPECT_THROW(FSelector.SetMonth(13), EInvalidDate);
  EXPECT_EQ(FSelector.Month(), 5);
  EXPECT_EQ(FSelector.Caption(), "2026年05月");
}

}  // namespace
}  // namespace pelok
