/*
 * Checks the score figures at three levels: a fixed table of item definitions, the element built
 * from one table row, and the target, which holds a list of such elements for a shop or a staff
 * member in one month. The staff key decides which default elements a target gets, and lookups by
 * key then find them. Several tests pick table rows by index, so they depend on the row order that
 * the first table test pins down. Copying and comparing are tested by changing one field at a
 * time.
 */
#include "lib/scores.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/errors.h"
#include "lib/money.h"

namespace pelok {
namespace {

// Keeps the order of the target's items, so comparing with a list below checks the order as well
// as the selection.
QStringList ItemKeys(const TTarget& ATarget) {
  QStringList keys;
  for (const TScoreElement* item : ATarget.Items()) keys << item->Key();
  return keys;
}

// Expected items of a target without a staff key, 35 of the 44 table rows. Missing are cutCount,
// curRate, the four menu sales and the three work rows. The order is not the table's: the rates
// come before the AP figures here.
const QStringList ShopKeys = {
    "customerCount",    "techCount",       "itemCount",     "namedCount",       "newCount",
    "returnCount",      "fixedCount",      "colorCount",    "permCount",        "treatmentCount",
    "nextReserveCount", "techSales",       "itemSales",     "totalSales",       "techAvg",
    "itemAvg",          "totalAvg",        "namedSales",    "newSales",         "returnSales",
    "fixedSales",       "nextReserveRate", "newReturnRate", "returnReturnRate", "fixedReturnRate",
    "allReturnRate",    "colorRate",       "permRate",      "treatmentRate",    "techApCount",
    "itemApCount",      "totalApCount",    "techApSales",   "itemApSales",      "totalApSales",
};

// Expected items of a target with a staff key: the 35 above plus four menu sales after fixedSales
// and three work figures at the end, which makes 42.
const QStringList StaffKeys = {
    "customerCount",    "techCount",     "itemCount",        "namedCount",      "newCount",
    "returnCount",      "fixedCount",    "colorCount",       "permCount",       "treatmentCount",
    "nextReserveCount", "techSales",     "itemSales",        "totalSales",      "techAvg",
    "itemAvg",          "totalAvg",      "namedSales",       "newSales",        "returnSales",
    "fixedSales",       "techMenuSales", "itemMenuSales",    "totalMenuSales",  "namedMenuSales",
    "nextReserveRate",  "newReturnRate", "returnReturnRate", "fixedReturnRate", "allReturnRate",
    "colorRate",        "permRate",      "treatmentRate",    "techApCount",     "itemApCount",
    "totalApCount",     "techApSales",   "itemApSales",      "totalApSales",    "workMinutes",
    "workPoint",        "workPrice",
};

TEST(ScoreItemDefsTest, RowsKeepTheirStoredOrder) {
  const QStringList keys = {
      "customerCount",  "techCount",        "itemCount",       "namedCount",
      "newCount",       "returnCount",      "fixedCount",      "cutCount",
      "colorCount",     "permCount",        "treatmentCount",  "nextReserveCount",
      "techSales",      "itemSales",        "totalSales",      "techAvg",
      "itemAvg",        "totalAvg",         "namedSales",      "newSales",
      "returnSales",    "fixedSales",       "techMenuSales",   "itemMenuSales",
      "totalMenuSales", "namedMenuSales",   "techApCount",     "itemApCount",
      "totalApCount",   "techApSales",      "itemApSales",     "totalApSales",
      "workMinutes",    "workPoint",        "workPrice",       "nextReserveRate",
      "newReturnRate",  "returnReturnRate", "fixedReturnRate", "allReturnRate",
      "curRate",        "colorRate",        "permRate",        "treatmentRate",
  };
  // Stops the test on a mismatch, because the loop below uses the table's count to index this
  // list.
  ASSERT_EQ(keys.size(), ScoreItemDefCount);
  for (int i = 0; i < ScoreItemDefCount; ++i) {
    EXPECT_EQ(ScoreItemDefs[i].Key, keys[i]) << i;
    EXPECT_TRUE(ScoreItemDefs[i].Format.isEmpty()) << i;
    // Rates and the work points are decimal figures; everything else counts whole units.
    const bool isFloat = i == 33 || i >= 35;
    // Row 33 is workPoint and the rates start at row 35; workPrice in row 34 lies between them and
    // is an integer.
    EXPECT_EQ(ScoreItemDefs[i].DataType, isFloat ? sdtFloat : sdtInteger) << i;
  }
}

// Samples rows with an empty category and with ITEMSTAFF, AP and WORK.
TEST(ScoreItemDefsTest, RowsCarryNameCategorySuffixAndDescription) {
  struct {
    int Row;
    const char *Name, *Category, *Suffix, *Description;
  } cases[] = {
      {0, "総客数", "", "人", "来店した総客数"},
      {5, "再来客数", "", "人", "2回めに来店した客数"},
      {17, "総客単価", "", "円", "客単価"},
      {22, "担当技術売上", "ITEMSTAFF", "円", "担当した技術メニューの売上"},
      {26, "技術AP数", "AP", "回", "技術アプローチ回数"},
      {32, "作業時間", "WORK", "分", "作業時間[分]"},
      {33, "作業ポイント", "WORK", "P", "作業ポイント"},
      {40, "カット比率", "", "％", "カット客の比率"},
      {43, "トリートメント比率", "", "％", "トリートメント客の比率"},
  };
  for (const auto& c : cases) {
    const TScoreItemDef& d = ScoreItemDefs[c.Row];
    EXPECT_EQ(d.Name, QString::fromUtf8(c.Name)) << c.Row;
    EXPECT_EQ(d.Category, QString::fromUtf8(c.Category)) << c.Row;
    EXPECT_EQ(d.Suffix, QString::fromUtf8(c.Suffix)) << c.Row;
    EXPECT_EQ(d.Description, QString::fromUtf8(c.Description)) << c.Row;
  }
}

TEST(ScoreRatePairsTest, PairsCountsWithRates) {
  EXPECT_EQ(ScoreRatePairs().ToQStringList(),
            (QStringList{"cutCount=curRate", "colorCount=colorRate", "permCount=permRate",
                         "treatmentCount=treatmentRate", "nextReserveCount=nextReserveRate"}));
  // The two lookups treat case differently: from count to rate it is ignored, so ColorCount finds
  // colorRate, but from rate to count it matters, so ColorRate finds nothing. A key from the wrong
  // side of a pair, or from no pair, gives an empty string.
  struct {
    const char *In, *Rate, *Count;
  } cases[] = {
      {"colorCount", "colorRate", ""},
      {"ColorCount", "colorRate", ""},
      {"colorRate", "", "colorCount"},
      {"ColorRate", "", ""},
      {"curRate", "", "cutCount"},
      {"cutCount", "curRate", ""},
      {"nextReserveRate", "", "nextReserveCount"},
      {"totalSales", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetScoreRateKey(c.In), QString::fromUtf8(c.Rate)) << c.In;
    EXPECT_EQ(GetScoreCountKey(c.In), QString::fromUtf8(c.Count)) << c.In;
  }
}

TEST(ScoreElementTest, ConstructorsTakeDefaultsOrTheRow) {
  TScoreElement plain;
  EXPECT_EQ(plain.DataType(), sdtInteger);
  EXPECT_EQ(plain.Value(), 0);
  EXPECT_TRUE(plain.Key().isEmpty() && plain.Name().isEmpty() && plain.Format().isEmpty() &&
              plain.Category().isEmpty() && plain.Suffix().isEmpty() &&
              plain.Description().isEmpty());

  // Row 33 is a decimal row, so its data type differs from the integer default and shows that the
  // type comes from the row.
  TScoreElement e(ScoreItemDefs[33], 1.5);
  EXPECT_EQ(e.Key(), "workPoint");
  EXPECT_EQ(e.Name(), "作業ポイント");
  EXPECT_EQ(e.DataType(), sdtFloat);
  EXPECT_EQ(e.Category(), "WORK");
  EXPECT_EQ(e.Suffix(), "P");
  EXPECT_EQ(e.Description(), "作業ポイント");
  EXPECT_EQ(e.Format(), QString());
  EXPECT_EQ(e.Value(), 1.5);
}

// Without a format the data type decides: integers round to whole numbers (12.6 gives 13) and
// floats get one decimal (5 gives 5.0). A format takes precedence over that. The last case also
// fixes the rounding of halves: 0.5 becomes 1, where rounding to even would give 0.
TEST(ScoreElementTest, AsStringFormatsByDataTypeOrFormat) {
  struct {
    TScoreDataType Type;
    double Value;
    const char *Format, *Expected;
  } cases[] = {
      {sdtInteger, 12.6, "", "13"},
      {sdtFloat, 12.26, "", "12.3"},
      {sdtFloat, 5, "", "5.0"},
      {sdtInteger, 0, "", "0"},
      {sdtInteger, -3.4, "", "-3"},
      {sdtFloat, 12.26, "0.00", "12.26"},
      {sdtInteger, 1234567, "", "1234567"},
      {sdtFloat, 0.5, "0", "1"},
  };
  for (const auto& c : cases) {
    TScoreElement e;
    e.SetDataType(c.Type);
    e.SetValue(c.Value);
    e.SetFormat(c.Format);
    EXPECT_EQ(e.AsString(), c.Expected) << c.Value << " " << c.Format;
  }
}

// The text must fit the data type as a whole. "4.5" is no integer and gives 0 instead of 4, and
// "1,5" gives 0 because the comma is not taken as a decimal point.
TEST(ScoreElementTest, SetAsStringReadsByDataTypeAndFallsBackToZero) {
  struct {
    TScoreDataType Type;
    const char* Text;
    double Expected;
  } cases[] = {
      {sdtInteger, "42", 42}, {sdtInteger, "-7", -7}, {sdtInteger, "4.5", 0},
      {sdtInteger, "abc", 0}, {sdtInteger, "", 0},    {sdtFloat, "12.5", 12.5},
      {sdtFloat, "3", 3},     {sdtFloat, "1,5", 0},   {sdtFloat, "x", 0},
  };
  for (const auto& c : cases) {
    TScoreElement e;
    e.SetDataType(c.Type);
    // Starts from 99 so that the fallback is visible: unreadable text has to store 0, not keep the
    // earlier value.
    e.SetValue(99);
    e.SetAsString(c.Text);
    EXPECT_EQ(e.Value(), c.Expected) << c.Text;
  }
}

TEST(ScoreElementTest, AssignCopiesEveryFieldAndEqualsComparesThem) {
  TScoreElement source(ScoreItemDefs[22], 1000);
  // The table rows have no format, so without this a copy that skipped the field would still look
  // equal.
  source.SetFormat("0.0");
  TScoreElement copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.Format(), "0.0");
  EXPECT_EQ(copy.Category(), "ITEMSTAFF");

