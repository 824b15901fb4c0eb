/*
 * Tests the cash book of one day, with the entries in CashGrid and their sums in row 1 of
 * TotalGrid. The clock stands at 2024-06-14 and the shop is 12_3, so rows for that date and shop
 * appear when OpenList opens the screen. Rows written with AddCash go straight into the table:
 * they have to be there before OpenList or be followed by RefreshData. Adding, deleting and
 * counting run through the form's own handlers, with the answers to their dialogs queued
 * beforehand. Both the grids and the stored rows are then checked.
 */
#include "ui/front/cashlistform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "databases/settings/cashbooksettings.h"
#include "lib/stringlist.h"
#include "tests/support/listoutput.h"
#include "tests/ui/front/cashfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/front/cashdailylistform.h"
#include "ui/front/cashitemeditor.h"
#include "ui/front/coincounteditor.h"

namespace pelok {
namespace {

class CashListFormTest : public test::TCashScreenTest {
 protected:
  // Sets no shop itself: the screen must open on the workstation's. May return null, so callers
  // assert on it.
  TCashListForm* OpenList() {
    TCashListForm* form = Open<TCashListForm>("TCashListForm");
    if (form) {
      EXPECT_EQ(form->ShopKey(), "12_3");
    }
    return form;
  }
  // Starts at row 1 because row 0 is the header.
  static QStringList Column(const TExGrid& AGrid, int ACol) {
    QStringList result;
    for (int row = 1; row < AGrid.RowCount(); ++row) result << AGrid.Cells(ACol, row);
    return result;
  }
  // Columns by index: 0 opening amount, 1 in, 2 out, 3 drawer, 4 counted cash, 5 difference.
  static QString Total(const TCashListForm& AForm, int ACol) {
    return AForm.TotalGrid()->Cells(ACol, 1);
  }
  // Looks for AText among the memos in column 4. List index 0 is grid row 1, hence the + 1; a text
  // that is not found (-1) ends on header row 0.
  int SelectRow(TCashListForm& AForm, const QString& AText) {
    const int row = int(Column(*AForm.CashGrid(), 4).indexOf(AText)) + 1;
    AForm.CashGrid()->FocusCell(1, row);
    return row;
  }
};

TEST_F(CashListFormTest, WithoutDailyCountingTheDayOpensWithTheCarriedBalance) {
  SetManagedByDay(false);
  AddCash("12_3", "2024-06-12", ckInitial, 1, 50000);
  AddCash("12_3", "2024-06-12", ckSales, 1, 8000);
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  TExGrid& grid = *form->CashGrid();
  EXPECT_EQ(grid.Cells(1, 1), "繰越金");
  // 50,000 + 8,000 from the 12th, carried across the 13th, which has no entries.
  EXPECT_EQ(grid.Cells(2, 1), "58,000");
  // Column 0 holds an entry's ID; the carried line is no stored entry and has none.
  EXPECT_EQ(grid.Cells(0, 1), "");
  EXPECT_EQ(form->TotalGrid()->Cells(0, 0), "繰越金");
  EXPECT_EQ(Total(*form, 3), "58,000");
  // A morning change of the day replaces the carried amount.
  AddCash("12_3", "2024-06-14", ckInitial, 1, 30000);
  // The row above went past the form into the table, so the form has to load again.
  form->RefreshData();
  EXPECT_EQ(grid.Cells(1, 1), "朝釣銭");
  EXPECT_EQ(form->TotalGrid()->Cells(0, 0), "朝釣銭");
  // The new 30,000 stands in place of the 58,000 and is not added to it. It counts as the opening
  // amount, so the total of money in stays 0.
  EXPECT_EQ(Total(*form, 0), "30,000");
  EXPECT_EQ(Total(*form, 1), "0");
}

TEST_F(CashListFormTest, CashSalesOneByOneTogetherOrNotAtAll) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 50000, -1, QString(), 800);
  AddCash("12_3", "2024-06-14", ckSales, 1, 4000, -1, QString(), 1000);
  AddCash("12_3", "2024-06-14", ckSales, 1, 6000, -1, QString(), 1100);
  AddCash("12_3", "2024-06-14", ckElseIn, 1, 500, -1, FCategories[2], 1200);
  struct TCase {
    TCashListSalesViewType Type;
    QStringList Categories;
    const char* In;
    const char* Drawer;
  };
  // Money in is 4,000 + 6,000 + 500 = 10,500 and the drawer 50,000 more. With svtNone the sales
  // leave the totals as well as the list: 500 and 50,500.
  const TCase cases[] = {
      {svtDetail, {"朝釣銭", "売上", "売上", "雑収入"}, "10,500", "60,500"},
      {svtTogether, {"朝釣銭", "雑収入", "売上"}, "10,500", "60,500"},
      {svtNone, {"朝釣銭", "雑収入"}, "500", "50,500"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    // Written before OpenList, so that the form opens with this view.
    WriteCashListSalesViewType(*FLocalSetting, int(c.Type));
    TCashListForm* form = OpenList();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Column(*form->CashGrid(), 1), c.Categories);
    EXPECT_EQ(Total(*form, 1), c.In);
    EXPECT_EQ(Total(*form, 3), c.Drawer);
    if (c.Type == svtTogether) {
      // The joined line stands after the other entries although its sales came earlier. It has a
      // fixed mark where others have an ID, and 4,000 + 6,000 as its amount.
      EXPECT_EQ(form->CashGrid()->Cells(0, 3), "SALES");
      EXPECT_EQ(form->CashGrid()->Cells(2, 3), "10,000");
    }
    // The export (the totals and the entries) and the printed list keep their bytes and
    // pages.
    QTemporaryDir dir;
    const QString stem = QString("cash_list_%1").arg(int(c.Type));
    ASSERT_TRUE(form->ExportToFile(dir.filePath(stem + ".csv")));
    test::ExpectFilesMatchGolden(dir.path(), stem);
    if (c.Type == svtDetail) {
      test::TPdfPrinters printers(dir.filePath("cash_list.pdf"));
      FModals.Expect([](QDialog& ADialog) {
        static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
        return int(mrNone);
      });
      form->PrintContents();
      EXPECT_EQ(printers.Pages(), 1);
      EXPECT_TRUE(printers.PrintedText().contains("雑収入"));
    }
    // Closes this form, so that the next round opens a fresh one with its own setting.
    delete form;
  }
}

