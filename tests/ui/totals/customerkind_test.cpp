/*
 * Checks the screen that groups customers by a kind such as reason, job or sexuality, with counts,
 * sales, shares and a pie chart. SetUp writes three customers with one visit apiece, and Open
 * shows the form for June 2025 with a kind handed over in the callback of ShowChildForm. The tests
 * then change the kind, show the screen again, or follow a row into the customer search, the
 * export and the print. The search screen is replaced by a class that keeps the query it would
 * run.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPieSeries>
#include <QTemporaryDir>

#include "databases/customerkindtotals.h"
#include "tests/ui/totals/shownchart.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/directsearch.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/customerkindform.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

// The customer search as the kind screen reaches it: keeps what it was handed.
class TKindSearchStandIn : public TBaseChildForm, public TDirectSearchScreen {
 public:
  // The parameters are turned into SQL by CustomerKindCustomerSql at once, so a test can run the
  // finished query itself instead of comparing its text.
  void DirectSearch(const TStringList& AParams, const QString& ACaption) override {
    SQL = CustomerKindCustomerSql(AParams);
    Caption = ACaption;
  }
  int ResultCount() const override { return 0; }
  bool NewSearch() override { return false; }
  QString SQL;
  QString Caption;
};

// June 2025 in shop 12_3: reason R1 on the slips of two customers (3,000 and 5,000), R2 on
// one (4,000).
class CustomerKindTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    Exec(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
        "(12,'REASON',1,'REASON_12_1','R1',0),(12,'REASON',2,'REASON_12_2','R2',0)");
    Exec(
        "INSERT INTO customer(customerKey,companyID,shopKey,familyName,sexuality,deleted) "
        "VALUES ('CA',12,'12_3','A',1,0),('CB',12,'12_3','B',0,0),('CC',12,'12_3','C',1,0)");
    Visit("12_3_1", "2025-06-02", "CA", "REASON_12_1", 3000, 1);
    Visit("12_3_4", "2025-06-05", "CB", "REASON_12_1", 5000, 0);
    Visit("12_3_5", "2025-06-06", "CC", "REASON_12_2", 4000, 1);
  }
  // The slip has to be stored before the UPDATE, which finds it by its key to give it the reason.
  void Visit(const QString& AKey, const QString& ADate, const QString& ACustomer,
             const QString& AReason, int ASales, int ASexuality) {
    TTotalsSlip slip{AKey, "12_3", ADate, "S1", "VT", ASales, 0, ASexuality};
    slip.CustomerKey = ACustomer;
    AddSlip(slip);
    Exec(QStringLiteral("UPDATE slip SET reasonKey='%1' WHERE slipKey='%2'").arg(AReason, AKey));
  }
  // RegisterTotals comes before the screen is asked for by its class name. If another form or none
  // comes back, the dynamic_cast gives null and the caller's ASSERT_TRUE stops the test.
  TCustomerKindTotalForm* Open(TCustomerTotalKind AKind = ctkReason) {
    RegisterTotals();
    MainForm().resize(1200, 760);
    MainForm().show();
    auto* form = dynamic_cast<TCustomerKindTotalForm*>(
        MainForm().ShowChildForm("TCustomerKindTotalForm", [AKind](TBaseChildForm* AForm) {
          static_cast<TCustomerKindTotalForm*>(AForm)->SetKind(AKind);
        }));
    if (form) {
      TTermData term;
      term.SetMode(tmMonth);
      term.SetYM(202506);
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  static QStringList Row(const TExGrid& AGrid, int ARow) {
    QStringList cells;
    for (int col = 0; col < AGrid.ColCount(); ++col) cells << AGrid.Cells(col, ARow);
    return cells;
  }
};

TEST_F(CustomerKindTest, ReasonsShowCustomersSalesSharesAndSlices) {
  TCustomerKindTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Title(), "来店動機別集計表");
  TExGrid* grid = form->Grid();
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cells(1, 0), "来店動機");
  // R1 has two of the three customers and 3,000 + 5,000 = 8,000 of the 12,000 in sales. Both
  // shares are 66.7 %, so this row alone does not tell which one the last column shows.
  EXPECT_EQ(Row(*grid, 1), QStringList({"REASON_12_1", "R1", "2", "8,000", "66.7%"}));
  EXPECT_EQ(Row(*grid, 2), QStringList({"REASON_12_2", "R2", "1", "4,000", "33.3%"}));
  auto* pie = test::ShownSeries<QPieSeries>(form->ChartKind());
  ASSERT_TRUE(pie);
  EXPECT_EQ(pie->count(), 2);
  EXPECT_EQ(test::ShownChart(form->ChartKind())->title(), "来店動機");
}

TEST_F(CustomerKindTest, AKindChosenLaterReloadsAndBlankValuesGoLast) {
  TCustomerKindTotalForm* form = Open();
  ASSERT_TRUE(form);
  // SetKind reloads the grid by itself; no RefreshDisplay follows. All three customers fall into
  // one row with an empty key.
  form->SetKind(ctkJob);  // no slip has a job
  EXPECT_EQ(form->Title(), "職業別集計表");
  EXPECT_EQ(Row(*form->Grid(), 1), QStringList({"", "(未入力)", "3", "12,000", "100%"}));
  form->SetKind(ctkSexuality);
  EXPECT_EQ(form->Grid()->RowCount(), 3);
  EXPECT_EQ(form->Grid()->Cells(1, 1), "男性");
  EXPECT_EQ(form->Grid()->Cells(1, 2), "女性");
  // CA and CC are the second row: two of three customers make 66.7 %, while their 7,000 of 12,000
  // in sales would be 58.3 %. The column is therefore the share of customers.
  EXPECT_EQ(form->Grid()->Cells(4, 2), "66.7%");
  test::SaveScreenshot(MainForm(), "customer-kind.png");
}

// The analysis menu shows the screen again with a kind: the kind shown opens it as it is,
// another kind reloads it once.
TEST_F(CustomerKindTest, OnlyAChangedKindReloadsWhenTheScreenIsShownAgain) {
  TCustomerKindTotalForm* form = Open();
  ASSERT_TRUE(form);
  auto show = [&](TCustomerTotalKind AKind) {
    MainForm().ShowChildForm("TCustomerKindTotalForm", [AKind](TBaseChildForm* AForm) {
      static_cast<TCustomerKindTotalForm*>(AForm)->SetKind(AKind);
    });
  };
  // A text the database does not hold serves as the mark: it stays as long as the grid is not
  // filled again, and a reload overwrites it.
  form->Grid()->SetCells(1, 1, "表示中");
  show(ctkReason);
  EXPECT_EQ(form->Grid()->Cells(1, 1), "表示中");
  show(ctkJob);
  EXPECT_EQ(form->Title(), "職業別集計表");
  EXPECT_EQ(form->Grid()->Cells(1, 1), "(未入力)");
  // The mark is set again because the change to ctkJob has just replaced it; showing the same kind
  // once more must leave it alone.
  form->Grid()->SetCells(1, 1, "表示中");
  show(ctkJob);
  EXPECT_EQ(form->Grid()->Cells(1, 1), "表示中");
}

TEST_F(CustomerKindTest, TheCustomerListNamesEachCustomerOnce) {
  // CA now has three slips with R1 and CB one, so a query that returned a row per slip would give
  // four records instead of two.
  Visit("12_3_6", "2025-06-09", "CA", "REASON_12_1", 1000, 1);
  Visit("12_3_7", "2025-06-12", "CA", "REASON_12_1", 1000, 1);
  FScreens.Register<TKindSearchStandIn>(CustomerSearchResultScreen);
  TCustomerKindTotalForm* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->ActionCustomerList()->isEnabled());
  // The focused row decides the value searched for; row 1 is R1, which the caption names together
  // with the month.
  form->Grid()->FocusCell(1, 1);
  form->ActionCustomerListExecute();
  auto* search = dynamic_cast<TKindSearchStandIn*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(search);
  EXPECT_EQ(search->Caption, "2025年06月 来店動機がR1の顧客");
  const TQueryResult customers = FDb->Select(search->SQL);
  EXPECT_EQ(customers.RecordCount(), 2);
}

TEST_F(CustomerKindTest, TheExportWritesIDsAndThePagePrintsTheChart) {
  TCustomerKindTotalForm* form = Open();
  ASSERT_TRUE(form);
  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("kinds.csv")));
  QFile file(dir.filePath("kinds.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("\"ID\"") || text.startsWith("ID")) << text.toStdString();
  // The exported row begins with the master's number 1, whereas the grid's first column holds the
  // key REASON_12_1. Quoted and unquoted fields are both accepted.
  EXPECT_TRUE(text.contains("1,\"R1\"") || text.contains("1,R1")) << text.toStdString();
  EXPECT_GT(PrintToPdf(*form, dir.filePath("kinds.pdf")), 1000);
}

}  // namespace
}  // namespace pelok