  // Each entry changes one field. The key differs just in the case of its first letter and the
  // value by 0.0001, so the comparison has to be exact, with no tolerance.
  const std::function<void(TScoreElement&)> changes[] = {
      [](TScoreElement& e) { e.SetKey("TechMenuSales"); },
      [](TScoreElement& e) { e.SetName("x"); },
      [](TScoreElement& e) { e.SetFormat("0"); },
      [](TScoreElement& e) { e.SetDataType(sdtFloat); },
      [](TScoreElement& e) { e.SetValue(1000.0001); },
      [](TScoreElement& e) { e.SetCategory("AP"); },
      [](TScoreElement& e) { e.SetSuffix("人"); },
      [](TScoreElement& e) { e.SetDescription(""); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    TScoreElement other;
    // Begins each round with a fresh copy, so an earlier change cannot be what makes the objects
    // differ.
    other.Assign(&source);
    changes[i](other);
    EXPECT_FALSE(other.Equals(&source)) << i;
  }

  // Classes that do not match are handled in two ways: Assign throws, while Equals simply answers
  // false.
  TTarget target;
  EXPECT_THROW(copy.Assign(&target), EAssignError);
  EXPECT_FALSE(copy.Equals(&target));
  EXPECT_TRUE(copy.Equals(&copy));
}

TEST(TargetTest, PlainTargetHasDefaultsAndNoItems) {
  // With the program-wide default at ttInclude, the ttExclude found below shows that the plain
  // constructor does not follow that default.
  DefaultTaxType = ttInclude;
  TTarget t;
  EXPECT_EQ(t.Year(), 0);
  EXPECT_EQ(t.Month(), 0);
  EXPECT_EQ(t.TaxType(), ttExclude);
  EXPECT_EQ(t.ShopKey(), QString());
  EXPECT_EQ(t.StaffKey(), QString());
  EXPECT_EQ(t.Items().Count(), 0);
  // A target without a valid year and month reports 0 here.
  EXPECT_EQ(t.YM(), 0);
}

// The constructor fills the items itself, and an empty or non-empty staff key is what selects the
// set.
TEST(TargetTest, DefaultItemsOfShopAndStaffTargets) {
  TTarget shop("1_1", "", 2024, 5);
  EXPECT_EQ(shop.Items().Count(), 35);
  EXPECT_EQ(ItemKeys(shop), ShopKeys);
  TTarget staff("1_1", "STAFF_1_3", 2024, 5);
  EXPECT_EQ(staff.Items().Count(), 42);
  EXPECT_EQ(ItemKeys(staff), StaffKeys);
  // Both keys have table rows and form a pair in the rate list, yet neither set of default items
  // includes them.
  for (const char* key : {"cutCount", "curRate"}) {
    EXPECT_EQ(staff.FindItem(key), nullptr) << key;
    EXPECT_EQ(shop.FindItem(key), nullptr) << key;
  }
  // Items are built from their rows, all 0.
  const TScoreElement* point = staff.FindItem("workPoint");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->DataType(), sdtFloat);
  EXPECT_EQ(point->Suffix(), "P");
  for (const TScoreElement* item : staff.Items()) EXPECT_EQ(item->Value(), 0);
}

TEST(TargetTest, BuildDefaultItemsReplacesTheItemsByTheCurrentStaffKey) {
  TTarget t;
  EXPECT_EQ(t.BuildDefaultItems(), 35);
  // A value to lose: the next build starts over with zeros, so the 500000 entered here reads as 0
  // afterwards.
  t.FindItem("totalSales")->SetValue(500000);
  t.SetStaffKey("STAFF_1_3");
  EXPECT_EQ(t.BuildDefaultItems(), 42);
  EXPECT_EQ(t.GetItemValue("totalSales"), 0);
  t.SetStaffKey("");
  EXPECT_EQ(t.BuildDefaultItems(), 35);
  EXPECT_EQ(ItemKeys(t), ShopKeys);
}

// A missing key gives a null pointer from FindItem but 0 from GetItemValue, so the value alone
// cannot tell a missing item from one that is 0. workPoint is missing here because the target has
// no staff key.
TEST(TargetTest, FindItemIsCaseSensitive) {
  TTarget t("1_1", "", 2024, 5);
  t.FindItem("totalSales")->SetValue(1200000);
  EXPECT_EQ(t.GetItemValue("totalSales"), 1200000);
  EXPECT_EQ(t.FindItem("TotalSales"), nullptr);
  EXPECT_EQ(t.GetItemValue("TotalSales"), 0);
  EXPECT_EQ(t.GetItemValue("workPoint"), 0);
}

TEST(TargetTest, YearMonthConstructorAndYm) {
  // The combined number is year * 100 + month, so 202405 is split into 2024 and 5.
  TTarget t("1_1", "STAFF_1_3", 202405);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 5);
  EXPECT_EQ(t.YM(), 202405);
  EXPECT_EQ(t.Items().Count(), 42);