TEST_F(CashListFormTest, AnExpenseWithoutTaxTakesItsAmountWithTax) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 50000);
  AddCash("12_3", "2024-06-14", ckCost, -1, 1000, 1100, FCategories[0]);
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Column(*form->CashGrid(), 1), QStringList({"朝釣銭", "消耗品費"}));
  EXPECT_EQ(Total(*form, 2), "1,100");
  // 50,000 - 1,100: the drawer loses the amount with tax, not the 1,000 as typed.
  EXPECT_EQ(Total(*form, 3), "48,900");
}

TEST_F(CashListFormTest, ASalesRowIsRefusedAndAnotherIsDeletedAfterTheQuestion) {
  AddCash("12_3", "2024-06-14", ckSales, 1, 4000);
  AddCash("12_3", "2024-06-14", ckCost, -1, 1000, -1, FCategories[0]);
  // Puts a memo on the expense alone, so SelectRow can find it and the question has one to show.
  FDatabase->ExecSQL("UPDATE cash SET memo='切手' WHERE cashKind=3");
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  form->CashGrid()->FocusCell(1, 1);
  FBoxes.Expect(mrOk);
  form->ActionDelExecute();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "この入出金は伝票に基づいています\r\n削除する場合は伝票編集から行ってください");
  SelectRow(*form, "切手");
  // Cancelled first, to show that the question alone deletes nothing; the row stays selected for
  // the second try.
  FBoxes.Expect(mrCancel);
  form->ActionDelExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "「消耗品費 1,000 ( 切手 )」を削除します。\r\nよろしいですか？");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE deleted=1"), 0);
  FBoxes.Expect(mrYes);
  form->ActionDelExecute();
  // Deleting only marks the row; it stays in the table with deleted=1.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE deleted=1 AND cashKind=3"), 1);
  EXPECT_EQ(Column(*form->CashGrid(), 1), QStringList({"売上"}));
}

