/*
 * Checks the loaders behind a shop's totals: main figures, cards and gifts, tax rates,
 * introductions, categories, visit and menu kinds, approaches and cash movements. Day() stores a
 * small set of slips with their payments, Filter() builds the one-day selection, and the loaders
 * return rows whose figures are read by column name. Tests needing item, approach or cash rows
 * insert them after Day(), directly or through helpers, and then load. The last test needs no
 * database: it checks how YearEarlierPeriod shifts and shortens a period.
 */
#include "databases/shopsummarytotals.h"

#include <gtest/gtest.h>

#include "databases/connection.h"
#include "lib/datetime.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class ShopSummaryTotalsTest : public test::TTotalsTest {
 protected:
  // Shop 12_1 on 2024-04-05: a cash slip of a woman (S1), a card slip with kind CREDIT_1 of
  // a man (S2), a card slip without a kind, a gift slip; shop 12_2 the same day: a slip
  // that S1 introduced; and one slip a year earlier.
  void Day() {
    TTotalsSlip cash{"12_1_1", "12_1", "2024-04-05", "S1", "VTNnR", 1000, 200, 1};
    AddSlip(cash);
    AddSlip({"12_1_2", "12_1", "2024-04-05", "S2", "VTr", 3000, 0, 0});
    AddSlip({"12_1_3", "12_1", "2024-04-05", "S2", "VTf", 500, 0, 1});
    AddSlip({"12_1_4", "12_1", "2024-04-05", "S2", "VI", 0, 800, 1});
    // S3 serves this slip and S1 only introduced it, so it shows whether introductions are found
    // by the introducing staff member rather than by the one who did the work.
    TTotalsSlip other{"12_2_1", "12_2", "2024-04-05", "S3", "VTi", 7000, 0, 1};
    other.IntroducedStaffKey = "S1";
    AddSlip(other);
    AddSlip({"12_1_5", "12_1", "2023-04-05", "S1", "VT", 900, 0, 1});
    // Pay() updates an existing slip, so it has to follow AddSlip. The amounts are the sales with
    // 10 % tax: (1000 + 200) * 1.1 = 1320.
    Pay("12_1_1", "cashPayment", 1320);
    Pay("12_1_2", "creditPayment", 3300, "creditKey='CREDIT_1'");
    Pay("12_1_3", "creditPayment", 550, "creditKey=''");
    Pay("12_1_4", "giftPayment", 880, "giftKey='GIFT_1'");
    AddMaster("CREDIT_1", "CREDIT", "Vカード", "", 1);
    AddMaster("GIFT_1", "GIFT", "全国共通", "", 2);
  }
  void Pay(const QString& AKey, const QString& AColumn, int AValue,
           const QString& AMore = QString()) {
    // The first arg() replaces both %1, so the total and the named payment column get the same
    // amount. The second fills its three texts in one pass, which keeps a percent sign in one of
    // them from being taken for a marker.
    Exec(QStringLiteral("UPDATE slip SET payment=%1,%2=%1%3 WHERE slipKey='%4'")
             .arg(AValue)
             .arg(AColumn, AMore.isEmpty() ? QString() : QLatin1Char(',') + AMore, AKey));
  }
  // A menu line with its own rate (-1: none) on a slip of rate ASlipRate.
  void TaxLine(const QString& AItemKey, const QString& ASlipKey, const QString& AShopKey,
               double ARate, int ASales, int ATax) {
    // The three keys are filled in the order shop, slip, item, unlike the parameters. A negative
    // ARate stores NULL; the rate of the slip itself is not touched here and has to be set by the
    // test.
    Exec(QStringLiteral("INSERT INTO slip_item(companyID,shopKey,slipKey,itemKey,kind,date,ym,"
                        "count,salesWithoutTax,salesWithTax,salesTax,taxRate,deleted,isPaid) "
                        "VALUES (12,'%1','%2','%3',0,'2024-04-05',202404,1,%4,%5,%6,%7,0,1)")
             .arg(AShopKey, ASlipKey, AItemKey)
             .arg(ASales)
             .arg(ASales + ATax)
             .arg(ATax)
             .arg(ARate < 0 ? QStringLiteral("NULL") : QString::number(ARate)));
  }
  // An empty AShop selects all shops, an empty AStaff leaves out the staff view, and a sex of -1
  // does not narrow; 0 selects men.
  TShopTotalsFilter Filter(const QString& AShop, const QString& AStaff = QString(), int ASex = -1) {
    TShopTotalsFilter filter;
    filter.StartDate = EncodeDate(2024, 4, 5);
    filter.EndDate = filter.StartDate;
    filter.ShopKey = AShop;
    filter.StaffKey = AStaff;
    filter.Sexuality = ASex;
    return filter;
  }
};