  // Month 13 makes the whole number invalid, so the year stays 0 as well. The keys are still taken
  // and the items still built.
  TTarget bad("1_1", "STAFF_1_3", 202413);
  EXPECT_EQ(bad.Year(), 0);
  EXPECT_EQ(bad.Month(), 0);
  EXPECT_EQ(bad.ShopKey(), "1_1");
  EXPECT_EQ(bad.StaffKey(), "STAFF_1_3");
  EXPECT_EQ(bad.Items().Count(), 42);
  bad.SetYM(0);
  EXPECT_EQ(bad.Year(), 0);
  EXPECT_EQ(bad.Month(), 0);

  // The month is fine here but the year 1899 is not accepted, which again leaves the year at 0.
  TTarget shop("1_1", "", 189912);
  EXPECT_EQ(shop.Year(), 0);
  EXPECT_EQ(shop.Items().Count(), 35);
}

TEST(TargetTest, SetYmTakesOnlyValidYearMonths) {
  TTarget t;
  t.SetYM(202412);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 12);
  // Covers zero, month 0, month 13, a year that is too early and a negative number. A refused
  // value leaves the previous 202412 in place instead of clearing it.
  for (int ym : {0, 202400, 202413, 189912, -202401}) {
    t.SetYM(ym);
    EXPECT_EQ(t.YM(), 202412) << ym;
  }
  // Unlike SetYM, SetMonth lets 13 through; YM then answers 0 rather than 202413.
  t.SetMonth(13);
  EXPECT_EQ(t.YM(), 0);
}

