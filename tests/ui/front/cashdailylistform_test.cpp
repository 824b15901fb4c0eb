#include "ui/front/cashdailylistform.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/listoutput.h"
#include "tests/ui/front/cashfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class CashDailyListFormTest : public test::TCashScreenTest {
 protected:
  TCashDailyListForm* OpenFor(const QString& AShop) {
    TCashDailyListForm* form = Open<TCashDailyListForm>("TCashDailyListForm");
    form->SetShopKey(AShop);
    form->RefreshData();
    return form;
  }
  static QString Cell(TCashDailyListForm& AForm, int ACol, int ADay) {
    return AForm.Grid()->Cells(ACol, ADay);
  }
};

TEST_F(CashDailyListFormTest, ADayOfOneShopWithItsCountedCash) {
  AddCash("12_3", "2024-06-03", ckInitial, 1, 50000);
  AddCash("12_3", "2024-06-03", ckSales, 1, 30000);
  AddCash("12_3", "2024-06-03", ckCost, -1, 2000, -1, FCategories[0]);
  // A purchase has no column of its own but leaves the drawer.
  AddCash("12_3", "2024-06-05", ckPurchase, -1, 700);
  AddCash("12_2", "2024-06-03", ckSales, 1, 9000);
  AddCoins("12_3", "2024-06-03", 77000);
  TCashDailyListForm* form = OpenFor("12_3");
  ASSERT_NE(form, nullptr);
  TExGrid& grid = *form->Grid();
  ASSERT_EQ(grid.RowCount(), 32);  // header, 30 days, 計
  EXPECT_EQ(grid.Cells(0, 31), "計");
  EXPECT_EQ(grid.Rows(3).mid(2),
            QStringList({"50,000", "30,000", "0", "2,000", "78,000", "77,000", "－1,000"}));
  EXPECT_EQ(grid.Rows(5).mid(2), QStringList({"", "0", "0", "0", "-700", "-", "-"}));
  EXPECT_EQ(grid.Rows(4).mid(2), QStringList({"", "", "", "", "", "", ""}));
  EXPECT_EQ(grid.Rows(31).mid(2),
            QStringList({"50,000", "30,000", "0", "2,000", "77,300", "-", "-"}));

  // The export and the printed list keep their bytes and pages.
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("cash_daily.csv")));
  test::ExpectGoldenFile(dir.filePath("cash_daily.csv"), test::TestDataDir() + "/cash_daily.csv");
  test::TPdfPrinters printers(dir.filePath("cash_daily.pdf"));
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form->PrintContents();
  EXPECT_EQ(printers.Pages(), 1);
  EXPECT_TRUE(printers.PrintedText().contains("77,300"));
}

// With all shops the counted cash of a day is every shop's count, set against every
// shop's cash, and no shop's opening amount is added.
TEST_F(CashDailyListFormTest, AllShopsSumTheirCountsOfTheDay) {
  AddCash("12_3", "2024-06-14", ckInitial, 1, 30000);
  AddCash("12_2", "2024-06-14", ckInitial, 1, 20000);
  AddCoins("12_3", "2024-06-14", 30000);
  AddCoins("12_2", "2024-06-14", 20000);
  TCashDailyListForm* form = OpenFor(QString());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Cell(*form, 6, 14), "50,000");
  EXPECT_EQ(Cell(*form, 7, 14), "50,000");
  EXPECT_EQ(Cell(*form, 8, 14), "");
}

TEST_F(CashDailyListFormTest, WithoutDailyCountingADayWithoutMorningChangeCarriesTheBalance) {
  SetManagedByDay(false);
  AddCash("12_3", "2024-06-12", ckInitial, 1, 50000);
  AddCash("12_3", "2024-06-12", ckSales, 1, 8000);
  // An expense typed as 1,000 without tax takes 1,100 out.
  AddCash("12_3", "2024-06-13", ckCost, -1, 1000, 1100, FCategories[0]);
  AddCash("12_3", "2024-06-14", ckSales, 1, 500);
  TCashDailyListForm* form = OpenFor("12_3");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Cell(*form, 6, 12), "58,000");
  EXPECT_EQ(Cell(*form, 6, 13), "56,900");
  EXPECT_EQ(Cell(*form, 6, 14), "57,400");
}

}  // namespace
}  // namespace pelok
