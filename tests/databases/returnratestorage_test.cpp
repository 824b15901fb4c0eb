/*
 * Checks the queries behind the return rate: visits per month and customer kind, returns within a
 * cycle of days, and the customer lists for those figures. The fixture stores two cycles and six
 * slips whose days until the next visit fall inside, between and beyond the cycle limits, and each
 * test reads them through a filter. Results are flattened to sorted text, so the tests do not
 * depend on row order.
 */
#include "databases/returnratestorage.h"

#include <gtest/gtest.h>

#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class ReturnRateStorageTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    if (HasFatalFailure()) return;
    // A cycle of the company and one of the system (company 0).
    Exec(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,param1,param2,deleted) "
        "VALUES (12,'CYCLE',1,'CYCLE_12_1','30日以内','1','30',0),"
        "(0,'CYCLE',2,'CYCLE_0_2','60日以内','31','60',0)");
    Visit("12_1_1", "2024-01-05", "VTn", 1, 20, "C1");
    Visit("12_1_2", "2024-01-06", "VTr", 0, 45, "C2");
    Visit("12_1_3", "2024-01-07", "VTf", 1, 0, "C3");  // no next visit yet
    Visit("12_1_4", "2024-01-08", "VTnN", 1, 90, "C4");
    Visit("12_1_5", "2024-02-01", "VTrF", 1, 10, "C5");  // free: never counted
    Visit("12_1_6", "2024-02-02", "T", 1, 10, "C6");     // not valid
    // Visit can only pass a number, so the missing next visit is set here; the lost list looks for
    // NULL and not for 0.
    Exec("UPDATE slip SET nextDays=NULL WHERE slipKey='12_1_3'");
  }
  void Visit(const QString& AKey, const QString& ADate, const QString& AFlags, int ASexuality,
             int ANextDays, const QString& ACustomer) {
    TTotalsSlip slip{AKey, "12_1", ADate, "S1", AFlags, 1000, 0, ASexuality};
    slip.NextDays = ANextDays;
    slip.CustomerKey = ACustomer;
    AddSlip(slip);
    // The letters are matched by case: VTnN gives 1 and VTrF gives 2, as N and F do not count
    // here, while T alone gives 0.
    const int type = AFlags.contains('n')   ? 1
                     : AFlags.contains('r') ? 2
                     : AFlags.contains('f') ? 3
                                            : 0;
    Exec(QStringLiteral("UPDATE slip SET customerType=%1 WHERE slipKey='%2'").arg(type).arg(AKey));
  }
  static QString Rows(const TQueryResult& AResult) {
    QStringList rows;
    for (int row = 0; row < AResult.RecordCount(); ++row) {
      QStringList cells;
      for (int col = 0; col < AResult.FieldCount(); ++col) cells << AResult.Text(row, col);
      rows << cells.join('/');
    }
    rows.sort();
    return rows.join(" | ");
  }
  TReturnRateFilter Filter() { return {202401, 202402, "12_1", "", -1, 0, ""}; }
};

TEST_F(ReturnRateStorageTest, CountsPerMonthAndKindWithTheFilters) {
  TReturnRateFilter filter = Filter();
  // January has two slips of type 1 and one each of types 2 and 3, four in all. February keeps its
  // row with zeros although both of its slips are left out.
  EXPECT_EQ(Rows(LoadReturnRateCounts(*FDb, filter)), "202401/2/1/1/4 | 202402/0/0/0/0");
  filter.Sexuality = 0;
  EXPECT_EQ(Rows(LoadReturnRateCounts(*FDb, filter)), "202401/0/1/0/1");
  filter.Sexuality = -1;
  filter.NamedType = 1;
  // Only slip 12_1_4 carries the N flag, and it is of type 1.
  EXPECT_EQ(Rows(LoadReturnRateCounts(*FDb, filter)), "202401/1/0/0/1");
  filter = Filter();
  // The quotes must stay part of the value, which then matches no shop; read as SQL, the condition
  // would be true for any shop.
  filter.ShopKey = "12_1' OR '1'='1";
  EXPECT_EQ(Rows(LoadReturnRateCounts(*FDb, filter)), "");
}

TEST_F(ReturnRateStorageTest, ReturnsAreCountedForEveryShownCycleSystemOnesToo) {
  const QStringList cycles{"CYCLE_12_1", "CYCLE_0_2"};
  // The next visits come after 20, 45 and 90 days or not at all. Within 60 days lie 20 and 45, so
  // the total is 2; within 30 days only 20 remains.
  EXPECT_EQ(Rows(LoadReturnRateReturns(*FDb, Filter(), cycles, true)),
            "202401/CYCLE_0_2/1/1/0/2 | 202401/CYCLE_12_1/1/0/0/1");
  // Without accumulation the 60-day cycle counts from its 31st day only.
  EXPECT_EQ(Rows(LoadReturnRateReturns(*FDb, Filter(), cycles, false)),
            "202401/CYCLE_0_2/0/1/0/1 | 202401/CYCLE_12_1/1/0/0/1");
}

TEST_F(ReturnRateStorageTest, TheCustomerListsComposeEscapedValues) {
  TReturnRateFilter filter = Filter();
  filter.StaffKey = "S'1";
  const QString lost = ReturnCustomerSql(filter, 202401, 3, 30, rclLost);
  EXPECT_TRUE(lost.contains("slip.staffKey='S\\'1'"));
  EXPECT_TRUE(lost.contains("slip.customerType=3"));
  EXPECT_TRUE(lost.contains("slip.nextDays IS NULL"));
  filter.StaffKey = "S1";
  for (int i = 1; i <= 6; ++i)
    Exec(QStringLiteral("INSERT INTO customer(customerKey,sexuality) VALUES ('C%1',1)").arg(i));
  const auto customers = [&](int AKind, int AMaxDays, TReturnCustomerList AList) {
    const TQueryResult result =
        FDb->Select(ReturnCustomerSql(filter, 202401, AKind, AMaxDays, AList));
    QStringList keys;
    for (int row = 0; row < result.RecordCount(); ++row)
      keys << result.Value(row, "customerKey").toString();
    keys.sort();
    return keys.join(',');
  };
  // The lost list holds the customer without a next visit.
  EXPECT_EQ(customers(4, 30, rclLost), "C2,C3,C4");
  EXPECT_EQ(customers(4, 30, rclVisitors), "C1");
  // A limit of 0 days means no limit, so C4 is listed despite its 90 days.
  EXPECT_EQ(customers(1, 0, rclVisitors), "C1,C4");
}

}  // namespace
}  // namespace pelok
