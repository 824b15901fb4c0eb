/*
 * Checks the parts a slip is made of (menu lines, work steps, approaches, complaints and visit
 * kinds) mostly on their own, without calculating a slip. A line's Calc reads the rate and
 * fraction type from the slip it was constructed with and writes its totals, sales and profit,
 * while its staff keys, work steps and approaches are lists filled by separate calls. Further
 * tests cover type sets stored as integers, times that pass midnight, and what copying and
 * comparing take into account.
 */
#include "lib/sliplines.h"

#include <gtest/gtest.h>

#include "lib/money.h"
#include "lib/slips.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipLinesTest : public ::testing::Test {
 protected:
  // A slip made in these tests takes its tax rate from this day; the line calculations below rely
  // on it being 10 %.
  test::TPinnedClock FClock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

QStringList ListLines(const TStringList& AList) {
  return AList.ToQStringList();
}

TEST_F(SlipLinesTest, NewLinesHaveTheirDefaults) {
  TSlipItem item;
  EXPECT_EQ(item.Count(), 1);
  EXPECT_EQ(item.Price(), TPrice());
  EXPECT_EQ(item.Approaches().Count(), 0);
  EXPECT_EQ(item.Works().Count(), 0);
  EXPECT_EQ(item.StaffKeys().Count(), 0);
  // A line may exist without a slip; the pointer is null until one is given.
  EXPECT_EQ(item.Slip(), nullptr);

  TApproach approach;
  EXPECT_TRUE(approach.Success());
  EXPECT_EQ(approach.Count(), 1);
  EXPECT_EQ(approach.APKind(), akNew);

  TSlipClaim claim;
  EXPECT_EQ(claim.Count(), 1);
  EXPECT_EQ(claim.MenuKind(), mkTech);

  TSlipService service;
  EXPECT_EQ(service.CustomerType(), ctNew);
  EXPECT_EQ(int(service.StartTime()), 0);
  EXPECT_EQ(int(service.FinishTime()), 0);
}

// A line computed with its slip: (tax type, unit price, count, discount, cost, line
// rate) -> total price, sales, profit and the rate the line ends with.
struct TItemCalcCase {
  const char* Name;
  TTaxType TaxType;
  TPrice Price;
  int Count;
  TPrice Off;
  TPrice Cost;
  // Zero means that the line has no rate of its own.
  double Rate;
  TPrice TotalPrice;
  TPrice Sales;
  TPrice Profit;
  double RateAfter;
};

