/*
 * Exercises the storage of single relation rows: saving by plain keys or from an object, loading
 * one relation or all relations of a customer, and marking a pair as deleted. Two saved customers
 * serve as the ends, and the results are checked both through the loaded objects and directly in
 * the relationship table. A row belongs to one direction only, so A to B and B to A are saved and
 * loaded separately, while a deletion handles both together.
 */
#include <gtest/gtest.h>

#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/persons.h"
#include "tests/support/customerfixture.h"

namespace pelok {
namespace {

class RelationShipStorageTest : public test::TCustomerStorageTest {
 protected:
  void SetUp() override {
    TCustomerStorageTest::SetUp();
    if (HasFatalFailure()) return;
    FA = NewCustomer("青木");
    FDb->SaveCustomer(*FA);
    FB = NewCustomer("馬場");
    // Set on the destination so that the loading test can check a value which the relation row
    // itself does not hold.
    FB->SetSexuality(sxMale);
    FDb->SaveCustomer(*FB);
  }
  QString Row(const QString& ASource, const QString& ADestination) {
    return Str(
        "SELECT CONCAT_WS('|',relation,name,introducedType,introducedMemo,memo,deleted) "
        "FROM relationship WHERE sourceKey='" +
        ASource + "' AND destinationKey='" + ADestination + "'");
  }

  std::unique_ptr<TCustomer> FA;
  std::unique_ptr<TCustomer> FB;
};

TEST_F(RelationShipStorageTest, TheIntroducedMemoFollowsTheIntroducedType) {
  struct Case {
    int Type;
    QString Memo;
  };
  // The type is stored as given, even 7, but only 1 and 2 have a text of their own; 0 and 7 leave
  // the introduced memo empty.
  for (const Case& c : {Case{1, "紹介した"}, Case{2, "紹介された"}, Case{0, ""}, Case{7, ""}}) {
    EXPECT_EQ(FDb->SaveRelationShip(FA->Key(), FB->Key(), hrFriend, "親友", c.Type, "メモ"), 0);
    EXPECT_EQ(Row(FA->Key(), FB->Key()),
              QStringLiteral("9|親友|%1|%2|メモ|0").arg(c.Type).arg(c.Memo));
  }
  EXPECT_EQ(FDb->SaveRelationShip(FA->Key(), "", hrFriend, "", 1, ""), -2);
  EXPECT_EQ(FDb->SaveRelationShip("", FB->Key(), hrFriend, "", 1, ""), -2);
  // Four saves of the same pair end in one row, so a repeated save overwrites; the two refused
  // saves add none.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM relationship"), 1);
}

TEST_F(RelationShipStorageTest, ARelationSavesAndLoadsWithItsPersons) {
  THumanRelationShip relation(*FA, *FB, hrSibling);
  relation.SetIntroducedType(1);
  // The quote and the backslash must both survive the way into the statement and back.
  relation.SetMemo("O'Neil \\ memo");
  relation.SetRegisterTime(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  EXPECT_EQ(FDb->SaveRelationShip(relation), 0);
  // No own name: the default word of the relation is not stored.
  EXPECT_EQ(Row(FA->Key(), FB->Key()), "4||1|紹介した|O'Neil \\ memo|0");

  std::unique_ptr<THumanRelationShip> loaded = FDb->LoadRelationShip(FA->Key(), FB->Key());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Source().Key(), FA->Key());
  EXPECT_EQ(loaded->Destination().Name(), "馬場 花子");
  EXPECT_EQ(loaded->Destination().Sexuality(), sxMale);
  EXPECT_EQ(loaded->Relation(), hrSibling);
  EXPECT_FALSE(loaded->HasOtherName());
  EXPECT_EQ(loaded->IntroducedType(), 1);
  EXPECT_EQ(loaded->Memo(), relation.Memo());
  EXPECT_EQ(loaded->RegisterTime(), relation.RegisterTime());
  // The test never sets this key; the save stamps it on the row.
  EXPECT_EQ(loaded->UpdateKey(), "12_3");

  relation.SetName("義兄");
  relation.SetDeleted(true);
  FDb->SaveRelationShip(relation);
  // A save writes the deleted flag of the object as it stands, so it can mark a row without going
  // through DeleteRelationShip.
  EXPECT_EQ(Row(FA->Key(), FB->Key()), "4|義兄|1|紹介した|O'Neil \\ memo|1");

  THumanRelationShip unknown(*FA, TPerson(), hrFriend);
  EXPECT_EQ(FDb->SaveRelationShip(unknown), -2);
  // The reverse puts the person without a key in the source, so both ends are covered.
  EXPECT_EQ(FDb->SaveRelationShip(*unknown.CreateReverse()), -2);
  // Only A to B was stored; loading does not fall back to the other direction and gives null.
  EXPECT_FALSE(FDb->LoadRelationShip(FB->Key(), FA->Key()));
  EXPECT_FALSE(FDb->LoadRelationShip(FA->Key(), ""));
}

TEST_F(RelationShipStorageTest, AMissingPersonIsTheUnknownPersonAndDeletedRelationsAreListed) {
  FDb->SaveRelationShip(FA->Key(), FB->Key(), hrFriend, "", 0, "");
  // No customer has this key. The save accepts it all the same, and only loading has to cope with
  // the missing person.
  FDb->SaveRelationShip(FA->Key(), "CUSTOMER_12_3_99", hrCouple, "", 0, "");
  FDb->SaveRelationShip(FB->Key(), FA->Key(), hrFriend, "", 0, "");
  FDatabase->ExecSQL("UPDATE relationship SET deleted=1 WHERE destinationKey='" + FB->Key() + "'");

  TCustomer customer;
  customer.Assign(FA.get());
  // The list goes by source: both rows of A count, the deleted one included, and the row from B to
  // A does not.
  EXPECT_EQ(FDb->LoadRelationShips(customer), 2);
  const THumanRelationShipList& list = customer.RelationShips();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->Destination().Key(), FB->Key());
  EXPECT_TRUE(list[0]->Deleted());
  EXPECT_EQ(list[1]->Source().Name(), "青木 花子");
  EXPECT_EQ(list[1]->Destination().ID(), 0);
  EXPECT_EQ(list[1]->Destination().Key(), "");
  EXPECT_EQ(list[1]->Destination().Name(), "不明");
  EXPECT_EQ(list[1]->Destination().Kana(), "");
  EXPECT_FALSE(list[1]->Deleted());

