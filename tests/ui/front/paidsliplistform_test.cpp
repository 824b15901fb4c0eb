/*
 * Checks the list of a day's paid slips: the totals, the payment and tax details, the way to the
 * day totals form and the sales mail. Slips and items are written to the test database, partly by
 * direct SQL, and the grids are read back as rows of joined text. The day totals form and the mail
 * composer are doubles registered by class name, and whether a name is registered when the list
 * opens decides if its action is enabled. Tests that need both states therefore depend on the
 * order of registering and opening.
 */
#include "ui/front/paidsliplistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include "databases/inifiles.h"
#include "tests/support/composerdouble.h"
#include "tests/ui/front/frontscreenfixture.h"

namespace pelok {
namespace {

using test::TComposerDouble;

// The shop's day totals as the totals folder registers them.
class TDayTotalsDouble : public TCustomTotalizationForm {
 protected:
  void InitControls() override {
    // Set before the base InitControls runs, so the base already finds the day mode.
    Term().SetMode(tmDay);
    TCustomTotalizationForm::InitControls();
  }
};

class PaidSlipListFormTest : public test::TFrontScreenTest {
 protected:
  void TearDown() override {
    // Only the mail test registers a composer; removing it here lets the next test start without
    // one.
    DialogRegistry().Unregister(MailComposerClassName());
    test::TFrontScreenTest::TearDown();
  }
  TPaidSlipListForm* OpenList() { return Open<TPaidSlipListForm>("TPaidSlipListForm"); }
  // A paid technique slip of 1,100 with tax, paid in cash, by card or gift certificate.
  void PaidSlip(int AID, qint64 ACash, const QString& ACreditKey, qint64 ACredit, qint64 AGift = 0,
                const QString& ADate = "2024-05-10") {
    // The slip must exist first, because the UPDATE below finds it by the key "12_3_" plus AID.
    // The caller has to choose payments that add up to 1,100.
    AddSlip(AID, ssPaid, FCustomer, "12_3", ADate);
    FDatabase->ExecSQL(QStringLiteral("UPDATE slip SET isPaid=1,isValid=1,isTech=1,"
                                      "techSalesWithTax=1100,cashPayment=%1,creditKey='%2',"
                                      "creditPayment=%3,giftPayment=%4 WHERE slipKey='12_3_%5'")
                           .arg(ACash)
                           .arg(ACreditKey)
                           .arg(ACredit)
                           .arg(AGift)
                           .arg(AID));
  }
  // The item names slip 12_3_1 whatever AID is, and ADate fills the item's own date. ARate goes
  // into the SQL without quotes, so "NULL" stores a missing rate.
  void Item(int AID, const QString& ARate, int ACount, qint64 ATax,
            const QString& ADate = "2024-05-10") {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip_item(itemKey,slipKey,shopKey,date,"
                                      "taxRate,count,salesTax,isPaid,deleted) VALUES "
                                      "('I%1','12_3_1','12_3','%2',%3,%4,%5,1,0)")
                           .arg(AID)
                           .arg(ADate, ARate)
                           .arg(ACount)
                           .arg(ATax));
  }
  // Empty cells stay visible as neighbouring bars, and a leading bar means that the first cell is
  // empty.
  static QString Row(const TExGrid* AGrid, int ARow) { return AGrid->Rows(ARow).join('|'); }
};

// The day's totals with the payments split at the day's rate; the details list the card
// kinds, then the other rate before the standard one, which sums the items without a rate.
TEST_F(PaidSlipListFormTest, TheDaysTotalsAndPaymentDetails) {
  PaidSlip(1, 1100, "", 0);
  PaidSlip(2, 0, "CREDIT_9", 1100);
  // Visited but not paid, so it must not raise the count of two below.
  AddSlip(3, ssVisited, FCustomer);
  Item(1, "0.08", 1, 80);
  Item(2, "0.1", 2, 200);
  Item(3, "NULL", 1, 50);
  TPaidSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Rows().Count(), 2);
  EXPECT_FALSE(form->CBoxShowDeleted()->isVisible());
  const TExGrid* totals = form->TotalGrid();
  EXPECT_EQ(Row(totals, 0), "|技術|店販|合計|現金|クレジット|商品券");
  EXPECT_EQ(Row(totals, 1), "客数|2|0|2|1|1|0");
  // Each 1,100 splits at 10% into 1,000 and 100 of tax, so two slips give 2,000 and 200, shared
  // equally between cash and card.
  EXPECT_EQ(Row(totals, 2), "税抜売上|2,000|0|2,000|1,000|1,000|0");
  EXPECT_EQ(Row(totals, 3), "消費税|200|0|200|100|100|0");
  EXPECT_EQ(Row(totals, 4), "税込売上|2,200|0|2,200|1,100|1,100|0");