TEST(TargetTest, AssignMakesIndependentItemCopies) {
  TTarget source("1_1", "STAFF_1_3", 2024, 5);
  source.SetTaxType(ttInclude);
  source.SetName("5月目標");
  source.FindItem("techSales")->SetValue(800000);
  TTarget copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.ShopKey(), "1_1");
  EXPECT_EQ(copy.StaffKey(), "STAFF_1_3");
  EXPECT_EQ(copy.YM(), 202405);
  EXPECT_EQ(copy.TaxType(), ttInclude);
  EXPECT_EQ(copy.Name(), "5月目標");
  ASSERT_EQ(copy.Items().Count(), 42);
  // The copy has to hold elements of its own. If the two targets shared them, the change to 1
  // below would also show up in the source.
  EXPECT_NE(copy.FindItem("techSales"), source.FindItem("techSales"));

  copy.FindItem("techSales")->SetValue(1);
  EXPECT_EQ(source.GetItemValue("techSales"), 800000);
  EXPECT_FALSE(copy.Equals(&source));

  auto clone = source.Clone();
  EXPECT_TRUE(clone->Equals(&source));

  // Assigning a target to itself keeps its items.
  source.Assign(&source);
  EXPECT_EQ(source.Items().Count(), 42);
  EXPECT_EQ(source.GetItemValue("techSales"), 800000);
}

