/*
 * Checks the return rate screen: how many of a month's customers came back within a cycle of days,
 * which of those rates are still provisional, and how its lists, export, print and toolbar behave.
 * The fixture seeds two cycles and four visits, and Open shows January to April 2024. Tests look
 * cells up by month and by customer kind plus cycle key. The customer search is registered only by
 * the test that needs it, since its absence is a case of its own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include "databases/returnratestorage.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/directsearch.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/returnrateform.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

// The customer search as the return rate reaches it: keeps what it was handed.
class TSearchStandIn : public TBaseChildForm, public TDirectSearchScreen {
 public:
  // Builds the SQL at once from the handed parameters, so a test can check the conditions the form
  // asked for without running a search.
  void DirectSearch(const TStringList& AParams, const QString& ACaption) override {
    SQL = ReturnCustomerSql(AParams);
    Caption = ACaption;
  }
  int ResultCount() const override { return 0; }
  bool NewSearch() override { return false; }
  QString SQL;
  QString Caption;
};

class ReturnRateTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The cycles span 1 to 30 and 31 to 60 days. The second belongs to company 0, the system, and
    // must appear beside the company's own.
    Exec(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,param1,param2,"
        "sortIndex,deleted) VALUES (12,'CYCLE',1,'CYCLE_12_1','30日以内','1','30',1,0),"
        "(0,'CYCLE',2,'CYCLE_0_2','60日以内','31','60',2,0)");
    // The last argument is the days until the next visit: 20 falls in the first cycle, 45 in the
    // second.
    Visit("12_3_1", "2024-01-05", "VTn", 20);
    Visit("12_3_2", "2024-01-06", "VTr", 45);
    Visit("12_3_3", "2024-03-20", "VTr", 5);
    Visit("12_3_4", "2024-04-01", "VTf", 0);
  }
  void Visit(const QString& AKey, const QString& ADate, const QString& AFlags, int ANextDays) {
    TTotalsSlip slip{AKey, "12_3", ADate, "S1", AFlags, 1000, 0, 1};
    slip.NextDays = ANextDays;
    // The customer key comes from the slip key, so no two visits share a customer.
    slip.CustomerKey = "C" + AKey;
    AddSlip(slip);
  }
  TReturnRateForm* Open() {
    auto* form = OpenTotals<TReturnRateForm>("TReturnRateForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonthRange);
      term.SetStartYM(202401);
      term.SetEndYM(202404);
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
};

TEST_F(ReturnRateTest, CyclesOfCompanyAndSystemCountAndRecentMonthsAreProvisional) {
  TReturnRateForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  const int january = form->FindMonthCol(202401);
  const int march = form->FindMonthCol(202403);
  const int april = form->FindMonthCol(202404);
  // Each month takes two columns, count and then rate, so January at 2 puts April at 2 + 3 * 2 =
  // 8.
  ASSERT_EQ(january, 2);
  ASSERT_EQ(april, 8);
  EXPECT_EQ(grid->Cells(january, 0), "2024年");
  EXPECT_EQ(grid->Cells(april, 1), "4月");
  // An empty cycle key finds the row that counts all customers of the kind; kind 4 is the total
  // over the kinds.
  const int allCount = form->FindKindRow(4, "");
  const int all30 = form->FindKindRow(4, "CYCLE_12_1");
  const int all60 = form->FindKindRow(4, "CYCLE_0_2");
  ASSERT_GT(all60, 0) << "the system's cycle has its row";
  EXPECT_EQ(grid->Cells(0, allCount), "合計");
  EXPECT_EQ(grid->Cells(january, allCount), "2");
  EXPECT_EQ(grid->Cells(january, all30), "1");
  EXPECT_EQ(grid->Cells(january + 1, all30), "50%");
  // Cycles add up: the 60 day row holds the 20 day and the 45 day return, 2 of 2, while the 30 day
  // row has 1 of 2.
  EXPECT_EQ(grid->Cells(january, all60), "2");  // counted, though a system cycle
  EXPECT_EQ(grid->Cells(january + 1, all60), "100%");
  EXPECT_EQ(grid->Cells(march, form->FindKindRow(2, "CYCLE_12_1")), "1");

  EXPECT_FALSE(form->IsProvisional(january, all30));
  EXPECT_FALSE(form->IsProvisional(january, all60));  // Jan 31 + 60 days is today
  // A rate is provisional until the cycle has run out after the month's last day. March 31 + 30
  // days is April 30, still ahead. The count row has no cycle to wait for.
  EXPECT_TRUE(form->IsProvisional(march, all30));
  EXPECT_TRUE(form->IsProvisional(april, all60));
  EXPECT_FALSE(form->IsProvisional(april, allCount));
}

TEST_F(ReturnRateTest, TheListsGoToTheCustomerSearchOnceItIsThere) {
  TReturnRateForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->ActionCustomerList()->isEnabled());
  EXPECT_FALSE(form->ActionLostCustomerList()->isEnabled());

  FScreens.Register<TSearchStandIn>(CustomerSearchResultScreen);
  // The actions look for the search screen on a refresh, so registering it is not enough for a
  // form already open.
  form->RefreshDisplay();
  EXPECT_TRUE(form->ActionCustomerList()->isEnabled());
  const int row = form->FindKindRow(2, "CYCLE_12_1");
  form->Grid()->FocusCell(form->FindMonthCol(202401), row);
  form->GridCellClick(form->FindMonthCol(202401), row);
  EXPECT_TRUE(form->ActionLostCustomerList()->isEnabled());
  // The customer kind reaches both the caption and the SQL as sexuality=1. The cell is focused
  // again afterwards, before the list is asked for.
  form->SetCustomerKind(1, 0);
  EXPECT_EQ(form->CustomerKindInfo(), "女性");
  form->Grid()->FocusCell(form->FindMonthCol(202401), row);
  // With 1 this asks for the lost customers, hence 失客 in the caption and nextDays IS NULL in the
  // SQL.
  form->ActionCustomerListExecute(1);
  auto* search = dynamic_cast<TSearchStandIn*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(search);
  // The expected text is exactly 21 characters long; whatever the caption adds after it is not
  // compared.
  EXPECT_EQ(search->Caption.left(21), "2024年1月の再来(女性)失客(30日)");
  EXPECT_TRUE(search->SQL.contains("slip.customerType=2"));
  EXPECT_TRUE(search->SQL.contains("slip.nextDays IS NULL"));
  EXPECT_TRUE(search->SQL.contains("customer.sexuality=1"));

  form->Grid()->FocusCell(form->FindMonthCol(202401), form->FindKindRow(2, ""));
  form->GridCellClick(form->FindMonthCol(202401), form->FindKindRow(2, ""));
  // A lost customer is defined by a cycle, so the count row, which has none, switches the action
  // off again.
  EXPECT_FALSE(form->ActionLostCustomerList()->isEnabled());
}

TEST_F(ReturnRateTest, TheExportKeepsItsGoldenBytesAndThePagesPrint) {
  TReturnRateForm* form = Open();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("return_rate.csv")));
  // The directory is compared before the PDF with the same base name is written into it.
  test::ExpectFilesMatchGolden(dir.path(), "return_rate");
  EXPECT_GT(PrintToPdf(*form, dir.filePath("return_rate.pdf")), 1000);
}

// The bar arranges its selectors again on a month pick and builds itself anew when its
// term tools change; the refresh button stays beside the kind button through both.
TEST_F(ReturnRateTest, TheRefreshButtonStaysBesideTheKindButtonWhenTheBarReLaysOut) {
  TReturnRateForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_TRUE(test::KindButtonBeforeRefresh(*form, form->KindButton()));
  form->MonthSelectorChange(form->MonthSelectors().front(), 2024, 2);
  EXPECT_TRUE(test::KindButtonBeforeRefresh(*form, form->KindButton()));
  // Changing the term tools rebuilds the bar, a different path from the month pick above, so the
  // button order is checked again.
  form->SetEnabledManualTerm(false);
  EXPECT_TRUE(test::KindButtonBeforeRefresh(*form, form->KindButton()));
  EXPECT_EQ(form->KindButton()->text(), "すべての客");
}

}  // namespace
}  // namespace pelok
