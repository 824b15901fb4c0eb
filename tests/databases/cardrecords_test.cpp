/*
 * Checks how the shop and customer numbers of a slip are looked up by its key, and what the
 * caller's variables hold afterwards.
 */
#include "databases/cardrecords.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using CardRecordsTest = test::TStorageTest;

TEST_F(CardRecordsTest, TheCustomerNumbersOfASlip) {
  FDatabase->ExecSQL(
      "INSERT INTO slip(slipKey,customerShopID,customerID) VALUES ('S1',2,57),('S2',NULL,NULL)");
  int shop = -1, customer = -1;
  EXPECT_TRUE(SelectSlipCustomerNumbers(*FDb, "S1", shop, customer));
  EXPECT_EQ(shop, 2);
  EXPECT_EQ(customer, 57);
  // A walk-in slip has no customer numbers.
  EXPECT_TRUE(SelectSlipCustomerNumbers(*FDb, "S2", shop, customer));
  // NULL is read as 0, so the 2 and 57 of the first lookup must not survive.
  EXPECT_EQ(shop, 0);
  EXPECT_EQ(customer, 0);
  // The quotes count as part of the key, so no slip matches.
  EXPECT_FALSE(SelectSlipCustomerNumbers(*FDb, "S1' OR '1'='1", shop, customer));
  EXPECT_EQ(shop, 0);
}

}  // namespace
}  // namespace pelok
