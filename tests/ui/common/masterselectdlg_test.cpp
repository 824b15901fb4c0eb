/*
 * Drives the master selection dialog through its real widgets, with works saved to the fixture's
 * database as its data. Each test sets the master type and preset keys on the dialog, queues a
 * handler with FModals.Expect, and then calls Execute. The handler has to be queued first because
 * its checks and clicks run while Execute has the dialog open. What the user picked is read back
 * through Selected and SelectedKeys.
 */
#include "ui/common/masterselectdlg.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "lib/menumasters.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class MasterSelectTest : public test::TScreenTest {
 protected:
  QString AddWork(const QString& AName, int AMinutes, double APoint, int APrice,
                  bool ADeleted = false) {
    TWork work;
    work.SetMasterType("WORK");
    work.SetName(AName);
    work.SetMinutes(AMinutes);
    work.SetPoint(APoint);
    // Integer division derives the other two amounts: 3000 gives 300 and 3300, and a price that is
    // not a multiple of ten loses its remainder.
    work.SetPrice(TPrice(APrice, APrice / 10, APrice + APrice / 10));
    work.SetDeleted(ADeleted);
    FDb->SaveMaster(&work);
    return work.Key();
  }
  static void PressRow(TMasterSelectDlg& ADialog, int ARow) {
    QTableWidget* grid = ADialog.GridMasterList();
    // visualRect and the mouse events both use viewport coordinates, so the centre can be passed
    // on unchanged. The cell in column 2 must be visible and scrolled into view for the press to
    // land on it.
    const QRect rect = grid->visualRect(grid->model()->index(ARow, 2));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rect.center());
  }
  static QStringList Row(const TMasterSelectDlg& ADialog, int ARow) {
    QTableWidget* grid = ADialog.GridMasterList();
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column)
      if (!grid->isColumnHidden(column)) cells << grid->item(ARow, column)->text();
    return cells;
  }
  static QStringList Keys(const QList<TMasterItem*>& AItems) {
    QStringList keys;
    for (const TMasterItem* item : AItems) keys << item->Key();
    return keys;
  }
};

TEST_F(MasterSelectTest, PresetKeysMarkLoadedItemsAndPressesToggleRows) {
  const QString cut = AddWork("カット", 30, 1.5, 3000);
  const QString shampoo = AddWork("シャンプー", 15, 0, 1200);
  const QString blow = AddWork("ブロー", 10, 2, 800);
  AddWork("旧工程", 5, 0, 100, true);

  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  // Lower case on purpose: the works were saved as "WORK" and must still be found.
  dialog.SetMasterType("work");
  dialog.SetMultiSelect(false);
  dialog.SelectedKeys().SetCommaText("WORK_12_99," + blow + "," + cut);
  TStringList display;
  display.SetCommaText(cut + "," + shampoo);
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(dialog.windowTitle(), "「作業」の選択");
    EXPECT_TRUE(dialog.ButtonSelect()->isHidden());
    QTableWidget* grid = dialog.GridMasterList();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Row(dialog, 0), QStringList({"○", " カット", " 30", " 1.5", " 3,000"}));
    EXPECT_EQ(Row(dialog, 1), QStringList({"", " シャンプー", " 15", " 0", " 1,200"}));
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), "金額");
    // The unknown key is dropped; the loaded but unlisted one stays marked.
    EXPECT_EQ(Keys(dialog.Selected()), QStringList({blow, cut}));

    // Without MultiSelect two rows can still be marked; a second press unmarks.
    PressRow(dialog, 1);
    // The selection keeps marking order, not row order: blow, cut becomes blow, cut, shampoo after
    // the first press, and blow, shampoo after this one.
    PressRow(dialog, 0);
    EXPECT_EQ(Keys(dialog.Selected()), QStringList({blow, shampoo}));
    EXPECT_EQ(Row(dialog, 1)[0], "○");
    EXPECT_EQ(Row(dialog, 0)[0], "");
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  EXPECT_TRUE(dialog.Execute(display));
  EXPECT_EQ(dialog.SelectedKeys().CommaText(), blow + "," + shampoo);

  // The display filter was for that run only; deleted items are never listed.
  dialog.SetMultiSelect(true);
  FModals.Expect([&](QDialog&) {
    EXPECT_FALSE(dialog.ButtonSelect()->isHidden());
    EXPECT_EQ(dialog.GridMasterList()->rowCount(), 3);
    dialog.SelectAll();
    // Select all yields the keys in list order, replacing the earlier order that began with blow.
    EXPECT_EQ(Keys(dialog.Selected()), QStringList({cut, shampoo, blow}));
    // The second menu entry clears every mark, and OK with nothing marked still counts as
    // accepted.
    dialog.SelectMenu()->actions()[1]->trigger();
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialog.Selected().isEmpty());
  EXPECT_EQ(dialog.SelectedKeys().Count(), 0);
}

TEST_F(MasterSelectTest, ShopsAndAnEmptyListKeepOneRow) {
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType("HOBBY");
  dialog.SelectedKeys().Clear();
  FModals.Expect([&](QDialog&) {
    // With no masters to list, one row remains that has no item behind it, so pressing it selects
    // nothing.
    EXPECT_EQ(dialog.GridMasterList()->rowCount(), 1);
    PressRow(dialog, 0);
    EXPECT_TRUE(dialog.Selected().isEmpty());
    return int(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(MasterSelectTest, WorkStepsLookRight) {
  for (int i = 1; i <= 30; ++i) AddWork(QString("工程%1").arg(i), i * 5, i / 2.0, i * 500);
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  dialog.SetMasterType("WORK");
  dialog.SetMultiSelect(true);
  // These literal keys rely on numbering by save order in a fresh database: the second and fifth
  // works end up marked in rows 1 and 4.
  dialog.SelectedKeys().SetCommaText("WORK_12_2,WORK_12_5");
  FModals.Expect([&](QDialog& ADialog) {
    EXPECT_EQ(dialog.GridMasterList()->rowCount(), 30);
    EXPECT_EQ(Row(dialog, 0).mid(0, 2), QStringList({"", " 工程1"}));
    EXPECT_EQ(Row(dialog, 1).mid(0, 2), QStringList({"○", " 工程2"}));
    EXPECT_EQ(Row(dialog, 4).mid(0, 2), QStringList({"○", " 工程5"}));
    test::SaveScreenshot(ADialog, "master-select-work.png");
    return int(mrCancel);
  });
  dialog.Execute();
}

}  // namespace
}  // namespace pelok
