/*
 * Checks the master data kept in the database: categories with their menu counts, aggregate
 * lookups by text, the holiday calendar and the tax rates. The helpers save categories and
 * aggregates through FDb, as the program does, while rows of company 0 and odd tax rates are
 * inserted by SQL. Expected keys depend on the order of saving, so moving a save changes them.
 */
#include <gtest/gtest.h>

#include "databases/holidayseed.h"
#include "lib/calendars.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/tax.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class CategoryStorageTest : public test::TStorageTest {
 protected:
  // Returns the key that SaveMaster put into the object. Numbers follow the order of saving: the
  // first category saved in a test is CATEGORY_12_1, the second CATEGORY_12_2.
  QString SaveCategory(const QString& AName, TMenuKind AKind, int ASortIndex) {
    TMenuCategory category;
    category.SetName(AName);
    category.SetMenuKind(AKind);
    category.SetSortIndex(ASortIndex);
    FDb->SaveMaster(&category);
    return category.Key();
  }
  void SaveAggregate(const QString& AName, int ASortIndex) {
    TAggregateCategory aggregate;
    aggregate.SetName(AName);
    aggregate.SetSortIndex(ASortIndex);
    FDb->SaveMaster(&aggregate);
  }
  // Plain SQL lets a test store swapped, empty or non-numeric texts too. AID serves as number, key
  // suffix and sort index.
  void AddRate(int AID, const QString& AStart, const QString& AEnd, const QString& ARate) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO master(companyID,masterType,masterID,masterKey,"
                                      "sortIndex,param1,param2,param3) VALUES "
                                      "(0,'TAXRATE',%1,'TAXRATE_0_%1',%1,'%2','%3','%4')")
                           .arg(AID)
                           .arg(AStart, AEnd, ARate));
  }
};

TEST_F(CategoryStorageTest, CategoriesOfAKindWithTheirMenuCounts) {
  const QString item = SaveCategory("シャンプー", mkItem, 2);
  SaveCategory("カット", mkTech, 1);
  const QString deleted = SaveCategory("旧", mkItem, 0);
  FDb->DeleteMaster(deleted);
  // A row of company 0 is listed together with those of company 12.
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,sortIndex,param2) "
      "VALUES (0,'CATEGORY',1,'CATEGORY_0_1',1,'1')");
  TMasterList list;
  FDb->LoadCategories(mkItem, list);
  // The row of company 0 with sort index 1 comes before the saved one with 2; the other kind and
  // the deleted category are left out.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->Key(), "CATEGORY_0_1");
  EXPECT_EQ(list[1]->Key(), item);

  FDatabase->ExecSQL("INSERT INTO menu(menuID,menuKey,categoryKey,deleted) VALUES (1,'A','" + item +
                     "',0),(2,'B','" + item + "',0),(3,'C','" + item + "',1)");
  EXPECT_EQ(FDb->GetCategoryMenuCounts(list), 2);
  // Menu C is deleted, so A and B alone are counted, and a category without menus gets 0.
  EXPECT_EQ(static_cast<TMenuCategory*>(list[0])->MenuCount(), 0);
  EXPECT_EQ(static_cast<TMenuCategory*>(list[1])->MenuCount(), 2);

  EXPECT_EQ(FDb->GetDefaultCategoryKey(mkTech), "CATEGORY_12_2");
  // No course category exists here, and the answer is still a key, not an empty text.
  EXPECT_EQ(FDb->GetDefaultCategoryKey(mkCourse), "CATEGORY_12_1");
}

TEST_F(CategoryStorageTest, AggregateLookupsTakeTheTextLiterally) {
  SaveAggregate("カラー100%", 2);
  SaveAggregate("カラー_トーン", 1);
  SaveAggregate("カット", 3);
  EXPECT_EQ(FDb->FindAggregateKey("カラー"), "AGGREGATE_12_2");  // by order
  // As a wildcard, % would match all three names and give AGGREGATE_12_2, the first in order.
  EXPECT_EQ(FDb->FindAggregateKey("%"), "AGGREGATE_12_1");
  EXPECT_EQ(FDb->FindAggregateKey("ー_"), "AGGREGATE_12_2");
  // As a wildcard, _ would match the ー that follows ラ; taken literally, nothing is found.
  EXPECT_EQ(FDb->FindAggregateKey("ラ_"), "");
  EXPECT_EQ(FDb->FindAggregateKey("'"), "");
  EXPECT_EQ(FDb->FindAggregateKey(""), "");
  EXPECT_EQ(FDb->FindAggregateValue("カット"), 8);
  EXPECT_EQ(FDb->FindAggregateValue(""), 0);
  EXPECT_EQ(FDb->GetCategoryAggregates(SaveCategory("X", mkTech, 0)), 0);
}

TEST_F(CategoryStorageTest, HolidayCalendar) {
  FDatabase->ExecSQL(NationalHolidaySeedSql(2024, 2024));
  // The time of day must not keep the date from matching.
  EXPECT_TRUE(FDb->DateIsHoliday(EncodeDateTime(2024, 2, 12, 15, 0, 0, 0)));
  EXPECT_FALSE(FDb->DateIsHoliday(EncodeDate(2024, 2, 13)));
  FDatabase->ExecSQL("UPDATE calendar SET deleted=1 WHERE date='2024-02-12'");
  EXPECT_FALSE(FDb->DateIsHoliday(EncodeDate(2024, 2, 12)));

  auto calendar = FDb->LoadHolidayCalendar(EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 11));
  EXPECT_EQ(calendar->Key(), "CALENDAR_0_0_10");
  // Both ends of the range count: 1 January and 11 February are included.
  ASSERT_EQ(calendar->Items().Count(), 3);  // 元日, 成人の日, 建国記念の日
  EXPECT_EQ(calendar->Items()[0]->Name(), "元日");
  EXPECT_EQ(calendar->Items()[2]->Date(), EncodeDate(2024, 2, 11));
  auto none =
      FDb->LoadCalendar("CALENDAR_12_0_1", EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31), false);
  // A calendar that is not found comes back as an empty object without a key, not as null.
  EXPECT_EQ(none->Items().Count(), 0);
  EXPECT_EQ(none->Key(), "");
}

TEST_F(CategoryStorageTest, TaxRatesKeepOnlyUsableRowsAndNeverDuplicate) {
  AddRate(1, "2014-04-01", "2019-09-30", "0.08");
  AddRate(2, "2019-10-01", "9999-12-31", "0.1");
  AddRate(3, "9999-12-31", "2019-10-01", "0.1");  // swapped
  AddRate(4, "2019-10-01", "", "0.1");            // no end
  AddRate(5, "2019-10-01", "9999-12-31", "x");    // no rate
  // The result counts the five rows read, not the two rates kept. The second call must replace the
  // rates, since adding to them would leave four.
  EXPECT_EQ(FDb->LoadTaxRates(), 5);
  EXPECT_EQ(FDb->LoadTaxRates(), 5);
  ASSERT_EQ(TTax::Rates().size(), 2u);
  EXPECT_DOUBLE_EQ(TTax::Rates()[1].Value, 0.1);
  EXPECT_EQ(TTax::Rates()[1].StartDate, EncodeDate(2019, 10, 1));

  // A failed read keeps the rates.
  FDatabase->ExecSQL("DROP TABLE master");
  EXPECT_ANY_THROW(FDb->LoadTaxRates());
  EXPECT_EQ(TTax::Rates().size(), 2u);
}

}  // namespace
}  // namespace pelok
