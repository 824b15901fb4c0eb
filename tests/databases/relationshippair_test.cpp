/*
 * Checks how saving or deleting a relation between two customers also maintains the row of the
 * opposite direction. The fixture saves both customers first, because a person needs a key to be
 * written, and the tests then drive FDb, alter stored rows with plain SQL and compare both
 * directions as joined text.
 */
#include <gtest/gtest.h>

#include "lib/customers.h"
#include "lib/persons.h"
#include "tests/support/customerfixture.h"

namespace pelok {
namespace {

class RelationShipPairTest : public test::TCustomerStorageTest {
 protected:
  void SetUp() override {
    TCustomerStorageTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // code below would go on with a broken fixture.
    if (HasFatalFailure()) return;
    FA = NewCustomer("青木");
    FDb->SaveCustomer(*FA);
    FB = NewCustomer("馬場");
    FDb->SaveCustomer(*FB);
  }
  // CONCAT_WS skips NULL, so an empty field between two bars also proves that the column holds an
  // empty string.
  QString Row(const TCustomer& ASource, const TCustomer& ADestination) {
    return Str(
        "SELECT CONCAT_WS('|',relation,name,introducedType,memo,deleted) FROM "
        "relationship WHERE sourceKey='" +
        ASource.Key() + "' AND destinationKey='" + ADestination.Key() + "'");
  }
  std::unique_ptr<TCustomer> FA;
  std::unique_ptr<TCustomer> FB;
};

TEST_F(RelationShipPairTest, ARelationWritesItsReverseAndRevivesADeletedOne) {
  THumanRelationShip parent(*FA, *FB, hrParent);
  parent.SetMemo("同居");
  EXPECT_EQ(FDb->SaveRelationShipPair(parent, false), 0);
  EXPECT_EQ(Row(*FA, *FB), "2||0|同居|0");
  EXPECT_EQ(Row(*FB, *FA), "3||0||0");

  FDb->DeleteRelationShip(parent);
  EXPECT_EQ(Row(*FB, *FA), "3||0||1");
  FDatabase->ExecSQL("UPDATE relationship SET memo='昔の', name='お母さん' WHERE sourceKey='" +
                     FB->Key() + "'");
  // Added again as friends: the reverse comes back live with the reverse relation; a
  // heading chosen for another relation does not come with it.
  THumanRelationShip friends(*FA, *FB, hrFriend);
  EXPECT_EQ(FDb->SaveRelationShipPair(friends, false), 0);
  // The forward row takes the empty memo of the new object, so 同居 is gone.
  EXPECT_EQ(Row(*FA, *FB), "9||0||0");
  EXPECT_EQ(Row(*FB, *FA), "9||0|昔の|0");
}

TEST_F(RelationShipPairTest, ALiveReverseChangesOnlyWithTheRelation) {
  THumanRelationShip relation(*FA, *FB, hrParent);
  FDb->SaveRelationShipPair(relation, false);
  FDatabase->ExecSQL("UPDATE relationship SET memo='向こうのメモ', name='母' WHERE sourceKey='" +
                     FB->Key() + "'");
  relation.SetMemo("こちらのメモ");
  FDb->SaveRelationShipPair(relation, false);
  EXPECT_EQ(Row(*FB, *FA), "3|母|0|向こうのメモ|0");
  relation.SetRelation(hrGrandParent);
  FDb->SaveRelationShipPair(relation, true);
  EXPECT_EQ(Row(*FA, *FB), "5||0|こちらのメモ|0");
  // Parent is stored as 2 with reverse 3, grandparent as 5 with reverse 6. Only the number moves;
  // the reverse keeps its own name and memo.
  EXPECT_EQ(Row(*FB, *FA), "6|母|0|向こうのメモ|0");
}

TEST_F(RelationShipPairTest, APersonWithoutAKeyWritesNothing) {
  TCustomer fresh;
  fresh.SetFamilyName("新規");
  EXPECT_EQ(FDb->SaveRelationShipPair(THumanRelationShip(fresh, *FB, hrFriend), false), -2);
  EXPECT_EQ(FDb->SaveRelationShipPair(THumanRelationShip(*FA, fresh, hrFriend), false), -2);
  // Even the direction whose source has a key must not be left behind as half a pair.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM relationship"), 0);
}

}  // namespace
}  // namespace pelok
