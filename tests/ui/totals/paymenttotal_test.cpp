/*
 * Feeds slips into the database, opens the payment totals screen on them and compares its two
 * grids, the customer message it sends and its CSV export with literal text. The fixture seeds two
 * shops, two card masters and a gift master; each test adds its May 2024 slips first and then
 * opens the form, which loads on opening. Grid rows are flattened to strings, so one comparison
 * covers order, blanks and figures of a whole table.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "lib/customers.h"
#include "lib/encoding.h"
#include "lib/messages.h"
#include "tests/support/testenv.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/totals/paymenttotalform.h"

namespace pelok {
namespace {

class PaymentTotalTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    // A fatal assertion inside the base SetUp only leaves that function, so without this check the
    // inserts would run on an unfinished environment.
    if (HasFatalFailure()) return;
    AddShop("12_3", "本店", "本店", 1);
    AddShop("12_4", "駅前店", "駅前", 2);
    // Card B has the higher ID but the lower sortIndex, so sorting by ID would show up as a wrong
    // order. Only card A has a short name, which lets the usage list show both the short name and
    // the fallback to the full one.
    Exec(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,shortName,sortIndex,"
        "deleted) VALUES (12,'CREDIT',1,'CREDIT_12_1','カードA','A',2,0),"
        "(12,'CREDIT',2,'CREDIT_12_2','カードB','',1,0),"
        "(12,'GIFT',3,'GIFT_12_3','共通券','',1,0)");
  }
  // A paid slip of the shop in May 2024 paid partly by card (AKind, APay) and by gift.
  void Slip(const QString& AShopKey, int ADay, const QString& ACustomer, const QString& AKind,
            int APay, int AGift = 0) {
    // FSlips numbers the slips, so keys stay unique within a test. ACustomer fills three columns:
    // "7" gives key CUSTOMER_12_7, name 7番 and code 7. The gift key is written even when AGift is
    // 0. Quotes in the shop key are doubled because the values are pasted into the SQL text.
    Exec(QStringLiteral("INSERT INTO slip(companyID,shopKey,slipKey,date,ym,visitTime,customerKey,"
                        "customerName,customerCode,creditKey,creditPayment,giftKey,giftPayment,"
                        "isPaid,deleted) VALUES (12,'%1','SLIP_%2','2024-05-%3',202405,1000,"
                        "'CUSTOMER_12_%4','%4番','%4','%5',%6,'GIFT_12_3',%7,1,0)")
             .arg(QString(AShopKey).replace("'", "''"))
             .arg(++FSlips)
             .arg(ADay, 2, 10, QLatin1Char('0'))
             .arg(ACustomer, AKind)
             .arg(APay)
             .arg(AGift));
  }
  TPaymentTotalForm* Open(const QString& AShopKey = "12_3") {
    auto* form = OpenTotals<TPaymentTotalForm>("TPaymentTotalForm");
    if (!form) return nullptr;
    TTermData term;
    term.SetYM(202405);
    form->SetTerm(term);
    // Nothing refreshes after SetShopKey below, so the figures the tests read have to follow from
    // that call alone.
    form->RefreshDisplay();
    // The workstation's shop is an office, which starts on all shops.
    form->SetShopKey(AShopKey);
    return form;
  }
  static QStringList Lines(const TExGrid& AGrid) {
    QStringList lines;
    // Row 0 is the header and column 0 is left out. Empty cells stay, so an empty last column
    // shows as a closing bar.
    for (int row = 1; row < AGrid.RowCount(); ++row)
      lines << AGrid.Rows(row).mid(1, AGrid.ColCount() - 1).join(QLatin1Char('|'));
    return lines;
  }
  int FSlips = 0;
};

// Per card company in the order of the masters, a key without a master last as
// "(未入力)", then the total; the fee rate column stays empty.
TEST_F(PaymentTotalTest, CreditTotalsPerCardCompany) {
  Slip("12_3", 2, "7", "CREDIT_12_1", 5000);
  Slip("12_3", 3, "8", "CREDIT_12_1", 3000);
  Slip("12_3", 4, "7", "CREDIT_12_2", 12000);
  Slip("12_3", 5, "9", "CREDIT_12_99", 800);
  // The other shop's slip must stay out; with it the total would be 5 slips and 21,600.
  Slip("12_4", 5, "9", "CREDIT_12_1", 800);
  TPaymentTotalForm* form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Title(), "クレジット集計");
  EXPECT_EQ(form->PageMain()->tabText(0), "　クレジット集計表　");
  ASSERT_EQ(form->Grid()->ColCount(), 5);
  EXPECT_EQ(form->Grid()->Cells(1, 0), "クレジット種別");
  EXPECT_EQ(Lines(*form->Grid()), QStringList({"カードB|1|12,000|", "カードA|2|8,000|",
                                               "(未入力)|1|800|", "合計|4|20,800|"}));
  test::SaveScreenshot(*form, "credit-totals.png");

  form->PageMain()->setCurrentWidget(form->SheetCustomerList());
  // By default the list runs by customer, then date, and names a customer only on the first of
  // their rows. A card key without a master leaves the kind blank here, where the totals say
  // "(未入力)".
  EXPECT_EQ(Lines(*form->CustomerGrid()),
            QStringList({"7番|5月2日|5,000|A", "|5月4日|12,000|カードB", "8番|5月3日|3,000|A",
                         "9番|5月5日|800|", "合計||20,800|"}));
  test::SaveScreenshot(*form, "credit-totals-usage.png");
}

// The other orders of the usage list, set in the options.
TEST_F(PaymentTotalTest, UsageListByDateAndByKind) {
  Slip("12_3", 2, "7", "CREDIT_12_1", 5000);
  Slip("12_3", 2, "8", "CREDIT_12_2", 3000);
  Slip("12_3", 4, "7", "CREDIT_12_1", 1000);
  TPaymentTotalForm* form = Open();
  ASSERT_TRUE(form);
  form->PageMain()->setCurrentWidget(form->SheetCustomerList());
  const struct {
    int Type;
    QStringList Lines;
  } cases[] = {
      {1, {"7番|5月2日|5,000|A", "8番||3,000|カードB", "7番|5月4日|1,000|A", "合計||9,000|"}},
      {2, {"7番|5月2日|5,000|A", "7番|5月4日|1,000|", "8番|5月2日|3,000|カードB", "合計||9,000|"}},
  };
  for (const auto& c : cases) {
    // Type 1 sorts by date and blanks a repeated date; type 2 sorts by card and blanks a repeated
    // card. Type 2 puts card A before B, unlike the totals. The form is already open, so the
    // refresh has to read the setting again.
    FLocalSetting->WriteInteger("PaymentTotal", "CustomerListType", c.Type);
    form->RefreshDisplay();
    EXPECT_EQ(Lines(*form->CustomerGrid()), c.Lines) << c.Type;
  }
}

TEST_F(PaymentTotalTest, GiftTotalsHaveFourColumnsAndAnEmptyMonthShowsZeros) {
  Slip("12_3", 2, "7", "CREDIT_12_1", 5000, 1000);
  TPaymentTotalForm* form = Open();
  ASSERT_TRUE(form);
  form->SetPaymentType(ptGift);
  EXPECT_EQ(form->Title(), "商品券集計");
  EXPECT_EQ(form->Grid()->ColCount(), 4);
  // The slip also paid 5,000 by card, which must not enter the gift figures.
  EXPECT_EQ(Lines(*form->Grid()), QStringList({"共通券|1|1,000", "合計|1|1,000"}));

  form->SetPaymentType(ptCredit);
  TTermData june;
  june.SetYM(202406);
  form->SetTerm(june);
  // Back on credit there are five columns, so the single blank row gives four empty cells.
  EXPECT_EQ(Lines(*form->Grid()), QStringList({"|||", "合計|0|0|"}));
}

// A click on a usage row tells the other screens which customer, once; the total row
// tells them none. The export of the usage tab writes only that list, led by the code.
TEST_F(PaymentTotalTest, AUsageRowNamesItsCustomerAndTheUsageExport) {
  Slip("12_3", 2, "7", "CREDIT_12_1", 5000);
  Slip("12_3", 3, "8", "CREDIT_12_2", 3000);
  TPaymentTotalForm* form = Open();
  ASSERT_TRUE(form);
  form->PageMain()->setCurrentWidget(form->SheetCustomerList());
  QList<TCustomerMessageData> received;
  QObject receiver;
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &receiver, [&](const void*, const TCustomerMessageData& AData) { received << AData; });
  TExGrid* grid = form->CustomerGrid();
  // CellRect takes column, then row: row 2 is customer 8, row 3 below is the total. The total row
  // still sends a message, with an empty key.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 2).center());
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].CustomerKey, "CUSTOMER_12_8");
  EXPECT_EQ(received[0].ShopKey, "12_3");
  EXPECT_EQ(received[0].Param, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 3).center());
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received[1].CustomerKey, "");

  QTemporaryDir dir;
  ASSERT_TRUE(form->ExportToFile(dir.filePath("usage.csv")));
  EXPECT_EQ(DecodeCp932(test::ReadFileBytes(dir.filePath("usage.csv"))),
            "顧客ID,名前,日付,金額,クレジット種別\r\n7,7番,5月2日,\"5,000\",A\r\n"
            "8,8番,5月3日,\"3,000\",カードB\r\n,合計,,\"8,000\",\r\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("usage_2.csv")));
}

TEST_F(PaymentTotalTest, AShopKeyHoldingAQuoteListsItsSlips) {
  // This key has no shop row. An undoubled quote would end the SQL literal early; the 12_3 slip
  // shows that the filter still applies.
  Slip("12_5'x", 2, "7", "CREDIT_12_1", 5000);
  Slip("12_3", 2, "7", "CREDIT_12_1", 700);
  TPaymentTotalForm* form = Open("12_5'x");
  ASSERT_TRUE(form);
  EXPECT_EQ(Lines(*form->Grid()), QStringList({"カードA|1|5,000|", "合計|1|5,000|"}));
}

}  // namespace
}  // namespace pelok
