/*
 * Checks how a slip's points are saved as rows of customer_point and which row of a customer is
 * enabled. Saving draws a number, writes the row and then settles the enabled flags by visit date,
 * not by order of entry. The slip object takes part in this: it receives the drawn number and key,
 * and a later save uses them to find its row again. All slips here belong to one customer, so each
 * save can change the flags of the rows before it.
 */
#include <gtest/gtest.h>

#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/points.h"
#include "lib/slips.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

const QString Customer = "CUSTOMER_12_3_45";

class PointStorageTest : public test::TStorageTest {
 protected:
  // The number given serves both as the last part of the slip key and as the points earned, so a
  // loaded row shows which slip it came from. The caller owns the slip and has to keep it for a
  // second save, since saving writes the point number into it.
  std::unique_ptr<TSlip> Slip(int AID, TDate ADate, TSlipState AStatus,
                              TCustomerType AType = ctFixed) {
    auto slip = std::make_unique<TSlip>();
    slip->SetKey(QStringLiteral("12_3_%1").arg(AID));
    slip->SetShopKey("12_3");
    slip->SetDate(ADate);
    slip->SetStatus(AStatus);
    slip->Customer().SetKey(Customer);
    slip->Customer().SetCustomerType(AType);
    slip->Point().SetEnabled(true);
    slip->Point().SetGetPoint(AID);
    return slip;
  }
  // "slip:enabled" of the live rows, by date.
  QString Enabled() {
    // Ordered by date, so a visit entered late appears before the earlier entries.
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(slipKey,':',enabled) ORDER BY date) FROM "
        "customer_point WHERE deleted=0");
  }
};

TEST_F(PointStorageTest, OnlyTheLatestConfirmedVisitStaysEnabledAlsoAfterADeletion) {
  auto april = Slip(1, EncodeDate(2024, 4, 1), ssPaid);
  auto may = Slip(2, EncodeDate(2024, 5, 10), ssPaid);
  EXPECT_EQ(FDb->SaveCustomerPoint(*april), 1);
  EXPECT_EQ(april->Point().Key(), "CUSTOMER_12_3_45_1");
  EXPECT_EQ(Enabled(), "12_3_1:1");
  FDb->SaveCustomerPoint(*may);
  EXPECT_EQ(Enabled(), "12_3_1:0,12_3_2:1");
  // An older visit entered late is disabled at once and leaves the latest enabled.
  auto late = Slip(3, EncodeDate(2024, 3, 1), ssPaid);
  FDb->SaveCustomerPoint(*late);
  EXPECT_EQ(Enabled(), "12_3_3:0,12_3_1:0,12_3_2:1");
  // An unpaid reservation after it is written unconfirmed and disables nothing.
  auto reservation = Slip(4, EncodeDate(2024, 6, 1), ssReserve);
  FDb->SaveCustomerPoint(*reservation);
  EXPECT_EQ(Int("SELECT confirmed FROM customer_point WHERE slipKey='12_3_4'"), 0);
  // The reservation keeps its own flag at 1, yet the May row stays enabled too because an
  // unconfirmed row does not take over the balance.
  EXPECT_EQ(Enabled(), "12_3_3:0,12_3_1:0,12_3_2:1,12_3_4:1");

  // Deleting the May slip (its rows are marked by slip key) hands the balance back to April.
  FDatabase->ExecSQL("UPDATE customer_point SET deleted=1 WHERE slipKey='12_3_2'");
  // The update above only marks the row; the flags are worked out again by this call, which now
  // finds April as the latest confirmed visit.
  FDb->ApplyPointEnabled(Customer);
  EXPECT_EQ(Enabled(), "12_3_3:0,12_3_1:1,12_3_4:1");

  // Saving the slip again rewrites its own row.
  TPointHistory loaded;
  ASSERT_TRUE(FDb->LoadCustomerPoint("12_3_3", loaded));
  EXPECT_EQ(loaded.ID(), 3);
  EXPECT_EQ(loaded.GetPoint(), 3);
  // Clearing the number makes the slip look unsaved. Loading by slip restores it, so the save
  // updates row 3 instead of adding a fifth.
  late->Point().SetID(0);
  ASSERT_TRUE(FDb->LoadCustomerPoint(*late));
  FDb->SaveCustomerPoint(*late);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_point"), 4);
  // A row marked deleted still counts in the table but is not loaded.
  EXPECT_FALSE(FDb->LoadCustomerPoint("12_3_2", loaded));
}

TEST_F(PointStorageTest, WalkInsWriteNothingAndAFailedNewRowGivesItsNumberBack) {
  auto walkIn = Slip(1, EncodeDate(2024, 4, 1), ssPaid, ctFree);
  EXPECT_EQ(FDb->SaveCustomerPoint(*walkIn), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_point"), 0);

  auto mine = Slip(2, EncodeDate(2024, 4, 2), ssPaid);
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    // Throws after the number is drawn and before the save is complete, the point where a number
    // could be lost.
    if (AEvent.Point == spAfterDraw) throw EApplicationError("power cut");
  });
  EXPECT_THROW(FDb->SaveCustomerPoint(*mine), EApplicationError);
  // The hook would stop the retry below as well if it stayed set.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(mine->Point().ID(), 0);
  EXPECT_EQ(mine->Point().Key(), "");
  auto theirs = Slip(3, EncodeDate(2024, 4, 3), ssPaid);
  // The other connection gets 1, the number given back. Had the first slip kept it, its retry
  // would claim a number that now belongs to another row; instead it draws 2.
  EXPECT_EQ(NewDatabase()->SaveCustomerPoint(*theirs), 1);
  EXPECT_EQ(FDb->SaveCustomerPoint(*mine), 2);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(slipKey ORDER BY pointID) FROM customer_point"),
            "12_3_3,12_3_2");
}

}  // namespace
}  // namespace pelok
