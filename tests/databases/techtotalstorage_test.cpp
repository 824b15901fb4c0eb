/*
 * Checks the sales totals by aggregate category, menu and menu category over June 2025. SetUp
 * stores two service lines and one retail line, and each test adjusts a TMenuTotalQuery from Query
 * before loading. Rows flattens the result to text, so an expectation also fixes the row order and
 * the number of decimals.
 */
#include "databases/techtotalstorage.h"

#include <gtest/gtest.h>

#include "tests/support/menutotalsfixture.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class TechTotalStorageTest : public test::TMenuTotalsFixture<test::TTotalsTest> {
 protected:
  void SetUp() override {
    TMenuTotalsFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // inserts would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    AddMenuMasters();
    // The 3 sets the bits of both aggregate categories; the 2 in the next line sets only the
    // second.
    AddLine("12_1_1", "2025-06-02", "S1", "MENU_12_1", 0, 3, 5000);
    AddLine("12_1_2", "2025-06-03", "S2", "MENU_12_2", 0, 2, 3000, 2);
    AddLine("12_1_3", "2025-06-03", "S2", "MENU_12_2", 1, 2, 900);  // retail
  }
  TMenuTotalQuery Query(TMenuTotalTab ATab) {
    TMenuTotalQuery query;
    query.Tab = ATab;
    query.StartDate = EncodeDate(2025, 6, 1);
    query.EndDate = EncodeDate(2025, 6, 30);
    query.StandardRate = 0.1;
    return query;
  }
  static QString Rows(const TQueryResult& AResult, const QStringList& AColumns) {
    QStringList rows;
    for (int row = 0; row < AResult.RecordCount(); ++row) {
      QStringList cells;
      for (const QString& column : AColumns) cells << AResult.Value(row, column).toString();
      rows << cells.join('/');
    }
    return rows.join('|');
  }
};

TEST_F(TechTotalStorageTest, ALineCountsInEveryCategoryOfItsBitsAndOnceInTheTotals) {
  TMenuTotalQuery query = Query(mttAggregate);
  // AGGREGATE_12_2 gets both lines, 5000 + 3000 = 8000, and 1 + 2 = 3 menus.
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"masterKey", "cnt", "sales", "menuCnt"}),
            "AGGREGATE_12_2/2/8000/3|AGGREGATE_12_1/1/5000/1");
  // Adding up the category rows would count the first line twice and give 3 lines and 13000.
  const TMenuTotals totals = LoadMenuTotals(*FDb, query);
  EXPECT_EQ(totals.Count, 2);
  EXPECT_EQ(totals.Sales, 8000);
  EXPECT_DOUBLE_EQ(totals.Menus, 3);
  query.SortDesc = false;
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"masterKey"}), "AGGREGATE_12_1|AGGREGATE_12_2");
  query.MenuKind = 1;
  // The retail line's 900 becomes 990 with tax.
  query.TaxType = ttInclude;
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"masterKey", "sales"}), "AGGREGATE_12_2/990");
}

TEST_F(TechTotalStorageTest, MenusTakeTheStandardRateWhenTheyHaveNone) {
  TMenuTotalQuery query = Query(mttMenu);
  query.SortCol = 8;
  // MENU_12_1 shows the query's 0.1, MENU_12_2 its own 0.08. The average is per line: 3000 stays
  // 3000 although that line counts 2 menus.
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"menuKey", "cate", "taxRate", "perSales"}),
            "MENU_12_1/CATEGORY_12_1/0.1/5000.0000|MENU_12_2/CATEGORY_12_1/0.08/3000.0000");
  query.Tab = mttCategory;
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"masterKey", "cnt"}), "CATEGORY_12_1/2");
}

TEST_F(TechTotalStorageTest, KeysAreBoundAndTheMenuStaffRowsCount) {
  TMenuTotalQuery query = Query(mttAggregate);
  query.StaffKey = "S2";
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"masterKey", "cnt"}), "AGGREGATE_12_2/1");
  // Inside the SQL text these quotes would break the statement; as bound values they match
  // nothing, and the totals then report 0.
  query.ShopKey = "12_'1";
  query.StaffKey = "S'1";
  EXPECT_EQ(LoadMenuTotalRows(*FDb, query).RecordCount(), 0);
  EXPECT_EQ(LoadMenuTotals(*FDb, query).Count, 0);

  // S3 has no line of her own, so the result can come only from this row: its 2000, not the line's
  // 5000.
  AddMenuStaff("12_1_1", "2025-06-02", "S3", "MENU_12_1", 0, 1, 2000);
  query = Query(mttAggregate);
  query.ByMenuStaff = true;
  query.StaffKey = "S3";
  EXPECT_EQ(Rows(LoadMenuTotalRows(*FDb, query), {"masterKey", "cnt", "menuCnt", "sales"}),
            "AGGREGATE_12_1/1/1.000/2000");
}

}  // namespace
}  // namespace pelok