TEST_F(CashListFormTest, CountedCashIsEnteredThroughTheCoinEditorAndSetAgainstTheDrawer) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 50000);
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  // Without a count both cells are empty, not 0, so an uncounted day differs from an empty drawer.
  EXPECT_EQ(Total(*form, 4), "");
  EXPECT_EQ(Total(*form, 5), "");
  // The cell's editor stands over it as long as the screen shows.
  form->TotalGrid()->SetEditorMode(true);
  ASSERT_TRUE(form->TotalGrid()->EditorMode());
  // Enters 4 x 10,000 + 8 x 1,000 + 5 x 100 = 48,500 yen and returns mrOk directly, with no click
  // on OK.
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TCoinCountEditor&>(ADialog);
    TCoinCounts counts = ClearCoinCounts();
    counts[mk10000] = 4;
    counts[mk1000] = 8;
    counts[mk100] = 5;
    editor.SetCoinCounts(counts);
    editor.RefreshCoinGrid();
    return int(mrOk);
  });
  form->TotalGridEditButtonClick();
  EXPECT_EQ(Total(*form, 4), "48,500");
  // 48,500 counted - 50,000 in the drawer; the minus sign shown is the full-width one.
  EXPECT_EQ(Total(*form, 5), "－1,500");
  ASSERT_TRUE(form->TotalGrid()->EditorMode());
  // The open cell editor covers the cell, so its text has to change along with the grid.
  EXPECT_EQ(form->TotalGrid()->InplaceEditor()->text(), "48,500");
  // Ten counts from the smallest money to the largest: the 5 is for 100 yen, the 8 for 1,000 and
  // the 4 for 10,000.
  EXPECT_EQ(Str("SELECT value FROM shop_daily WHERE dataType='COINCOUNT' AND shopKey='12_3' "
                "AND date='2024-06-14'"),
            "0,0,0,0,5,0,8,0,0,4");
}

TEST_F(CashListFormTest, AnEntryAddedHereIsSavedForTheShopAndDayAndTheCsvWritesItsID) {
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = static_cast<TCashItemEditor&>(ADialog);
    editor.EBoxPrice()->setText("2000");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  // The editor gets only an amount; shop, date, kind and direction must come from the form.
  form->PopAddInClick(1);
  EXPECT_EQ(Str("SELECT CONCAT(shopKey,'/',date,'/',cashKind,'/',direction,'/',priceWithTax) "
                "FROM cash"),
            "12_3/2024-06-14/2/1/2000");
  EXPECT_EQ(Total(*form, 1), "2,000");
  TStringList lines;
  ASSERT_TRUE(form->CashGrid()->SaveToCSV(&lines, true));
  ASSERT_GE(lines.Count(), 2);
  EXPECT_TRUE(lines.Strings(0).startsWith("ID,")) << lines.Strings(0).toStdString();
  // The table has just this one entry, so the query needs no condition to give its ID.
  EXPECT_TRUE(lines.Strings(1).startsWith(QString::number(Int("SELECT cashID FROM cash")) + ","))
      << lines.Strings(1).toStdString();
}

// A closed screen hears no more cash messages: a save afterwards reaches no freed screen.
TEST_F(CashListFormTest, AClosedListHearsNoMoreSaves) {
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  delete form;
  TCashItem item(ckCost);
  // With no form left to supply the shop, the item is given it here.
  item.ApplyShopParam(3, "12_3");
  item.SetPriceValue(500);
  EXPECT_GT(FDb->SaveCashItem(item), 0);
}

TEST_F(CashListFormTest, TheDailyListOpensFromTheList) {
  TCashListForm* form = OpenList();
  ASSERT_NE(form, nullptr);
  form->ActionCashTotal()->trigger();
  // The cast gives null for another kind of form as well as for none, so this covers both.
  EXPECT_NE(dynamic_cast<TCashDailyListForm*>(MainForm().ActiveChildForm()), nullptr);
}

}  // namespace
}  // namespace pelok