TEST_F(ShopSummaryTotalsTest, MainTotalsOfTheShopAndTheStaffView) {
  Day();
  const TTotalsFigures shop = LoadShopMainTotals(*FDb, Filter("12_1"));
  EXPECT_EQ(shop.Value("cnt"), 4);
  EXPECT_EQ(shop.Value("techCnt"), 3);
  EXPECT_EQ(shop.Value("cashCnt"), 1);
  // The card slip without a kind counts as a card payment too: two slips, 3300 + 550 = 3850.
  EXPECT_EQ(shop.Value("creditCnt"), 2);
  EXPECT_EQ(shop.Value("giftCnt"), 1);
  EXPECT_EQ(shop.Value("credit"), 3850);
  EXPECT_EQ(shop.Value("payment"), 1320 + 3300 + 550 + 880);
  EXPECT_EQ(shop.Value("techSales"), 4500);
  EXPECT_EQ(shop.Value("maleCnt"), 1);
  // Three of the shop's slips are of women, but the retail-only 12_1_4 is not counted here. The
  // 女性客数 line of GetShopSummary does count such a slip.
  EXPECT_EQ(shop.Value("femaleCnt"), 2);
  EXPECT_EQ(shop.Value("namedTechSales"), 1000);
  EXPECT_DOUBLE_EQ(shop.NextReservedRate, 25);

  TShopTotalsFilter withTax = Filter("12_1");
  withTax.TaxType = ttInclude;
  EXPECT_EQ(LoadShopMainTotals(*FDb, withTax).Value("techSales"), 1100 + 3300 + 550);

  // The staff view reads the staff's service rows and has no payment columns.
  const TTotalsFigures staff = LoadShopMainTotals(*FDb, Filter("12_1", "S2"));
  EXPECT_EQ(staff.Value("cnt"), 3);
  EXPECT_EQ(staff.Value("techCnt"), 2);
  // Looks for the column itself, since a figure of 0 would not tell a missing column from a sum of
  // nothing.
  EXPECT_FALSE(staff.Values.contains("payment"));

  // The slip-led staff view counts the slips whose main staff member is S2, payments too.
  TShopTotalsFilter slipStaff = Filter("12_1", "S2");
  slipStaff.SlipStaff = true;
  const TTotalsFigures bySlip = LoadShopMainTotals(*FDb, slipStaff);
  EXPECT_EQ(bySlip.Value("cnt"), 3);
  EXPECT_EQ(bySlip.Value("techCnt"), 2);
  EXPECT_EQ(bySlip.Value("payment"), 3300 + 550 + 880);
  EXPECT_EQ(bySlip.Value("creditCnt"), 2);

  // Sexuality narrows; all shops count the other shop's slip.
  EXPECT_EQ(LoadShopMainTotals(*FDb, Filter("12_1", QString(), 0)).Value("cnt"), 1);
  EXPECT_EQ(LoadShopMainTotals(*FDb, Filter("")).Value("cnt"), 5);
}

