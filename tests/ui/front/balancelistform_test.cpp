/*
 * Drives the balance screen from its list of deferred payments to the settled rows in the
 * database. SetUp stores four payments; a test then opens the form through OpenFor, focuses a grid
 * row and runs ActionPayExecute. The answer to a message box or dialog has to be queued before the
 * call that raises it, since the box runs inside that call. Results are read back with Booked,
 * from the cash table, and OpenPayments, from customer_payment, as well as from the grid.
 */
#include "ui/front/balancelistform.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTemporaryDir>

#include "databases/connection.h"
#include "lib/errors.h"
#include "tests/support/listoutput.h"
#include "tests/ui/front/cashfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Hanako (FCustomer) owes 3,000 deferred in 12_3 and 2,000 deferred in 12_2, and has an
// advance payment of 10,000 open in 12_3, all in June; one deferred payment of May stays
// outside the term.
class BalanceListFormTest : public test::TCashScreenTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is checked here
  // before rows go into a database that may not be there.
  void SetUp() override {
    TCashScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddPayment(1, "12_3", ptAfter, 3000, "2024-06-03");
    AddPayment(2, "12_3", ptBefore, 10000, "2024-06-04");
    AddPayment(3, "12_2", ptAfter, 2000, "2024-06-20");
    AddPayment(4, "12_3", ptAfter, 700, "2024-05-30");
  }
  // %2 is used twice, so AID 1 gives both paymentID 1 and the key PAY_1 that the tests look for.
  // Rows start with completed=0, the state OpenPayments selects.
  void AddPayment(int AID, const QString& AShop, TPaymentType AType, int APrice,
                  const QString& ADate) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO customer_payment(customerKey,paymentID,shopKey,paymentKey,"
                       "paymentType,status,completed,price,date,companyID,deleted) VALUES "
                       "('%1',%2,'%3','PAY_%2',%4,0,0,%5,'%6',12,0)")
            .arg(FCustomer)
            .arg(AID)
            .arg(AShop)
            .arg(int(AType))
            .arg(APrice)
            .arg(ADate));
  }
  // The shop must be set before RefreshData, which loads by it; an empty key stands for all shops.
  // Gives null when the screen does not open, so callers assert on it first.
  TBalanceListForm* OpenFor(const QString& AShop) {
    auto* form = Open<TBalanceListForm>("TBalanceListForm");
    if (!form) return nullptr;
    form->SetShopKey(AShop);
    form->RefreshData();
    return form;
  }
  // The screen's export and printed list keep their bytes and their one page.
  void ExpectOutputKept(TBalanceListForm& AForm, const QString& AStem) {
    QTemporaryDir dir;
    ASSERT_TRUE(AForm.ExportToFile(dir.filePath(AStem + ".csv")));
    test::ExpectFilesMatchGolden(dir.path(), AStem);
    test::TPdfPrinters printers(dir.filePath(AStem + ".pdf"));
    // Queued before PrintContents, which runs the dialog. The handler presses OK itself and
    // returns mrNone, so the click decides the result.
    FModals.Expect([](QDialog& ADialog) {
      static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
      return int(mrNone);
    });
    AForm.PrintContents();
    EXPECT_EQ(printers.Pages(), 1);
  }
  QStringList OpenPayments() {
    QStringList result;
    const TQueryResult rows = FDatabase->Select(
        "SELECT paymentKey FROM customer_payment WHERE completed=0 ORDER BY paymentKey");
    for (int i = 0; i < rows.RecordCount(); ++i) result << rows.Text(i, 0);
    return result;
  }
  // One string of shop:amount:kind:relativeKey per cash row, joined by commas in shop order so
  // that it compares exactly. Without rows GROUP_CONCAT yields NULL, which the tests see as an
  // empty string.
  QString Booked() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(shopKey,':',priceWithTax,':',cashKind,':',relativeKey)"
        " ORDER BY shopKey) FROM cash WHERE deleted=0");
  }
};

