/*
 * Checks the work total screen against rows written straight into slip_work: which lines count,
 * how they add up by point and by amount, what the CSV export holds and what an empty term shows.
 * The fixture stores one shop with two staff members, Work adds a slip line, Open brings the form
 * up on May 2025 and Lines flattens the grid so that a whole table is compared as one string. The
 * work lines go in before Open, whose refresh fills the grid; a later change of mode shows after
 * ButtonRefreshClick.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "lib/encoding.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/worktotalform.h"

namespace pelok {
namespace {

class WorkTotalTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    // A fatal failure in the base only leaves the base's SetUp, so it is asked for here before
    // rows are added.
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 1);
    AddStaff("STAFF_12_1", 1, "12_1", 1, 0);
    AddStaff("STAFF_12_2", 2, "12_1", 2, 0);
  }
  void Work(const QString& AStaff, const QString& AWorkKey, const QString& AName, double APoint,
            int APrice, int AMinutes, int APaid = 1) {
    // Each arg call fills the lowest place marker left, so the calls follow the column order. The
    // price with tax is an integer, multiplied before it is divided: 300 gives 330.
    Exec(QStringLiteral("INSERT INTO slip_work(slipWorkKey,staffKey,workKey,workName,point,"
                        "priceWithoutTax,priceWithTax,minutes,isPaid,deleted,date) VALUES "
                        "('W%1','%2','%3','%4',%5,%6,%7,%8,%9,0,'2025-05-10')")
             .arg(++FWorks)
             .arg(AStaff, AWorkKey, AName)
             .arg(APoint)
             .arg(APrice)
             .arg(APrice * 11 / 10)
             .arg(AMinutes)
             .arg(APaid));
  }
  TWorkTotalForm* Open() {
    auto* form = OpenTotals<TWorkTotalForm>("TWorkTotalForm");
    if (form) {
      TTermData term;
      term.SetYM(202505);
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  static QString Lines(TExGrid* AGrid) {
    QStringList lines;
    // Column 0 is left out; the CSV check sees it as ID.
    for (int row = 0; row < AGrid->RowCount(); ++row)
      lines << AGrid->Rows(row).mid(1, AGrid->ColCount() - 1).join('/');
    return lines.join(" | ");
  }
  int FWorks = 0;
};

TEST_F(WorkTotalTest, WorksOfOneNameAddUpInTheirSharedColumn) {
  // Two work keys share one name here, so member 1 gets 1.5 + 2 = 3.5 in that column and 4.5 in
  // all. The lines of 9 points must not count, which leaves member 2 with 2.5.
  Work("STAFF_12_1", "WORK_1", "シャンプー", 1.5, 300, 10);
  Work("STAFF_12_1", "WORK_2", "シャンプー", 2, 500, 15);
  Work("STAFF_12_1", "WORK_3", "ブロー", 1, 200, 5);
  Work("STAFF_12_2", "WORK_3", "ブロー", 2.5, 200, 5);
  Work("STAFF_12_2", "WORK_3", "ブロー", 9, 900, 90, 0);  // unpaid
  Work("STAFF_12_9", "WORK_3", "ブロー", 9, 900, 90);     // no such staff member
  Work("STAFF_12_2", "", "名無し", 9, 900, 90);
  TWorkTotalForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  EXPECT_EQ(Lines(grid), "名前/合計/シャンプー/ブロー | 姓1 名1/4.5/3.5/1 | 姓2 名2/2.5//2.5");
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 2);

  // Amounts in the tax mode.
  form->ComboWorkTotalType()->setCurrentIndex(1);
  // With tax, 330 + 550 = 880 and 220 make 1,100 for member 1.
  form->SetTaxType(ttInclude);
  form->ButtonRefreshClick();
  EXPECT_EQ(FLocalSetting->ReadInteger("WorkTotal", "TotalType", 0), 1);
  EXPECT_EQ(Lines(grid), "名前/合計/シャンプー/ブロー | 姓1 名1/1,100/880/220 | 姓2 名2/220//220");
  EXPECT_EQ(form->ComboWorkTotalType()->itemText(1), "金額で集計");

  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("work.csv")));
  // Fields with a blank or a comma are expected in quotes, so 1,100 has them and 880 does not.
  EXPECT_EQ(DecodeCp932(test::ReadFileBytes(dir.filePath("work.csv"))),
            "ID,名前,合計,シャンプー,ブロー\r\n1,\"姓1 名1\",\"1,100\",880,220\r\n"
            "2,\"姓2 名2\",220,,220\r\n");
}

TEST_F(WorkTotalTest, ATermWithoutWorkLeavesTheHeader) {
  TWorkTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(Lines(form->Grid()), "名前/合計");
  EXPECT_EQ(form->Grid()->FixedRows(), 0);
  EXPECT_EQ(form->Grid()->FixedCols(), 0);
}

}  // namespace
}  // namespace pelok
