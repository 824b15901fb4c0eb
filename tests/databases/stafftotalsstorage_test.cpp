/*
 * Checks the approach and work totals per staff member over May 2025. Each test inserts rows that
 * should add up beside rows that break one condition each, and compares the whole result as one
 * string. The odd rows carry large figures, so one that slipped in would show in the sums.
 */
#include <gtest/gtest.h>

#include "databases/approachtotalstorage.h"
#include "databases/worktotalstorage.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class StaffWorkStorageTest : public test::TTotalsTest {
 protected:
  // Joins the named fields of a row with slashes and the rows with bars, in result order, so a
  // comparison covers the sorting as well as the values.
  static QString Lines(const TQueryResult& AResult, const QStringList& AFields) {
    QStringList lines;
    for (int row = 0; row < AResult.RecordCount(); ++row) {
      QStringList cells;
      for (const QString& field : AFields) cells << AResult.Value(row, field).toString();
      lines << cells.join('/');
    }
    return lines.join(" | ");
  }
};

TEST_F(StaffWorkStorageTest, ApproachesOfTheTermThatSucceeded) {
  Exec(
      "INSERT INTO slip_ap(approachKey,staffKey,categoryKey,menuKind,count,salesWithoutTax,"
      "salesWithTax,success,isPaid,deleted,date) VALUES "
      "('1','S1','C1',0,2,1000,1100,1,1,0,'2025-05-01'),('2','S1','C1',0,1,500,550,1,1,0,'2025-05-"
      "31'),"
      "('3','S1','C1',0,9,900,990,0,1,0,'2025-05-02'),('4','S1','C1',0,9,900,990,1,0,0,'2025-05-02'"
      "),"
      "('5','S1','C1',0,9,900,990,1,1,1,'2025-05-02'),('6','S1','C1',0,9,900,990,1,1,0,'2025-06-01'"
      "),"
      "('7','S1','C2',1,1,100,110,1,1,0,'2025-05-03')");
  const QStringList fields{"staffKey", "categoryKey", "menuKind", "apCount", "apSales"};
  // Rows 1 and 2 lie on the first and last day and give 2+1=3 and, with tax, 1100+550=1650. Rows 3
  // to 6 fail on success, payment, deletion and date in turn; row 7 forms its own group.
  EXPECT_EQ(
      Lines(SelectApproachTotals(*FDb, EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31), ttInclude),
            fields),
      "S1/C1/0/3/1650 | S1/C2/1/1/110");
}

TEST_F(StaffWorkStorageTest, WorkOfPaidSlipsOfStaffThatExists) {
  AddShop("12_1", "本店", "本", 1);
  AddStaff("S1", 1, "12_1", 1, 0);
  Exec(
      "INSERT INTO slip_work(slipWorkKey,staffKey,workKey,workName,point,priceWithoutTax,"
      "priceWithTax,minutes,isPaid,deleted,date) VALUES "
      "('1','S1','W1','シャンプー',1.5,300,330,10,1,0,'2025-05-01'),"
      "('2','S1','W1','シャンプー',1,300,330,10,1,0,'2025-05-02'),"
      "('3','S1','W1','シャンプー',9,900,990,90,0,0,'2025-05-02'),"
      "('4','S9','W1','シャンプー',9,900,990,90,1,0,'2025-05-02')");
  // Rows 1 and 2 give 1.5+1=2.5 points, 300+300=600 without tax and 20 minutes. Row 3 is unpaid
  // and S9 has no staff row.
  EXPECT_EQ(
      Lines(SelectWorkTotals(*FDb, EncodeDate(2025, 5, 1), EncodeDate(2025, 5, 31), ttExclude),
            {"staffKey", "workKey", "staffName", "workName", "point", "price", "minutes"}),
      "S1/W1/姓1 名1/シャンプー/2.5/600/20");
}

}  // namespace
}  // namespace pelok