TEST_F(ShopSummaryTotalsTest, AnEmptyDayReadsZeroes) {
  Day();
  TShopTotalsFilter filter = Filter("12_1");
  filter.StartDate = filter.EndDate = EncodeDate(2024, 4, 6);
  const TTotalsFigures main = LoadShopMainTotals(*FDb, filter);
  // An SQL sum over no rows is NULL, yet the figures must read 0, and the rate must not divide by
  // the zero visits. The loaders that return one row per group give an empty list instead.
  EXPECT_EQ(main.Value("cnt"), 0);
  EXPECT_EQ(main.Value("payment"), 0);
  EXPECT_EQ(main.NextReservedRate, 0);
  EXPECT_TRUE(LoadShopTaxDetails(*FDb, filter).isEmpty());
  EXPECT_TRUE(LoadShopCardTotals(*FDb, filter, false).isEmpty());
}

TEST_F(ShopSummaryTotalsTest, KeysAreBoundNotInserted) {
  Day();
  // Pasted into the SQL text, the quote would end the string and the OR part would widen the
  // condition to other rows. Bound as a parameter, the whole text is compared as one key, which no
  // row has. The calls below try it as shop key and as staff key.
  const QString hostile = QStringLiteral("12_1' OR '1'='1");
  EXPECT_EQ(LoadShopMainTotals(*FDb, Filter(hostile)).Value("cnt"), 0);
  EXPECT_EQ(LoadShopMainTotals(*FDb, Filter("12_1", hostile)).Value("cnt"), 0);
  EXPECT_TRUE(LoadShopCardTotals(*FDb, Filter(hostile), true).isEmpty());
  EXPECT_TRUE(LoadShopCashMovements(*FDb, hostile, EncodeDate(2024, 4, 5)).isEmpty());
}

TEST_F(ShopSummaryTotalsTest, CardsAndGiftsPerKindWithTheSlipsWithoutKind) {
  Day();
  const QList<TTotalsFigures> cards = LoadShopCardTotals(*FDb, Filter("12_1"), false);
  // Stops the test before the rows are indexed. The row without a kind comes first, and the cash
  // and gift slips must not add to it.
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].Key, "");
  EXPECT_EQ(cards[0].Value("cnt"), 1);
  EXPECT_EQ(cards[0].Value("payment"), 550);
  EXPECT_EQ(cards[1].Key, "CREDIT_1");
  EXPECT_EQ(cards[1].Name, "Vカード");
  EXPECT_EQ(cards[1].Value("payment"), 3300);
  const QList<TTotalsFigures> gifts = LoadShopCardTotals(*FDb, Filter("12_1"), true);
  ASSERT_EQ(gifts.size(), 1);
  EXPECT_EQ(gifts[0].Key, "GIFT_1");
  EXPECT_EQ(gifts[0].Name, "全国共通");
  EXPECT_EQ(gifts[0].Value("payment"), 880);
}

TEST_F(ShopSummaryTotalsTest, TaxRatesMergeLinesWithoutTheirOwnRate) {
  Day();
  Exec("UPDATE slip SET taxRate=0.1 WHERE slipKey='12_1_1'");
  TaxLine("a", "12_1_1", "12_1", 0.08, 100, 8);
  TaxLine("b", "12_1_1", "12_1", 0.1, 1000, 100);
  TaxLine("c", "12_1_1", "12_1", -1, 200, 20);  // counts under the slip's 10 %
  TaxLine("d", "12_2_1", "12_2", 0.1, 5000, 500);
  const TTaxDetails details = LoadShopTaxDetails(*FDb, Filter("12_1"));
  // The key is the rate in millionths, 0.08 giving 80000, so rates are compared as whole numbers.
  // Line c has no rate and joins b under the slip's: 1000 + 200 = 1200 sales and 100 + 20 = 120
  // tax. Line d belongs to another shop.
  ASSERT_EQ(details.keys(), (QList<qint64>{80000, 100000}));
  EXPECT_EQ(details[80000].Sales, 100);
  EXPECT_EQ(details[100000].Count, 2);
  EXPECT_EQ(details[100000].Sales, 1200);
  EXPECT_EQ(details[100000].Tax, 120);
}