  const TExGrid* details = form->PayDetailGrid();
  ASSERT_EQ(details->RowCount(), 4);
  EXPECT_EQ(Row(details, 0), "クレジット種別|(未入力)|||");
  EXPECT_EQ(Row(details, 1), "|1,100|||");
  EXPECT_EQ(Row(details, 2), "消費税|8%|10%||");
  // The 10% column holds 200 from item 2 and 50 from item 3, which has no rate: 250.
  EXPECT_EQ(Row(details, 3), "|80|250||");
  EXPECT_EQ(form->PayDetailCount(1, 1), 1);
  // The arguments are column, then row: item 2 counts twice and item 3 once, which makes 3.
  EXPECT_EQ(form->PayDetailCount(2, 3), 3);
  EXPECT_TRUE(form->PageTotal()->isTabVisible(1));
  form->PageTotal()->setCurrentIndex(1);
  // The tool panel is a single widget that moves to whichever page is current.
  EXPECT_EQ(form->PanelTotalTool()->parentWidget(), form->PageTotal()->widget(1));
  test::SaveScreenshot(MainForm(), "paid-slips.png");

  // A day of standard-rate items only and no cards or gifts has no details page.
  PaidSlip(4, 1100, "", 0, 0, "2024-05-09");
  Item(4, "0.1", 1, 100, "2024-05-09");
  form->Term().SetDate(EncodeDate(2024, 5, 9));
  // The new slip and the changed day reach the grids through this reload.
  form->RefreshData();
  EXPECT_EQ(Row(form->TotalGrid(), 1), "客数|1|0|1|1|0|0");
  EXPECT_FALSE(form->PageTotal()->isTabVisible(1));
  // The details page was the current one when it was hidden, so the first page has to take over
  // and get the tool panel back.
  EXPECT_EQ(form->PageTotal()->currentIndex(), 0);
  EXPECT_EQ(form->PanelTotalTool()->parentWidget(), form->PageTotal()->widget(0));
}

// The day totals open on the list's shop and day.
TEST_F(PaidSlipListFormTest, TheDayTotalsOpenOnTheListsShopAndDay) {
  TPaidSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->ActionTodayTotal()->isEnabled());
  FScreens.Register<TDayTotalsDouble>(QStringLiteral("TShopDayTotalForm"));
  form->SetShopKey("12_2");
  form->Term().SetDate(EncodeDate(2024, 5, 9));
  // Called directly instead of through the action, which was disabled when the list opened before
  // the form was registered.
  form->ActionTodayTotalExecute();
  // The cast succeeds only if the registered double is the form that opened.
  auto* totals = dynamic_cast<TDayTotalsDouble*>(MainForm().ActiveChildForm());
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->ShopKey(), "12_2");
  EXPECT_EQ(totals->Term().Date(), EncodeDate(2024, 5, 9));
}

// The mail waits for a composer; OK stores it and its account and recipients, Cancel
// nothing.
TEST_F(PaidSlipListFormTest, TheSalesMailOfTheDay) {
  TPaidSlipListForm* form = OpenList();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->ActionSendMail()->isEnabled());
  // The list is closed and opened again so that its mail action is set up with a composer
  // registered.
  form->close();
  DialogRegistry().Register<TComposerDouble>(MailComposerClassName());
  form = OpenList();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->ActionSendMail()->isEnabled());
  FLocalSetting->WriteString("SummaryMail", "To", "a@example.jp");
  FLocalSetting->WriteString("SummaryMail", "ScoreNamesDay", "総客数");
  FLocalSetting->WriteString("SummaryMail", "ScoreNamesMonth", "総客数");
  PaidSlip(1, 1100, "", 0);
  TComposerDouble::Answer = true;
  TComposerDouble::Account = "MAILACCOUNT_1";
  TComposerDouble::Sent = {"a@example.jp", "b@example.jp"};
  form->ActionSendMail()->trigger();
  EXPECT_EQ(TComposerDouble::Received, QStringList{"a@example.jp"});
  // The only slip lies in both the day and the month, so each part counts one customer.
  EXPECT_EQ(TComposerDouble::Composed.toStdString(),
            "本店 5月10日(金)\n5月10日(金)\r\n総客数：1\r\n\r\n----------------\r\n"
            "2024年5月の累計\r\n総客数：1\r\n\r\n※金額は税別");
  // The recipients are the ones the composer sent to, joined with semicolons, and replace the
  // single address stored before.
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "To", ""), "a@example.jp;b@example.jp");
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "MailAccountKey", ""), "MAILACCOUNT_1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 1);

  TComposerDouble::Answer = false;
  // Account and recipient differ from the stored ones, so a write after Cancel would show in the
  // checks below.
  TComposerDouble::Account = "MAILACCOUNT_2";
  TComposerDouble::Sent = {"c@example.jp"};
  form->ActionSendMail()->trigger();
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "To", ""), "a@example.jp;b@example.jp");
  EXPECT_EQ(FLocalSetting->ReadString("SummaryMail", "MailAccountKey", ""), "MAILACCOUNT_1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 1);
}

}  // namespace
}  // namespace pelok