  THumanRelationShipList none;
  EXPECT_EQ(FDb->LoadRelationShips("", none), 0);
  EXPECT_EQ(FDb->LoadRelationShips("CUSTOMER_12_3_99", none), 0);
}

TEST_F(RelationShipStorageTest, DeletingAPairMarksBothDirectionsInOneTransaction) {
  FDb->SaveRelationShip(FA->Key(), FB->Key(), hrFriend, "", 0, "");
  FDb->SaveRelationShip(FB->Key(), FA->Key(), hrFriend, "", 0, "");
  // The marker shows which rows a deletion has touched, since it replaces updateKey together with
  // the flag.
  FDatabase->ExecSQL("UPDATE relationship SET updateKey='OLD'");

  // The reverse direction fails: the forward one is not left marked.
  FDatabase->ExecStatement(
      "CREATE TRIGGER stop_it BEFORE UPDATE ON relationship FOR EACH ROW IF "
      "NEW.sourceKey='" +
      FB->Key() +
      "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stop here'; "
      "END IF");
  EXPECT_THROW(FDb->DeleteRelationShip(FA->Key(), FB->Key()), EDatabaseError);
  FDatabase->ExecSQL("DROP TRIGGER stop_it");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM relationship WHERE deleted=0 AND updateKey='OLD'"), 2);

  std::unique_ptr<THumanRelationShip> relation = FDb->LoadRelationShip(FA->Key(), FB->Key());
  // The result is 1 although two rows are marked, so it is not the number of rows changed.
  EXPECT_EQ(FDb->DeleteRelationShip(*relation), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM relationship WHERE deleted=1 AND updateKey='12_3'"), 2);

  // Only one direction stored: nothing of the reverse is marked.
  FDb->SaveRelationShip(FA->Key(), FB->Key(), hrFriend, "", 0, "");
  FDatabase->ExecSQL("DELETE FROM relationship WHERE sourceKey='" + FB->Key() + "'");
  // A result of 0 does not mean that nothing happened: the forward row still ends up marked.
  EXPECT_EQ(FDb->DeleteRelationShip(FA->Key(), FB->Key()), 0);
  EXPECT_EQ(Int("SELECT deleted FROM relationship"), 1);
}

}  // namespace
}  // namespace pelok