TEST(TargetTest, EqualsComparesKeysExactlyAndItemsPairwise) {
  TTarget source("1_1", "STAFF_1_3", 2024, 5);
  // The staff key differs only in case, which already counts as different. The workPrice change
  // shows that the items' values are compared too, not just their number.
  const std::function<void(TTarget&)> changes[] = {
      [](TTarget& t) { t.SetShopKey("1_2"); },
      [](TTarget& t) { t.SetStaffKey("staff_1_3"); },
      [](TTarget& t) { t.SetYear(2025); },
      [](TTarget& t) { t.SetMonth(6); },
      [](TTarget& t) { t.SetTaxType(ttNone); },
      [](TTarget& t) { t.FindItem("workPrice")->SetValue(0.5); },
      [](TTarget& t) { t.SetMemo("メモ"); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    TTarget other;
    other.Assign(&source);
    changes[i](other);
    EXPECT_FALSE(other.Equals(&source)) << i;
  }
  // Same fields, fewer items.
  TTarget fewer;
  // Builds the items while the staff key is empty and then restores the key. Setting a key does
  // not rebuild the items, so the fields match the source again while 35 items stand against 42.
  fewer.Assign(&source);
  fewer.SetStaffKey("");
  fewer.BuildDefaultItems();
  fewer.SetStaffKey("STAFF_1_3");
  EXPECT_FALSE(fewer.Equals(&source));

  // The base object receives its fields from the target itself, so the comparison below must fail
  // because of its class.
  TBaseObject base;
  base.Assign(&source);
  EXPECT_FALSE(source.Equals(&base));
}

TEST(TargetTest, JsonCarriesOnlyTheBaseKeys) {
  TTarget t("1_1", "STAFF_1_3", 2024, 5);
  const QString json = t.ToJsonString();
  // Both ends of the text are checked: the class name comes first, and Color is the last key, so
  // nothing such as year, month or items follows it. The number 16777215 is 0xFFFFFF.
  EXPECT_TRUE(json.startsWith(R"({"Class":"TTarget","ID":0,)")) << json.toStdString();
  EXPECT_TRUE(json.endsWith(R"("OwnsRelative":false,"Color":16777215})")) << json.toStdString();
}

}  // namespace
}  // namespace pelok
