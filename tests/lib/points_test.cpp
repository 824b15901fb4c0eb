/*
 * Checks the point record: its defaults, the balance calculation, clearing, copying, comparing and
 * JSON. The balance is a stored field that Calc works out from the other amounts, so setting an
 * amount does not update it. Comparison looks at dates by day only, while copying and JSON also
 * carry the time of an expiry. The fixture pins the clock, because a new record takes today's
 * date.
 */
#include "lib/points.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class PointHistoryTest : public ::testing::Test {
 protected:
  // The time of day is not midnight, so the first test can show that a new record's date is cut
  // down to the day.
  test::TPinnedClock FClock{EncodeDateTime(2024, 7, 15, 18, 20, 30, 0)};
};

TEST_F(PointHistoryTest, NewRecordIsTodaysEmptySlipRecord) {
  TPointHistory p;
  EXPECT_EQ(p.Date(), EncodeDate(2024, 7, 15));
  EXPECT_FALSE(p.Enabled());
  EXPECT_FALSE(p.Confirmed());
  EXPECT_EQ(p.Kind(), pkSlip);
  EXPECT_EQ(p.Expire(), 0);
  // Joined with a bitwise or, the six amounts give 0 only if all of them are 0; in a sum, a
  // negative amount could cancel a positive one.
  EXPECT_EQ(
      p.BeforePoint() | p.UsePoint() | p.GetPoint() | p.AfterPoint() | p.BasisSales() | p.UsedOff(),
      0);
}

TEST_F(PointHistoryTest, CalcAddsGainedAndSubtractsUsedWithoutBound) {
  struct {
    int Before, Get, Use, After;
  } cases[] = {
      {100, 30, 50, 80},
      {10, 0, 50, -40},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TPointHistory p;
    p.SetBeforePoint(c.Before);
    p.SetGetPoint(c.Get);
    p.SetUsePoint(c.Use);
    // A leftover value shows that Calc overwrites the old balance and does not add to it.
    p.SetAfterPoint(12345);
    p.Calc();
    EXPECT_EQ(p.AfterPoint(), c.After) << c.Before << "+" << c.Get << "-" << c.Use;
  }
}

TEST_F(PointHistoryTest, ClearResetsAmountsOnly) {
  TPointHistory p;
  // The date, kind, flags and expiry get values unlike those of a new record, so a Clear that
  // reset them too would be noticed.
  p.SetDate(EncodeDate(2023, 1, 2));
  p.SetKind(pkAdjustment);
  p.SetEnabled(true);
  p.SetConfirmed(true);
  p.SetExpire(EncodeDate(2025, 1, 1));
  p.SetBeforePoint(1);
  p.SetUsePoint(2);
  p.SetGetPoint(3);
  p.SetAfterPoint(4);
  p.SetBasisSales(5);
  p.SetUsedOff(6);
  p.Clear();
  EXPECT_EQ(
      p.BeforePoint() | p.UsePoint() | p.GetPoint() | p.AfterPoint() | p.BasisSales() | p.UsedOff(),
      0);
  EXPECT_EQ(p.Date(), EncodeDate(2023, 1, 2));
  EXPECT_EQ(p.Kind(), pkAdjustment);
  EXPECT_TRUE(p.Enabled());
  EXPECT_TRUE(p.Confirmed());
  EXPECT_EQ(p.Expire(), EncodeDate(2025, 1, 1));
}

class PointHistoryCopyTest : public PointHistoryTest {
 protected:
  void SetUp() override {
    FSource.SetID(3);
    FSource.SetKey("P_1_3");
    FSource.SetDate(EncodeDate(2024, 7, 1));
    FSource.SetEnabled(true);
    FSource.SetConfirmed(true);
    FSource.SetKind(pkAdjustment);
    // The amounts fit together, 120 + 15 - 20 = 115, but they are set by hand and Calc is not
    // called.
    FSource.SetBeforePoint(120);
    FSource.SetUsePoint(20);
    FSource.SetGetPoint(15);
    FSource.SetAfterPoint(115);
    FSource.SetBasisSales(1500);
    FSource.SetUsedOff(20);
    // The last second of the day lets the tests tell a comparison by day from an exact copy.
    FSource.SetExpire(EncodeDateTime(2025, 7, 1, 23, 59, 59, 0));
  }
  TPointHistory FSource;
};