TEST_F(SlipLinesTest, ItemCalcFollowsItsTaxType) {
  // Exclusive row: 1000 x 2 - 200 = 1800 with 180 of tax, and the cost of 300 is taken off once,
  // not once per unit, which leaves 1500. Inclusive row: the discount comes off the sum with tax,
  // 2200 - 100 = 2100, and 2100 / 1.1 is cut to 1909. Untaxed row: the tax of 80 is dropped and
  // the rate ends at zero.
  const TItemCalcCase cases[] = {
      {"exclusive",
       ttExclude,
       {1000, 0, 0},
       2,
       {200, 0, 0},
       {300, 0, 0},
       0.1,
       {2000, 200, 2200},
       {1800, 180, 1980},
       {1500, 150, 1650},
       0.1},
      // Without a rate of its own the line takes the slip's.
      {"exclusive at the slip's rate",
       ttExclude,
       {1000, 0, 0},
       1,
       {},
       {},
       0,
       {1000, 100, 1100},
       {1000, 100, 1100},
       {1000, 100, 1100},
       0.1},
      // The stored split of an inclusive line is kept; only the totals follow.
      {"inclusive keeps its split",
       ttInclude,
       {999, 101, 1100},
       2,
       {0, 0, 100},
       {},
       0.1,
       {1998, 202, 2200},
       {1909, 191, 2100},
       {1909, 191, 2100},
       0.1},
      {"no tax",
       ttNone,
       {1000, 80, 1080},
       1,
       {100, 0, 0},
       {},
       0.08,
       {1000, 0, 1000},
       {900, 0, 900},
       {900, 0, 900},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSlip slip;
    ASSERT_EQ(slip.TaxRate(), 0.1);
    // The line is not added to the slip's list; it reads the slip's settings through this pointer,
    // so the slip must outlive it.
    TSlipItem item(&slip);
    item.SetTaxType(c.TaxType);
    item.SetTaxRate(c.Rate);
    item.SetPrice(c.Price);
    item.SetCount(c.Count);
    item.SetOff(c.Off);
    item.SetCost(c.Cost);
    item.Calc();
    EXPECT_EQ(item.TotalPrice(), c.TotalPrice);
    EXPECT_EQ(item.Sales(), c.Sales);
    EXPECT_EQ(item.Profit(), c.Profit);
    EXPECT_EQ(item.TaxRate(), c.RateAfter);
  }
}

TEST_F(SlipLinesTest, ItemCalcUsesTheSlipsFractionType) {
  TSlip slip;
  slip.SetFractionType(ftCeil);
  TSlipItem item(&slip);
  item.SetTaxType(ttExclude);
  item.SetTaxRate(0.1);
  item.SetPrice(TPrice(105, 0, 0));
  item.Calc();
  // The tax of 10.5 yen becomes 11 under the slip's ftCeil; ftTrunc would give 10.
  EXPECT_EQ(item.Sales(), TPrice(105, 11, 116));
  // The program's rule for typed amounts is neither used nor changed.
  EXPECT_EQ(CurrentFractionType, ftTrunc);
}

TEST_F(SlipLinesTest, OnlyAssignedWorkStepsCount) {
  TSlipItem item;
  item.SetTaxType(ttNone);
  // The step in the middle has no staff key and is left out of all three sums: 2 x 10 minutes, 2 x
  // 1.5 points and 2 x 110 yen.
  for (const char* staff : {"STAFF_1_1", "", "STAFF_1_2"}) {
    auto work = std::make_unique<TSlipWork>();
    work->SetMinutes(10);
    work->SetPoint(1.5);
    work->SetPrice(TPrice(100, 10, 110));
    work->SetStaffKey(QString::fromLatin1(staff));
    item.Works().Add(std::move(work));
  }
  item.Calc();
  EXPECT_EQ(item.WorkMinutes(), 20);
  EXPECT_EQ(item.WorkPoint(), 3.0);
  EXPECT_EQ(item.WorkPrice(), TPrice(200, 20, 220));
}

TEST_F(SlipLinesTest, StaffKeyLinesArePackedAndFlagged) {
  TSlipItem item;
  item.StaffKeys().SetText(QStringLiteral("A=1\r\nB\r\n=1\r\nC=0\r\n"));
  // Keeps lines with both a name and a value. "B" has no value and "=1" no name, so both go, while
  // "C=0" stays because zero is a value.
  item.PackStaffKeys();
  EXPECT_EQ(ListLines(item.StaffKeys()), QStringList({"A=1", "C=0"}));

  item.StaffKeys().Clear();
  item.StaffKeys().Add(QStringLiteral("A=1"));
  item.StaffKeys().Add(QStringLiteral("B"));
  item.StaffKeys().Add(QString());
  // Gives a bare key the value 0 and leaves an empty line alone. Packing first would remove "B"
  // before it could get its value.
  item.CheckNamed();
  EXPECT_EQ(ListLines(item.StaffKeys()), QStringList({"A=1", "B=0", ""}));
}

TEST_F(SlipLinesTest, RebuildWorksTakesTheFoundMastersInKeyOrder) {
  TWorkList masters;
  for (const char* key : {"W2", "W1"}) {
    auto work = std::make_unique<TWork>();
    work->SetKey(QString::fromLatin1(key));
    work->SetMinutes(15);
    masters.Add(std::move(work));
  }
  TSlipItem item;
  item.WorkKeys().Add(QStringLiteral("w1"));
  item.WorkKeys().Add(QStringLiteral("W9"));
  item.WorkKeys().Add(QStringLiteral("W2"));
  item.Works().Add(std::make_unique<TSlipWork>());
  // Replaces the old steps with new ones made from the masters. The order is that of the line's
  // keys, not of the masters; case is ignored, and W9, which has no master, is passed over. The
  // steps start without staff.
  item.RebuildWorks(masters);
  ASSERT_EQ(item.Works().Count(), 2);
  EXPECT_EQ(item.Works()[0]->Key(), QStringLiteral("W1"));
  EXPECT_EQ(item.Works()[1]->Key(), QStringLiteral("W2"));
  EXPECT_EQ(item.Works()[0]->Minutes(), 15);
  EXPECT_TRUE(item.Works()[0]->StaffKey().isEmpty());

  TSlipClaim claim;
  claim.WorkKeys().Add(QStringLiteral("W2"));
  claim.RebuildWorks(masters);
  ASSERT_EQ(claim.Works().Count(), 1);
  EXPECT_EQ(claim.Works()[0]->Key(), QStringLiteral("W2"));
}

TEST_F(SlipLinesTest, AddApproachCopiesTheMenuCountAndSales) {
  TSlipItem item;
  item.SetKey(QStringLiteral("MENU_1_5"));
  item.SetName(QStringLiteral("カット"));
  item.SetCount(2);
  item.SetSales(TPrice(2000, 200, 2200));
  item.StaffKeys().Add(QStringLiteral("STAFF_1_1=1"));
  // The list owns the new approach and the pointer refers to that same object. The line's staff is
  // not carried over, so the caller has to set it.
  TApproach* approach = item.AddApproach();
  ASSERT_EQ(item.Approaches().Count(), 1);
  EXPECT_EQ(item.Approaches()[0], approach);
  EXPECT_EQ(approach->Key(), QStringLiteral("MENU_1_5"));
  EXPECT_EQ(approach->Name(), QStringLiteral("カット"));
  EXPECT_EQ(approach->Count(), 2);
  EXPECT_EQ(approach->Sales(), TPrice(2000, 200, 2200));
  EXPECT_TRUE(approach->Success());
  EXPECT_TRUE(approach->StaffKey().isEmpty());
}

TEST_F(SlipLinesTest, SlipTypeSetsAsIntegers) {
  // Each type is one bit: 4101 is 4096 + 4 + 1. Reading back returns how many members were found,
  // and the technique variant keeps one of the three because the other two are not techniques.
  EXPECT_EQ(SlipTypesToInt(TSlipTypes{stValid, stTech, stCut}), 4101);
  TSlipTypes types;
  EXPECT_EQ(IntToSlipTypes(4101, types), 3);
  EXPECT_EQ(types, (TSlipTypes{stValid, stTech, stCut}));
  TTechTypes techTypes;
  EXPECT_EQ(IntToTechTypes(4101, techTypes), 1);
  EXPECT_EQ(techTypes, TTechTypes{stCut});
  // Bits above the last member are ignored.
  EXPECT_EQ(IntToSlipTypes(1 << 17 | 1 << 16, types), 1);
  EXPECT_EQ(types, TSlipTypes{stStraight});
  EXPECT_EQ(SlipTypesToInt(TSlipTypes{stStraight}), 65536);

  EXPECT_EQ(GetSlipTypeCaption(stNextReserved), QStringLiteral("次回予約"));
  EXPECT_EQ(GetSlipTypeCaption(stStraight), QStringLiteral("ストレート"));
  EXPECT_EQ(GetSlipTypeCaption(TSlipType(17)), QString());
  EXPECT_EQ(GetApproachKindCaption(akContinue), QStringLiteral("継続"));
}

TEST_F(SlipLinesTest, ServiceWorkMinutesWrapPastMidnight) {
  TSlipService service;
  service.SetStartTime(THMTime(1000));
  service.SetFinishTime(THMTime(1130));
  // The times are written as hours and minutes, so 1000 to 1130 is 90 minutes, not 130. A finish
  // before the start counts as the next day: 30 minutes up to midnight and 30 after it make 60.
  EXPECT_EQ(service.WorkMinutes(), 90);
  service.SetStartTime(THMTime(2330));
  service.SetFinishTime(THMTime(30));
  EXPECT_EQ(service.WorkMinutes(), 60);
  service.SetStartTime(THMTime(0));
  service.SetFinishTime(THMTime(0));
  EXPECT_EQ(service.WorkMinutes(), 0);
}

TEST_F(SlipLinesTest, ServiceClearKeepsKeysAndTimes) {
  TSlipService service;
  service.SetTechSales(TPrice(1, 2, 3));
  service.SetTotalProfit(TPrice(1, 2, 3));
  service.SetTechCount(2);
  service.SetLastDays(30);
  service.SetNextDays(20);
  service.SetStaffKey(QStringLiteral("STAFF_1_1"));
  service.SetStartTime(THMTime(1000));
  // Resets the amounts, counts and day intervals but leaves staff and times, which are entered
  // rather than calculated.
  service.Clear();
  EXPECT_EQ(service.TechSales(), TPrice());
  EXPECT_EQ(service.TotalProfit(), TPrice());
  EXPECT_EQ(service.TechCount(), 0);
  EXPECT_EQ(service.LastDays(), 0);
  EXPECT_EQ(service.NextDays(), 0);
  EXPECT_EQ(service.StaffKey(), QStringLiteral("STAFF_1_1"));
  EXPECT_EQ(int(service.StartTime()), 1000);
}

TEST_F(SlipLinesTest, ClaimsCompareByWhatHappenedOnTheSlip) {
  TClaim masterA;
  masterA.SetKey(QStringLiteral("CLAIM_1_1"));
  masterA.SetName(QStringLiteral("やり直し"));
  TClaim masterB;
  masterB.SetKey(QStringLiteral("CLAIM_1_2"));
  auto a = TSlipClaim::CreateFrom(&masterA);
  auto b = TSlipClaim::CreateFrom(&masterB);
  EXPECT_EQ(a->Key(), QStringLiteral("CLAIM_1_1"));
  // The complaints come from different masters and still compare equal; the price set below makes
  // the difference. Comparing with the master itself fails, even though the key is the same.
  EXPECT_TRUE(a->Equals(b.get()));
  b->SetPrice(TPrice(100, 10, 110));
  EXPECT_FALSE(a->Equals(b.get()));
  EXPECT_FALSE(a->Equals(&masterA));
}

TEST_F(SlipLinesTest, ItemCopyAndComparison) {
  TSlip slip;
  TSlipItem item(&slip);
  item.SetKey(QStringLiteral("MENU_1_5"));
  item.SetCount(3);
  item.SetOff(TPrice(10, 1, 11));
  item.StaffKeys().Add(QStringLiteral("STAFF_1_1=1"));
  item.Works().Add(std::make_unique<TSlipWork>());
  item.AddApproach();
  item.SetTechTypes(TTechTypes{stCut});

  auto copy = TSlipItem::CreateFrom(&item);
  // A copy belongs to no slip until it is put into one, and the comparison does not look at the
  // slip. The work steps are new objects, so changing the copy leaves the original's steps alone.
  EXPECT_EQ(copy->Slip(), nullptr);
  EXPECT_TRUE(copy->Equals(&item));
  EXPECT_NE(copy->Works()[0], item.Works()[0]);

  copy->StaffKeys().SetStrings(0, QStringLiteral("STAFF_1_1=0"));
  EXPECT_FALSE(copy->Equals(&item));

  // From a sale menu only the menu part is taken; the line keeps its own figures.
  TSaleMenu menu;
  menu.SetKey(QStringLiteral("MENU_1_9"));
  copy->Assign(&menu);
  EXPECT_EQ(copy->Key(), QStringLiteral("MENU_1_9"));
  EXPECT_EQ(copy->Count(), 3);
}

}  // namespace
}  // namespace pelok