TEST_F(ShopSummaryTotalsTest, SumsBeyondThirtyTwoBitsStayRight) {
  // Twenty shops with 110 million yen each pass 2^31.
  for (int shop = 1; shop <= 20; ++shop) {
    // Each amount fits into 32 bits by itself; only the sum, 20 * 110,000,000 = 2,200,000,000,
    // exceeds 2,147,483,647. The totals must therefore be read over all shops, with the empty shop
    // key.
    const QString key = QStringLiteral("12_%1").arg(shop);
    Exec(QStringLiteral("INSERT INTO slip(companyID,shopKey,slipKey,date,isPaid,deleted,isValid,"
                        "isTech,techSalesWithoutTax,totalSalesWithoutTax,taxRate) VALUES "
                        "(12,'%1','%1_1','2024-04-05',1,0,1,1,110000000,110000000,0.1)")
             .arg(key));
    Exec(QStringLiteral("INSERT INTO slip_item(companyID,shopKey,slipKey,itemKey,kind,date,ym,"
                        "count,salesWithoutTax,salesWithTax,salesTax,taxRate,deleted,isPaid) "
                        "VALUES (12,'%1','%1_1','%1_1_0',0,'2024-04-05',202404,1,110000000,"
                        "121000000,11000000,0.1,0,1)")
             .arg(key));
  }
  const TTaxDetails details = LoadShopTaxDetails(*FDb, Filter(""));
  EXPECT_EQ(details[100000].Sales, 2200000000LL);
  EXPECT_EQ(LoadShopMainTotals(*FDb, Filter("")).Value("techSales"), 2200000000LL);
}

TEST_F(ShopSummaryTotalsTest, IntroductionsCountInEveryShop) {
  Day();
  // The filter names shop 12_1, but the introduced slip is in 12_2: the shop key must not narrow
  // this total.
  const TTotalsFigures introduced = LoadStaffIntroductionTotals(*FDb, Filter("12_1", "S1"));
  EXPECT_EQ(introduced.Value("cnt"), 1);
  EXPECT_EQ(introduced.Value("techSales"), 7000);
}