TEST_F(PointHistoryCopyTest, AssignCopiesEveryFieldAndEqualsHolds) {
  TPointHistory copy;
  copy.Assign(&FSource);
  EXPECT_TRUE(copy.Equals(&FSource));
  EXPECT_EQ(copy.Key(), "P_1_3");
  EXPECT_EQ(copy.Expire(), FSource.Expire());
  EXPECT_EQ(copy.Date(), FSource.Date());
  EXPECT_EQ(copy.UsedOff(), 20);

  TStringList notAnEntity;
  // Copying from an object of a foreign class throws, while comparing with one of another class
  // just gives false.
  EXPECT_THROW(copy.Assign(&notAnEntity), EAssignError);
  TBaseObject plain;
  EXPECT_FALSE(FSource.Equals(&plain));
}

TEST_F(PointHistoryCopyTest, EqualsComparesDatesByDayAndEveryAmount) {
  auto copy = TPointHistory::CreateFrom(&FSource);
  // Both dates keep their day and change only the time, so the records stay equal; moving the
  // expiry to the next day is enough to make them differ.
  copy->SetExpire(EncodeDateTime(2025, 7, 1, 0, 0, 1, 0));
  copy->SetDate(EncodeDateTime(2024, 7, 1, 12, 0, 0, 0));
  EXPECT_TRUE(copy->Equals(&FSource));
  copy->SetExpire(EncodeDate(2025, 7, 2));
  EXPECT_FALSE(copy->Equals(&FSource));
  // Each change is undone before the next, so only one difference is tested at a time.
  copy->SetExpire(FSource.Expire());
  copy->SetBasisSales(1501);
  EXPECT_FALSE(copy->Equals(&FSource));
  copy->SetBasisSales(1500);
  copy->SetName("x");  // the base comparison takes part
  EXPECT_FALSE(copy->Equals(&FSource));
}

TEST_F(PointHistoryCopyTest, JsonWritesThePointKeysInOrderAndReadsThemBack) {
  FClock.Set(EncodeDateTime(2024, 7, 15, 18, 20, 30, 0));
  // The point keys follow the base keys, and Date comes last, after Expire. Kind is an ordinal: 0
  // is pkAdjustment and 1 is pkSlip.
  const QString expected = QStringLiteral(
      R"({"Class":"TPointHistory","ID":3,"Key":"P_1_3","InputKey":"","Name":"","ShortName":"",)"
      R"("Deleted":false,"RegisterTime":"2024/07/15 18:20:30","UpdateTime":"2024/07/15 18:20:30",)"
      R"("UpdateKey":"","Value":"","SortIndex":-1,"Memo":"","Tags":";[END]","OwnsRelative":false,)"
      R"("Color":16777215,"Enabled":true,"Confirmed":true,"Kind":0,"BeforePoint":120,)"
      R"("UsePoint":20,"GetPoint":15,"AfterPoint":115,"BasisSales":1500,"UsedOff":20,)"
      R"("Expire":"2025/07/01 23:59:59","Date":"2024/07/01 00:00:00"})");
  EXPECT_EQ(FSource.ToJsonString(), expected);
  TPointHistory read;
  ASSERT_TRUE(read.SetJsonString(expected));
  EXPECT_TRUE(read.Equals(&FSource));
  // Equals ignores the time of day, so the exact expiry needs a check of its own.
  EXPECT_EQ(read.Expire(), FSource.Expire());
}

TEST_F(PointHistoryCopyTest, JsonReaderKeepsMissingKeysAndUnknownKinds) {
  // 5 is not a known kind, so the old one stays, and the amounts and dates that are not mentioned
  // keep their values.
  ASSERT_TRUE(FSource.SetJsonString(R"({"UsePoint":7,"Kind":5})"));
  EXPECT_EQ(FSource.UsePoint(), 7);
  EXPECT_EQ(FSource.Kind(), pkAdjustment);
  EXPECT_EQ(FSource.BeforePoint(), 120);
  EXPECT_EQ(FSource.Date(), EncodeDate(2024, 7, 1));
  ASSERT_TRUE(FSource.SetJsonString(R"({"Kind":1,"Date":"2024/08/09 00:00:00"})"));
  EXPECT_EQ(FSource.Kind(), pkSlip);
  EXPECT_EQ(FSource.Date(), EncodeDate(2024, 8, 9));
  // A value of the wrong type is treated more strictly than an unknown kind: the number 1 is not
  // taken as true but throws.
  EXPECT_THROW(FSource.SetJsonString(R"({"Enabled":1})"), EInvalidCast);
}

}  // namespace
}  // namespace pelok
