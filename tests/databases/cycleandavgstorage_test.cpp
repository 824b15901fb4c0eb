/*
 * Checks which visits LoadCycleAndAvgVisits returns for a range of months and a set of filters.
 * SetUp stores five visits, of which two pass the fixed conditions; each step then changes one
 * filter field and compares the days and sales left. The filter object is shared by the steps, so
 * a field must be put back before the next one is tried.
 */
#include "databases/cycleandavgstorage.h"

#include <gtest/gtest.h>

#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

class CycleAndAvgStorageTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // inserts would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    Visit("12_1_1", "2025-05-10", "VTN", 1, 30, 3000, "SERVICE_12_1");
    Visit("12_1_2", "2025-06-10", "VT", 0, 40, 5000, "SERVICE_12_2");
    Visit("12_1_3", "2025-06-11", "VI", 1, 20, 0, "SERVICE_12_1");     // no technique
    Visit("12_1_4", "2025-06-12", "T", 1, 20, 1000, "SERVICE_12_1");   // not valid
    Visit("12_1_5", "2025-07-01", "VT", 1, 20, 1000, "SERVICE_12_1");  // after the term
  }
  // The days are written to both slip and slip_service, because a filter by service reads the
  // service rows instead. The updates insert nothing: AddSlip must have created the rows first.
  void Visit(const QString& AKey, const QString& ADate, const QString& AFlags, int ASexuality,
             int ALastDays, int ATech, const QString& AService) {
    TTotalsSlip slip{AKey, "12_1", ADate, "S1", AFlags, ATech, 500, ASexuality};
    AddSlip(slip);
    Exec(QStringLiteral("UPDATE slip SET lastDays=%1 WHERE slipKey='%2'").arg(ALastDays).arg(AKey));
    Exec(QStringLiteral("UPDATE slip_service SET lastDays=%1,serviceKey='%2' WHERE slipKey='%3'")
             .arg(ALastDays)
             .arg(AService, AKey));
  }
  // Sorted as text, so the expectations don't depend on the order of the rows.
  static QString Visits(const TQueryResult& AResult) {
    QStringList rows;
    for (int row = 0; row < AResult.RecordCount(); ++row)
      rows << AResult.Text(row, AResult.FieldIndex("lastDays")) + "/" +
                  AResult.Text(row, AResult.FieldIndex("techSales"));
    rows.sort();
    return rows.join(" | ");
  }
};

TEST_F(CycleAndAvgStorageTest, ReadsValidTechniqueVisitsOfTheTermWithTheChosenFilters) {
  // Both months are included, and -1 takes either sex.
  TCycleAndAvgFilter filter{202505, 202506, "12_1", "", -1, false, "", false};
  EXPECT_EQ(Visits(LoadCycleAndAvgVisits(*FDb, filter)), "30/3000 | 40/5000");
  filter.WithTax = true;
  EXPECT_EQ(Visits(LoadCycleAndAvgVisits(*FDb, filter)), "30/3300 | 40/5500");
  filter.WithTax = false;
  filter.Sexuality = 0;
  EXPECT_EQ(Visits(LoadCycleAndAvgVisits(*FDb, filter)), "40/5000");
  filter.Sexuality = -1;
  // Only the first visit carries the N flag.
  filter.NamedOnly = true;
  EXPECT_EQ(Visits(LoadCycleAndAvgVisits(*FDb, filter)), "30/3000");
  filter.NamedOnly = false;
  // One service reads the service rows.
  filter.ServiceKey = "SERVICE_12_2";
  EXPECT_EQ(Visits(LoadCycleAndAvgVisits(*FDb, filter)), "40/5000");
  // Joined into the statement as it is, this text would make the condition true for other
  // services; as a value it matches none.
  filter.ServiceKey = "SERVICE_12_2' OR '1'='1";
  EXPECT_EQ(Visits(LoadCycleAndAvgVisits(*FDb, filter)), "");
}

}  // namespace
}  // namespace pelok