TEST_F(ShopSummaryTotalsTest, CategoriesVisitKindsMenuKindsApproachesAndCash) {
  Day();
  AddMaster("AGGREGATE_1", "AGGREGATE", "カット", "1", 3);
  AddMaster("AGGREGATE_2", "AGGREGATE", "カラー", "2", 4);
  // 3 = 1 + 2, so this slip counts once in each category. With the next line's 2 the first
  // category has one slip and the second has two.
  AddItem({"12_1_1", "12_1", "2024-04-05"}, 0, 0, 3);  // both categories
  AddItem({"12_1_2", "12_1", "2024-04-05"}, 0, 0, 2);
  AddItem({"12_1_4", "12_1", "2024-04-05"}, 0, 1, 3);  // retail: not counted
  QHash<QString, qint64> categories;
  for (const TTotalsFigures& row : LoadShopCategoryTotals(*FDb, Filter("12_1")))
    categories.insert(row.Key, row.Value("cnt"));
  EXPECT_EQ(categories.value("AGGREGATE_1"), 1);
  EXPECT_EQ(categories.value("AGGREGATE_2"), 2);

  const QList<TTotalsFigures> visits = LoadShopVisitKindTotals(*FDb, Filter("12_1"));
  ASSERT_EQ(visits.size(), 1);
  EXPECT_EQ(visits[0].Key, "SERVICE_12_1");
  EXPECT_EQ(visits[0].Value("cnt"), 4);

  Exec(
      "INSERT INTO slip_itemstaff(companyID,shopKey,slipKey,staffIndexKey,staffKey,menuKind,"
      "date,salesWithoutTax,salesWithTax,deleted,isPaid) VALUES "
      "(12,'12_1','12_1_2','x1','S2',0,'2024-04-05',3000,3300,0,1),"
      "(12,'12_1','12_1_4','x2','S2',1,'2024-04-05',800,880,0,1)");
  const QList<TTotalsFigures> kinds = LoadShopMenuKindTotals(*FDb, Filter("12_1", "S2"));
  ASSERT_EQ(kinds.size(), 2);
  // The rows come in order of the menu kind, with the kind as text in Key; 1 is the retail row.
  EXPECT_EQ(kinds[1].Key, "1");
  EXPECT_EQ(kinds[1].Value("sales"), 800);

  Exec(
      "INSERT INTO slip_ap(companyID,shopKey,slipKey,approachKey,staffKey,menuKind,count,date,"
      "salesWithoutTax,salesWithTax,success,deleted,isPaid) VALUES "
      "(12,'12_1','12_1_1','a1','S1',0,2,'2024-04-05',400,440,1,0,1),"
      "(12,'12_1','12_1_1','a2','S1',1,3,'2024-04-05',600,660,1,0,1),"
      "(12,'12_1','12_1_1','a3','S1',1,9,'2024-04-05',600,660,0,0,1)");
  // The count column is summed, not the rows, and a3 is left out because its success is 0; with it
  // itemCount would be 12.
  const TTotalsFigures approaches = LoadShopApproachTotals(*FDb, Filter("12_1"));
  EXPECT_EQ(approaches.Value("techCount"), 2);
  EXPECT_EQ(approaches.Value("itemCount"), 3);
  EXPECT_EQ(approaches.Value("itemSalesWithTax"), 660);

  Exec(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,direction,cashKind,date,price,deleted) "
      "VALUES (12,1,1,'12_1',1,0,'2024-04-05',30000,0),(12,1,2,'12_1',1,1,'2024-04-05',500,0),"
      "(12,1,3,'12_1',-1,2,'2024-04-05',200,0),(12,1,4,'12_1',-1,2,'2024-04-05',100,0)");
  QHash<QString, qint64> cash;
  // The 30000 row of cashKind 0 must not appear. Rows are grouped by direction: insert()
  // overwrites a repeated key, so two separate -1 rows would leave 200 or 100 instead of 300.
  for (const TTotalsFigures& row : LoadShopCashMovements(*FDb, "12_1", EncodeDate(2024, 4, 5)))
    cash.insert(row.Key, row.Value("price"));
  EXPECT_EQ(cash, (QHash<QString, qint64>{{"1", 500}, {"-1", 300}}));
  // Here an empty shop key finds nothing, whereas in the filter it stands for all shops.
  EXPECT_TRUE(LoadShopCashMovements(*FDb, "", EncodeDate(2024, 4, 5)).isEmpty());
}

TEST(ShopSummaryYearEarlier, DayMonthAndRunningMonth) {
  struct TCase {
    TDateTime Start, End, Today;
    bool Day;
    TDateTime LastStart, LastEnd;
    const char* Note;
  };
  // A leap day falls back to 28 February. A month still running on Today is cut at the same day,
  // so that ten days are compared with ten, and the note says so; a finished month is taken whole
  // without a note.
  const TCase cases[] = {
      {EncodeDate(2024, 2, 29), EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 1), true,
       EncodeDate(2023, 2, 28), EncodeDate(2023, 2, 28), ""},
      {EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30), EncodeDate(2024, 4, 10), false,
       EncodeDate(2023, 4, 1), EncodeDate(2023, 4, 10), "(～10日)"},
      {EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31), EncodeDate(2024, 4, 10), false,
       EncodeDate(2023, 3, 1), EncodeDate(2023, 3, 31), ""},
  };
  for (const TCase& c : cases) {
    TDateTime start = 0, end = 0;
    // Filled beforehand to show that the call clears the note when there is nothing to say.
    QString note = "stale";
    YearEarlierPeriod(c.Start, c.End, c.Day, c.Today, start, end, note);
    EXPECT_EQ(start, c.LastStart);
    EXPECT_EQ(end, c.LastEnd);
    EXPECT_EQ(note.toStdString(), c.Note);
  }
}

}  // namespace
}  // namespace pelok
