/*
 * Checks the approach totals screen from the rows of slip_ap to the grid's text and the exported
 * CSV. A test writes its rows first and then opens the form, which reads them for May 2025; rows
 * changed afterwards need another RefreshDisplay. The grid is flattened to one string, so that
 * order, counts and sales are compared together.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabBar>
#include <QTemporaryDir>

#include "databases/inifiles.h"
#include "lib/encoding.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/approachtotalform.h"

namespace pelok {
namespace {

class ApproachTotalTest : public test::TTotalsScreenTest {
 protected:
  // A fatal assertion in the base SetUp leaves that function only, so the failure is asked for
  // here before more rows are written. The two staff members belong to different shops.
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 1);
    AddShop("12_2", "駅前店", "", 2);
    AddStaff("STAFF_12_1", 1, "12_1", 1, 0);
    AddStaff("STAFF_12_2", 2, "12_2", 2, 0);
    Exec(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,sortIndex,param2,"
        "deleted) VALUES (12,'CATEGORY',1,'CAT_1','カット',1,'0',0),"
        "(12,'CATEGORY',2,'CAT_2','カラー',2,'0',0),(12,'CATEGORY',3,'CAT_3','パーマ',3,'0',0),"
        "(12,'CATEGORY',4,'CAT_4','シャンプー',4,'1',0)");
  }
  // An approach row of AStaff for ACategory in May 2025.
  void Approach(const QString& AStaff, const QString& ACategory, int AKind, int ACount, int ASales,
                int ASuccess = 1, int APaid = 1, int ADeleted = 0) {
    // Both texts go into one arg call, so a percent sign in them is not taken for a marker. The
    // tax is worked out in whole numbers: 800 becomes 800 * 11 / 10 = 880.
    Exec(QStringLiteral("INSERT INTO slip_ap(approachKey,staffKey,categoryKey,menuKind,count,"
                        "salesWithoutTax,salesWithTax,success,isPaid,deleted,date) VALUES "
                        "('AP%1','%2','%3',%4,%5,%6,%7,%8,%9,%10,'2025-05-10')")
             .arg(++FApproaches)
             .arg(AStaff, ACategory)
             .arg(AKind)
             .arg(ACount)
             .arg(ASales)
             .arg(ASales * 11 / 10)
             .arg(ASuccess)
             .arg(APaid)
             .arg(ADeleted));
  }
  TApproachTotalForm* Open() {
    auto* form = OpenTotals<TApproachTotalForm>("TApproachTotalForm");
    if (form) {
      TTermData term;
      term.SetYM(202505);
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Leaves out column 0 and turns the break between count and sales into a space: "3\n12,000"
  // reads "3 12,000". An empty cell leaves nothing between its slashes.
  static QString Lines(TExGrid* AGrid) {
    QStringList lines;
    for (int row = 0; row < AGrid->RowCount(); ++row)
      lines << AGrid->Rows(row).mid(1, AGrid->ColCount() - 1).join('/').replace('\n', ' ');
    return lines.join(" | ");
  }
  int FApproaches = 0;
};

TEST_F(ApproachTotalTest, CountsAndSalesPerStaffAndCategory) {
  // S1 keeps 1 + 2 = 3 approaches worth 500 + 1,000 = 1,500. The CAT_4 row has menu kind 1 and
  // shows up on the second tab.
  Approach("STAFF_12_2", "CAT_2", 0, 3, 12000);
  Approach("STAFF_12_1", "CAT_1", 0, 1, 500);
  Approach("STAFF_12_1", "CAT_2", 0, 2, 1000);
  Approach("STAFF_12_1", "CAT_1", 0, 5, 5000, 0);     // no success
  Approach("STAFF_12_1", "CAT_1", 0, 5, 5000, 1, 0);  // unpaid
  Approach("STAFF_12_1", "CAT_1", 0, 5, 5000, 1, 1, 1);
  Approach("STAFF_12_1", "CAT_4", 1, 4, 800);
  Approach("STAFF_12_9", "CAT_1", 0, 9, 900);  // no such staff member
  TApproachTotalForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  // Rows and columns in the order they turn up; another shop's staff member included.
  EXPECT_EQ(Lines(grid),
            "名前/合計/カット/カラー | S1/3 1,500/1 500/2 1,000 | S2/3 12,000//3 12,000");
  EXPECT_EQ(grid->Cells(4, 2), "3\n12,000");
  EXPECT_EQ(grid->FixedCols(), 2);

  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("approach.csv")));
  EXPECT_EQ(DecodeCp932(test::ReadFileBytes(dir.filePath("approach.csv"))),
            "ID,名前,合計,カット,カラー\r\n1,S1,\"3(1,500)\",1(500),\"2(1,000)\"\r\n"
            "2,S2,\"3(12,000)\",,\"3(12,000)\"\r\n");

  // The tax type and the tab take effect without a RefreshDisplay here.
  form->SetTaxType(ttInclude);
  form->TabsMain()->setCurrentIndex(1);
  EXPECT_EQ(form->MenuKind(), mkItem);
  EXPECT_EQ(Lines(grid), "名前/合計/シャンプー | S1/4 880/4 880");
}

TEST_F(ApproachTotalTest, AllCategoriesLaidOutAndAnEmptyTerm) {
  // Written before the form opens, which takes its check box from it.
  FLocalSetting->WriteBool("ApproachTotal", "ShowAllCategory", true);
  Approach("STAFF_12_1", "CAT_2", 0, 1, 100);
  TApproachTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->CBoxShowAllCategory()->isChecked());
  // The categories in list order; the grid ends after the last one with a figure.
  EXPECT_EQ(Lines(form->Grid()), "名前/合計/カット/カラー | S1/1 100//1 100");

  // With no rows left, the header and one row with a zero total remain.
  Exec("DELETE FROM slip_ap");
  form->RefreshDisplay();
  EXPECT_EQ(form->Grid()->RowCount(), 2);
  EXPECT_EQ(form->Grid()->ColCount(), 4);
  EXPECT_EQ(form->Grid()->Cells(2, 1), "0\n0");
}

}  // namespace
}  // namespace pelok