TEST_F(BalanceListFormTest, ShopSummarySettlesOnlyThatShopsDeferredPayments) {
  TBalanceListForm* form = OpenFor("12_3");
  ASSERT_NE(form, nullptr);
  TExGrid& grid = *form->Grid();
  ASSERT_EQ(grid.RowCount(), 2);
  // Only PAY_1 counts: PAY_2 is an advance, PAY_3 belongs to 12_2 and PAY_4 to May. mid(1) leaves
  // out column 0.
  EXPECT_EQ(grid.Rows(1).mid(1), QStringList({"山田 花子", "6月3日", "1", "3,000"}));
  ExpectOutputKept(*form, "balance_summary");
  grid.FocusCell(1, 1);
  FBoxes.Expect(mrYes);
  form->ActionPayExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "山田 花子 の3,000分の支払い処理を行います。\r\nよろしいですか？");
  EXPECT_EQ(Booked(), "12_3:3000:1:" + FCustomer);
  EXPECT_EQ(OpenPayments(), QStringList({"PAY_2", "PAY_3", "PAY_4"}));
  EXPECT_EQ(
      Str("SELECT CONCAT(status,'/',paidDate) FROM customer_payment WHERE paymentKey='PAY_1'"),
      "2/2024-06-14");
  // The settled line has left the grid although the test calls no RefreshData.
  EXPECT_EQ(grid.Cells(0, 1), "");
}

TEST_F(BalanceListFormTest, AllShopsBookEachPaymentInItsOwnShop) {
  TBalanceListForm* form = OpenFor(QString());
  ASSERT_NE(form, nullptr);
  TExGrid& grid = *form->Grid();
  // PAY_1 and PAY_3 share one line: 3,000 + 2,000 = 5,000, two payments, with the dates from first
  // to last.
  EXPECT_EQ(grid.Rows(1).mid(1), QStringList({"山田 花子", "6月3日～6月20日", "2", "5,000"}));
  test::SaveScreenshot(MainForm(), "balance-list.png");
  grid.FocusCell(1, 1);
  FBoxes.Expect(mrYes);
  form->ActionPayExecute();
  // The 5,000 is split again into one cash row for each payment's shop.
  EXPECT_EQ(Booked(), "12_2:2000:1:" + FCustomer + ",12_3:3000:1:" + FCustomer);
  EXPECT_EQ(OpenPayments(), QStringList({"PAY_2", "PAY_4"}));
}

TEST_F(BalanceListFormTest, AFailedCashSaveLeavesEveryPaymentOpen) {
  TBalanceListForm* form = OpenFor(QString());
  ASSERT_NE(form, nullptr);
  form->Grid()->FocusCell(1, 1);
  FBoxes.Expect(mrYes);
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    // Thrown before the statement runs, so the cash row is never inserted; what was done up to
    // then must be undone as well.
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("INTO cash"))
      throw EApplicationError(QStringLiteral("power cut"));
  });
  EXPECT_ANY_THROW(form->ActionPayExecute());
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(OpenPayments(), QStringList({"PAY_1", "PAY_2", "PAY_3", "PAY_4"}));
  EXPECT_EQ(Booked(), "");
}

TEST_F(BalanceListFormTest, TheDetailTabSettlesOnePaymentInItsShop) {
  TBalanceListForm* form = OpenFor(QString());
  ASSERT_NE(form, nullptr);
  form->TabsMain()->setCurrentIndex(1);
  TExGrid& grid = *form->Grid();
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Rows(1), QStringList({"PAY_1", "山田 花子", "6月3日", "3,000"}));
  // The name is blank because the line above has the same customer; the question box below still
  // names her.
  EXPECT_EQ(grid.Rows(2), QStringList({"PAY_3", "", "6月20日", "2,000"}));
  ExpectOutputKept(*form, "balance_detail");
  // Row 2 is PAY_3, so PAY_1 of the same customer must stay open.
  grid.FocusCell(1, 2);
  FBoxes.Expect(mrYes);
  form->ActionPayExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "山田 花子 の2,000分の支払い処理を行います。\r\nよろしいですか？");
  // Settled singly, the cash row carries no relativeKey, unlike the customer key booked from the
  // summary tab.
  EXPECT_EQ(Booked(), "12_2:2000:1:");
  EXPECT_EQ(OpenPayments(), QStringList({"PAY_1", "PAY_2", "PAY_4"}));
}

}  // namespace
}  // namespace pelok
