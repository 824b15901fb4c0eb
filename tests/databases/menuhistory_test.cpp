/*
 * Checks the two read-only queries behind a menu's history, stock movements and monthly sales,
 * against rows written straight into the database. The fixture inserts rows by raw SQL, so flags,
 * months and shop keys can be chosen freely, and small readers turn a result into a list that can
 * be compared whole. The first two tests fix which rows count and in which order they come. The
 * last one looks at the query plan instead of the result, so a change that gives the same numbers
 * through a slower path still fails.
 */
#include "databases/menuhistory.h"

#include <gtest/gtest.h>

#include "tests/support/statementplans.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class MenuHistoryTest : public test::TStorageTest {
 protected:
  // Company 12 and shop 3 are constant in the row; only AShop varies, so a movement of "12_4"
  // still has shopID 3 and is told apart by shopKey alone.
  void Stock(int AID, const char* AMenu, const char* AShop, int AKind, int AEnabled, int ACount,
             const char* ADate, int ADeleted = 0) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO stock(companyID,shopID,stockID,menuKey,"
                                      "shopKey,kind,enabled,count,caption,date,deleted) "
                                      "VALUES (12,3,%1,'%2','%3',%4,%5,%6,'入荷','%7',%8)")
                           .arg(AID)
                           .arg(QString::fromUtf8(AMenu), QString::fromUtf8(AShop))
                           .arg(AKind)
                           .arg(AEnabled)
                           .arg(ACount)
                           .arg(QString::fromUtf8(ADate))
                           .arg(ADeleted));
  }
  // The tax column is derived from the two amounts: 1000 and 1100 store a salesTax of 100.
  void Item(const char* AKey, const char* AMenu, const char* AShop, int AYm, int ACount,
            int AWithout, int AWith, int APaid = 1, int ADeleted = 0) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip_item(itemKey,menuKey,shopKey,ym,count,"
                       "salesWithoutTax,salesTax,salesWithTax,isPaid,deleted) "
                       "VALUES ('%1','%2','%3',%4,%5,%6,%7,%8,%9,%10)")
            .arg(QString::fromUtf8(AKey), QString::fromUtf8(AMenu), QString::fromUtf8(AShop))
            .arg(AYm)
            .arg(ACount)
            .arg(AWithout)
            .arg(AWith - AWithout)
            .arg(AWith)
            .arg(APaid)
            .arg(ADeleted));
  }
  // Reads columns by position, so a comparison with the list also pins the column order of the
  // query.
  static QList<int> Ints(const TQueryResult& ARows, int ARow) {
    QList<int> values;
    for (int i = 0; i < ARows.FieldCount(); ++i) values << ARows.Int(ARow, i);
    return values;
  }
  static QStringList Ids(const TQueryResult& ARows) {
    QStringList ids;
    for (int i = 0; i < ARows.RecordCount(); ++i)
      ids << ARows.Text(i, ARows.FieldIndex(QStringLiteral("stockID")));
    return ids;
  }
};

// Newest first by date, then by number; deleted rows never, disabled ones only on request;
// one shop or every shop.
TEST_F(MenuHistoryTest, StockMovementsOfOneMenu) {
  Stock(1, "M1", "12_3", +1, 1, 5, "2024-05-01");
  Stock(2, "M1", "12_3", -1, 1, 2, "2024-05-03");
  Stock(3, "M1", "12_3", 0, 0, 7, "2024-05-03");
  Stock(4, "M1", "12_4", +1, 1, 1, "2024-05-02");
  // The deleted row has the latest date for M1, so it would head the list if it slipped through.
  Stock(5, "M1", "12_3", +1, 1, 9, "2024-05-04", 1);
  Stock(6, "M2", "12_3", +1, 1, 9, "2024-05-04");
  EXPECT_EQ(Ids(SelectMenuStockHistory(*FDb, "M1", "12_3", true)), QStringList({"2", "1"}));
  // Movements 2 and 3 share 2024-05-03, and the higher number comes first.
  EXPECT_EQ(Ids(SelectMenuStockHistory(*FDb, "M1", "12_3", false)), QStringList({"3", "2", "1"}));
  // An empty shop key lifts the shop condition: movement 4 of "12_4" takes its place between the
  // dates of 2 and 1.
  EXPECT_EQ(Ids(SelectMenuStockHistory(*FDb, "M1", "", true)), QStringList({"2", "4", "1"}));
  // Keys are values, never statement text.
  EXPECT_TRUE(SelectMenuStockHistory(*FDb, "M1' OR '1'='1", "", false).IsEmpty());
  EXPECT_TRUE(SelectMenuStockHistory(*FDb, "M1", "12_3' OR '1'='1", false).IsEmpty());
}

TEST_F(MenuHistoryTest, MonthlySalesAddUpThePaidLinesFromTheFirstMonth) {
  Item("I1", "M1", "12_3", 202405, 1, 1000, 1100);
  Item("I2", "M1", "12_3", 202405, 2, 2000, 2200);
  Item("I3", "M1", "12_4", 202405, 1, 500, 550);
  Item("I4", "M1", "12_3", 202312, 1, 300, 330);
  Item("I5", "M1", "12_3", 202305, 1, 999, 999);     // before the first month
  Item("I6", "M1", "12_3", 202405, 1, 999, 999, 0);  // not paid
  Item("I7", "M1", "12_3", 202405, 1, 999, 999, 1, 1);
  Item("I8", "M2", "12_3", 202405, 1, 999, 999);

  const TQueryResult shop = SelectMenuMonthlySales(*FDb, "M1", "12_3", 202306);
  ASSERT_EQ(shop.RecordCount(), 2);
  // I1 and I2 make one row: count 1+2=3, 1000+2000=3000 without tax, 100+200=300 tax, 3300 with
  // tax.
  EXPECT_EQ(Ints(shop, 0), QList<int>({202405, 3, 3000, 300, 3300}));
  EXPECT_EQ(Ints(shop, 1), QList<int>({202312, 1, 300, 30, 330}));
  const TQueryResult all = SelectMenuMonthlySales(*FDb, "M1", "", 202306);
  ASSERT_EQ(all.RecordCount(), 2);
  EXPECT_EQ(all.Int(0, all.FieldIndex("cnt")), 4);
  // I3 of the other shop joins May: 3300+550=3850, and the count rises from 3 to 4.
  EXPECT_EQ(all.Int(0, all.FieldIndex("salesWithTax")), 3850);
  EXPECT_TRUE(SelectMenuMonthlySales(*FDb, "M1", "12_3' OR '1'='1", 0).IsEmpty());
}

// A year of one menu's sales is read from the key that holds every column: the menu's
// older lines and the lines' rows are never read.
TEST_F(MenuHistoryTest, MonthlySalesAreReadFromTheMenusSalesKey) {
  // Odd numbers go to M1, which spreads it over the even months 202302 to 202312, so some of its
  // lines lie before 202306.
  for (int i = 0; i < 40; ++i)
    Item(QByteArray("I" + QByteArray::number(i)).constData(), i % 2 ? "M1" : "M2", "12_3",
         202301 + i % 12, 1, 100, 110);
  for (const QString& shop : {QStringLiteral("12_3"), QString()}) {
    const QStringList plans = test::TablePlans(
        *FDb, "slip_item", [&] { SelectMenuMonthlySales(*FDb, "M1", shop, 202306); });
    // One plan means slip_item is accessed once per call, with or without a shop.
    ASSERT_EQ(plans.size(), 1);
    EXPECT_TRUE(plans[0].endsWith(" idx_menuKey_ym_sales")) << plans[0].toStdString();
  }
}

}  // namespace
}  // namespace pelok
