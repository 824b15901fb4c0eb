/*
 * Checks the daily totals, which are built from slips, and one staff member's daily sales, which
 * are built from item staff rows. Each test inserts a small set of rows and compares whole days as
 * text, so counts, sums and day order are checked together.
 */
#include "databases/dailytotalstorage.h"

#include <gtest/gtest.h>

#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class DailyTotalStorageTest : public test::TTotalsTest {
 protected:
  // The rows are not sorted here: the query itself must return the days in order.
  QString Days(const TQueryResult& AResult, const QStringList& AColumns) {
    QStringList rows;
    for (int row = 0; row < AResult.RecordCount(); ++row) {
      QStringList cells;
      for (const QString& column : AColumns) cells << AResult.Value(row, column).toString();
      rows << cells.join('/');
    }
    return rows.join(" | ");
  }
  // The amount with tax is computed in whole numbers, 300 * 11 / 10 = 330; use multiples of ten to
  // avoid a cut fraction.
  void AddItemStaff(const QString& AKey, const QString& ASlipKey, const QString& AStaffKey,
                    const QString& AShopKey, const QString& ADate, int AKind, int ASales) {
    Exec(QStringLiteral("INSERT INTO slip_itemstaff(companyID,shopKey,slipKey,itemKey,"
                        "staffIndexKey,staffKey,menuKind,salesWithoutTax,salesWithTax,isPaid,"
                        "date,deleted) VALUES (12,'%1','%2','%3','%3_0','%4',%5,%6,%7,1,'%8',0)")
             .arg(AShopKey, ASlipKey, AKey, AStaffKey)
             .arg(AKind)
             .arg(ASales)
             .arg(ASales * 11 / 10)
             .arg(ADate));
  }
};

TEST_F(DailyTotalStorageTest, DaysCountValidVisitsBySexAndLeaveClaimsAndUnpaidOut) {
  AddSlip({"12_1_1", "12_1", "2024-04-05", "S1", "VT", 1000, 0, 1});
  AddSlip({"12_1_2", "12_1", "2024-04-05", "S1", "VT", 2000, 0, 0});
  // Counts as a visit, but as neither male nor female: 5 April expects 3 visits with 1 and 1.
  AddSlip({"12_1_3", "12_1", "2024-04-05", "S1", "VT", 3000, 0, -1});  // unknown sex
  // Without the V flag it is left out of cnt and femaleCnt, yet its technique and sales count:
  // techCnt is 4, and 1000 + 2000 + 3000 + 500 = 6500 gives 7150 with tax.
  AddSlip({"12_1_4", "12_1", "2024-04-05", "S1", "T", 500, 0, 1});     // invalid, a woman
  AddSlip({"12_1_5", "12_1", "2024-04-05", "S1", "VTC", 9999, 0, 1});  // claim
  TTotalsSlip unpaid{"12_1_6", "12_1", "2024-04-05", "S1", "VT", 9999, 0, 1};
  unpaid.Paid = 0;
  AddSlip(unpaid);
  AddSlip({"12_1_7", "12_1", "2024-04-06", "S2", "VI", 0, 800, 1});
  AddSlip({"12_2_1", "12_2", "2024-04-06", "S3", "VT", 7000, 0, 1});
  AddSlip({"12_1_8", "12_1", "2024-05-01", "S1", "VT", 7000, 0, 1});
  const QStringList columns{"date", "cnt", "techCnt", "maleCnt", "femaleCnt", "totalSalesWithTax"};
  EXPECT_EQ(Days(LoadDailyTotals(*FDb, "12_1", "", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30)),
                 columns),
            "2024-04-05/3/4/1/1/7150 | 2024-04-06/1/0/0/1/880");
  // On 6 April only S2 and S3 have slips. A day without matching slips gives no row at all, not a
  // row of zeros.
  EXPECT_EQ(Days(LoadDailyTotals(*FDb, "", "S1", EncodeDate(2024, 4, 6), EncodeDate(2024, 4, 6)),
                 columns),
            "");
  // An empty shop or staff key sets no limit, so the slips of both shops count.
  EXPECT_EQ(
      Days(LoadDailyTotals(*FDb, "", "", EncodeDate(2024, 4, 6), EncodeDate(2024, 4, 6)), {"cnt"}),
      "2");
  EXPECT_EQ(
      LoadDailyTotals(*FDb, "12_1' OR '1'='1", "", EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30))
          .RecordCount(),
      0);
}

TEST_F(DailyTotalStorageTest, AStaffMembersOwnSalesComeFromTheItemStaffRows) {
  AddItemStaff("I1", "12_1_1", "S1", "12_1", "2024-04-05", 0, 1000);
  // Same slip and kind as I1: the sales add up to 1500, while cnt stays 1 because it counts slips,
  // not items.
  AddItemStaff("I2", "12_1_1", "S1", "12_1", "2024-04-05", 0, 500);
  AddItemStaff("I3", "12_1_2", "S1", "12_1", "2024-04-05", 1, 300);  // on another's slip
  AddItemStaff("I4", "12_1_2", "S2", "12_1", "2024-04-05", 0, 900);
  AddItemStaff("I5", "12_2_1", "S1", "12_2", "2024-04-05", 0, 700);
  const QStringList columns{"date", "menuKind", "cnt", "sales"};
  EXPECT_EQ(Days(LoadDailyStaffSales(*FDb, "12_1", "S1", ttExclude, EncodeDate(2024, 4, 1),
                                     EncodeDate(2024, 4, 30)),
                 columns),
            "2024-04-05/0/1/1500 | 2024-04-05/1/1/300");
  // With no shop given, the 700 from shop 12_2 joins in: 1000 + 500 + 700 = 2200, or 2420 with
  // tax.
  EXPECT_EQ(Days(LoadDailyStaffSales(*FDb, "", "S1", ttInclude, EncodeDate(2024, 4, 1),
                                     EncodeDate(2024, 4, 30)),
                 {"menuKind", "sales"}),
            "0/2420 | 1/330");
}

}  // namespace
}  // namespace pelok
